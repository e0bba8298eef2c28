/*
 * Checks the record that describes a file or folder to the index, together with the functions that
 * supply its texts, access lists, uid, status and type name. Tests set the shared inputs first
 * (the services, the scanner's var conduit, the ini entry) and then run a table of cases through
 * one function, printing the case that fails. One test goes further: it stores items in an All
 * database and reads their status back through the item number.
 */
#include "scanning/files/fileitem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/text/crc32.h"
#include "core/text/dates.h"
#include "scanning/files/fileaccess.h"
#include "scanning/files/filechecks.h"
#include "store/alldatabase.h"
#include "store/database.h"
#include "store/indexbinding.h"
#include "tests/scanning/filesource_fixture.h"

namespace ondo {
namespace {

class FileItemTest : public test::FileSourceTest {
 protected:
  void TearDown() override {
    ForgetIndexAsText();
    ClearFileTypeNames();
    FileSourceTest::TearDown();
  }
  // Starts from empty services, so a call replaces whatever a test installed before. The bool is
  // captured by value because the callback outlives this function.
  static void ViewerUsableIs(bool usable) {
    TFileSourceServices services;
    services.viewerUsable = [usable] { return usable; };
    SetFileSourceServices(services);
  }
};

TEST_F(FileItemTest, FieldTextsOfAFileRecord) {
  TFileRecord record;
  record.SetName("Report.ODT");
  record.SetPath("/home/me/Docs/");
  record.SetTypeName("Text document, .odt");
  record.SetFlags("010");
  record.SetStatusMessage("ok");
  record.SetAcl("u1000 g1000", "");
  // Dates count days, with the time of day as the fraction: 45000.5 is noon on 2023-03-15.
  record.SetModified(45000.5);
  record.SetCreated(44000.25);
  // 5000000000 does not fit in 32 bits, and the uid 4000000000 below fits just as an unsigned
  // number, so both show a field that is too narrow or printed with a sign.
  record.SetSize(5000000000ull);
  record.SetContentStatus(3);
  record.SetUid(4000000000u);
  const struct {
    std::int32_t field;
    const char* text;
  } cases[] = {{0, "Files"},     {8, "Files"},        {1, "File (Text document, .odt)"}, {2, "Report.ODT"},
               {3, "/home/me/Docs/"}, {4, "45000.5"}, {63, "44000.25"},    {5, "5000000000"},
               {11, "010"},      {65, "ok"},          {66, "u1000 g1000"},  {67, ""},
               {68, "4000000000"}, {80, "3"},         {7, ""},              {9, ""}};
  for (const auto& c : cases) EXPECT_EQ(record.GetFieldText(c.field), c.text) << c.field;
  for (std::int32_t field : {4, 11, 63}) EXPECT_TRUE(record.HasFormattedText(field)) << field;
  for (std::int32_t field : {2, 3, 5, 80}) EXPECT_FALSE(record.HasFormattedText(field)) << field;
  EXPECT_EQ(record.GetFormattedText(4), FormatDateValue("45000.5", "yyyy-mm-dd h:nn AM/PM", false));
  EXPECT_EQ(record.GetFormattedText(4), "2023-03-15 12:00 PM");
  // Each set flag adds its word and a space. The third digit is Folder, the second Indexed and the
  // first Skipped, and Folder is written first, so 101 gives Folder before Skipped.
  EXPECT_EQ(record.GetFormattedText(11), "Indexed ");
  EXPECT_EQ(record.GetFormattedText(2), "");
  record.SetFlags("000");
  EXPECT_EQ(record.GetFieldText(11), "");
  EXPECT_EQ(record.GetFormattedText(11), "");
  record.SetFlags("101");
  EXPECT_EQ(record.GetFormattedText(11), "Folder Skipped ");
  record.Clear();
  for (const auto& c : cases) {
    // Fields 0, 8 and 1 contain fixed words that Clear cannot empty. Numeric fields may come back
    // as 0 instead of an empty text.
    if (c.field != 0 && c.field != 8 && c.field != 1) {
      EXPECT_TRUE(record.GetFieldText(c.field).empty() || record.GetFieldText(c.field) == "0") << c.field;
    }
  }
}

// The index reads only the fields the record names: every other field of a
// filled record (every flag, with and without an access list) is empty and
// has no formatted text.
TEST_F(FileItemTest, GivenFieldsHoldEveryFieldWithAText) {
  TFileRecord record;
  const std::vector<std::int32_t>& given = *record.GivenFields();
  // The binary search below needs a sorted list, so the order is checked first.
  EXPECT_TRUE(std::is_sorted(given.begin(), given.end()));
  for (const char* flags : {"000", "010", "101", "111"}) {
    record.Clear();
    record.SetName("a.txt");
    record.SetPath("/x/");
    record.SetTypeName("Text");
    record.SetFlags(flags);
    record.SetStatusMessage("ok");
    record.SetAcl("u1", "g2");
    record.SetModified(45000.5);
    record.SetCreated(44000.25);
    record.SetSize(7);
    record.SetContentStatus(3);
    record.SetUid(9);
    for (std::int32_t field = 0; field < 200; ++field) {
      if (std::binary_search(given.begin(), given.end(), field)) continue;
      EXPECT_EQ(record.GetFieldText(field), "") << field;
      EXPECT_FALSE(record.HasFormattedText(field)) << field;
    }
  }
}

// Texts are cut to their field, never inside a character; an access list
// that does not fit denies everyone rather than being cut.
TEST_F(FileItemTest, LongTextsAreCutAndLongAccessListsDenyEveryone) {
  EXPECT_EQ(FitField(std::string(2000, 'a'), kFileTextCapacity).size(), kFileTextCapacity - 1);
  // The é takes two bytes in UTF-8. After 1022 letters, a limit of 1023 bytes has room for half of
  // it, so the whole character is dropped.
  EXPECT_EQ(FitField(std::string(1022, 'a') + "é", kFileTextCapacity), std::string(1022, 'a'));
  EXPECT_EQ(FitField("short", kFileTextCapacity), "short");
  TFileRecord record;
  // The deny list alone fills the capacity. Cutting it could drop a denied user, so the allow list
  // is emptied as well and everyone is denied.
  record.SetAcl("u1", std::string(kFileAclCapacity, 'd'));
  EXPECT_EQ(record.Allow(), "");
  EXPECT_EQ(record.Deny(), kEveryoneAclWord);
  // FillAcl also replaces the earlier lists: the deny word set above is gone, and the empty allow
  // list is enough to keep everyone out.
  record.FillAcl(test::TestRoot() + "/missing");
  EXPECT_EQ(record.Allow(), "") << "nobody may read what cannot be read";
  EXPECT_EQ(record.Deny(), "");
  TFileSourceServices services;
  // False means that the access could not be read although the file exists. The record then allows
  // the owner, here root with uid 0, so the path must exist and belong to root on the test
  // machine.
  services.fileReadAcl = [](const std::string&, std::string&, std::string&) { return false; };
  SetFileSourceServices(services);
  record.FillAcl("/etc/hostname");
  EXPECT_EQ(record.Allow(), UserAccessWord(0) + " ") << "the owner alone, never everyone";
  EXPECT_EQ(record.Deny(), "");
  services.fileReadAcl = [](const std::string&, std::string& allow, std::string& deny) {
    allow = "u1000";
    deny = "";
    return true;
  };
  SetFileSourceServices(services);
  record.FillAcl("/etc/hostname");
  EXPECT_EQ(record.Allow(), "u1000");
  EXPECT_EQ(record.Deny(), "");
}

TEST_F(FileItemTest, TheUidCombinesNameAndFolderAsTheyAre) {
  // The folder's final slash is dropped before the two checksums are combined with XOR, so both
  // spellings of a folder give one uid. Case is kept, since a.txt and A.txt can be two files.
  EXPECT_EQ(FileItemUid("/home/me/", "a.txt"), StringCrc32("a.txt") ^ StringCrc32("/home/me"));
  EXPECT_EQ(FileItemUid("/home/me", "a.txt"), FileItemUid("/home/me/", "a.txt"));
  EXPECT_NE(FileItemUid("/home/me/", "A.txt"), FileItemUid("/home/me/", "a.txt"));
  // The CRC-32 of an empty text is 0, and 0 XOR 0 is 0.
  EXPECT_EQ(FileItemUid("", ""), 0u);
}

TEST_F(FileItemTest, StatusTextsOfEveryContentStatus) {
  // The position in the array is the status: 5 to 7 name a reason, while 0 and 9 to 11 have no
  // text.
  const char* texts[] = {"",
                         "file indexed",
                         "file not yet indexed",
                         "file indexed",
                         "file indexed",
                         "file not indexed: $A=too large",
                         "file not indexed: $B=excluded folder",
                         "file not indexed: $C=excluded extension",
                         "file could not be indexed",
                         "",
                         "",
                         ""};
  for (std::uint32_t status = 0; status < std::size(texts); ++status) {
    EXPECT_EQ(ContentStatusText(status), texts[status]) << status;
  }
}

// The status of a result comes from field 80 of its item in the loaded All
// database; a folder has none, and a text that is no number counts as 8.
TEST_F(FileItemTest, StatusTextsOfIndexedItems) {
  ASSERT_TRUE(BindIndexLibraryFrom(test::BuildPath("lib/ondo")));
  EXPECT_EQ(GetContentStatusText(false, 0), "") << "no database";
  TAllDatabase database(100, "All", "all", StoreDataFolder());
  WaitForDatabaseLoad(&database, IndexCore());
  database.Load();
  // Answers field 80 with raw text, because SetContentStatus takes a number and could not store a
  // value such as junk.
  struct TStatusItem : TFileRecord {
    std::string status;
    std::string GetFieldText(std::int32_t field) override { return field == 80 ? status : TFileRecord::GetFieldText(field); }
  } item;
  // 261 is 256 + 5 and reads as status 5, so the low byte decides. 10 is a proper number without a
  // text and must not be treated like junk.
  const struct {
    const char* stored;
    const char* text;
  } cases[] = {{"3", "file indexed"}, {"261", "file not indexed: $A=too large"}, {"junk", "file could not be indexed"},
               {"10", ""}};
  Writer writer = database.GetWriter();
  ASSERT_TRUE(writer);
  std::vector<std::int32_t> numbers;
  for (const auto& c : cases) {
    item.SetName(c.stored);
    item.status = c.stored;
    database.AddItem(writer, item, false);
    // The next add changes LastAddedItem, so the number is noted at once, in the order of the
    // cases.
    numbers.push_back(database.LastAddedItem());
  }
  writer = {};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(GetContentStatusText(false, numbers[i]), cases[i].text) << cases[i].stored;
    // The folder argument wins over the stored field: these same items do have a status.
    EXPECT_EQ(GetContentStatusText(true, numbers[i]), "") << cases[i].stored;
  }
}

TEST_F(FileItemTest, TheContainingArchiveEndsAtAPathComponent) {
  // The innermost archive is returned: /a.tar/b.zip/c gives /a.tar/b.zip. An extension counts
  // where a component ends, so .z does not match in x.zeta, and b.tar.z is not cut after .tar.
  // Case is ignored, but the result keeps the path's own spelling.
  const struct {
    const char* path;
    const char* archive;
  } cases[] = {{"/docs/a.zip/sub/x.doc", "/docs/a.zip"}, {"/docs/a.zip", "/docs/a.zip"},
               {"/x.zeta/y.txt", ""},                   {"/my.zipcodes/a.txt", ""},
               {"/d/b.tar.z/in/c", "/d/b.tar.z"},       {"/d/A.ZIP/x", "/d/A.ZIP"},
               {"/a.tar/b.zip/c", "/a.tar/b.zip"},      {"/plain/file.txt", ""},
               {"/d/a.jar/x.gz/y", "/d/a.jar/x.gz"}};
  for (const auto& c : cases) EXPECT_EQ(GetContainingArchivePath(c.path), c.archive) << c.path;
  // Here the last component alone counts: /a.zip/b lies inside an archive but is none itself.
  const struct {
    const char* path;
    bool archive;
  } files[] = {{"/a.zip", true}, {"/a.TAR", true}, {"/a.z", true}, {"/a.zi", false}, {"/zip", false},
               {"/a.zip/b", false}};
  for (const auto& c : files) EXPECT_EQ(IsArchiveFile(c.path), c.archive) << c.path;
}

TEST_F(FileItemTest, ContentExtensionsAndIndexAsTextFollowTheirLists) {
  {
    // The view gets a pointer, so the list is static and outlives this block. The closing brace
    // ends the view before the functions under test run.
    const std::vector<std::string> list = {".", ".DOC", ".TAR.GZ", ".TXT"};
    auto view = GetScannerVarConduit(true);
    view->SetContentExtensions(&list);
  }
  ini->WriteString("General", "IndexAsText", ".LOG, .Ini,.conf");
  PreloadIndexAsText();
  // The lone dot in the list covers files without an extension, and a dot in a folder name does
  // not count. Entries are compared whole: .oc does not match inside .DOC, nor .gz the end of
  // .TAR.GZ.
  const struct {
    const char* path;
    bool content, asText;
  } cases[] = {{"/a/b.doc", true, false},    {"/a/b.DOC", true, false},   {"/a/b.oc", false, false},
               {"/a/Makefile", true, false}, {"/a.d/Makefile", true, false}, {"/a/b.gz", false, false},
               {"/a/x.log", false, true},    {"/a/x.INI", false, true},   {"/a/x.conf", false, true},
               {"/a/x.cfg", false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsContentExtension(c.path), c.content) << c.path;
    EXPECT_EQ(IsIndexAsTextFile(c.path), c.asText) << c.path;
  }
}

TEST_F(FileItemTest, AttachmentContentDecisions) {
  GetScannerVarConduit(true)->SetMaxContentIndexSize(1000);
  // With the maximum at 1000, size 1001 is still wanted and 1002 is the first refused. The viewer
  // matters for the pdf, but not for a.doc or a name without extension.
  const struct {
    const char* path;
    std::int64_t size;
    bool viewerUsable, wanted;
  } cases[] = {{"a.doc", 1001, true, true},   {"a.doc", 1002, true, false}, {"a.doc", 0, true, true},
               {"a.JPG", 10, true, false},    {"a.mp3", 10, true, false},   {"a.pdf", 10, true, true},
               {"a.PDF", 10, false, false},   {"a.doc", 10, false, true},   {"noext", 10, false, true}};
  for (const auto& c : cases) {
    ViewerUsableIs(c.viewerUsable);
    EXPECT_EQ(ShouldContentIndexFile(c.path, c.size), c.wanted) << c.path << " " << c.size << " " << c.viewerUsable;
  }
}

TEST_F(FileItemTest, TypeNamesDescribeTheExtension) {
  const std::string text = GetFileTypeName("/a/notes.txt", false);
  EXPECT_NE(text.find(", .txt"), std::string::npos) << text;
  // A description must precede the extension; an unknown type such as .zzqqy below gives the
  // extension alone.
  EXPECT_GT(text.size(), std::string(", .txt").size());
  EXPECT_EQ(GetFileTypeName("/a/NOTES.TXT", false), text) << "by the lower-case extension";
  EXPECT_EQ(GetFileTypeName("/a/x.zzqqy", false), ".zzqqy");
  EXPECT_EQ(GetFileTypeName("/a/Makefile", false), "Unknown");
  EXPECT_FALSE(GetFileTypeName("/a", true).empty());
}

TEST_F(FileItemTest, FillsTakeSizeTypeAndTimesFromTheEntry) {
  const std::string folder = platform::JoinPath(test::TestRoot(), "tree");
  std::filesystem::create_directories(folder);
  const std::string file = platform::JoinPath(folder, "a.txt");
  std::ofstream(file) << "hello";
  // Moves back the modification time alone, so the two times end up about 2 days apart. The 1.5
  // checked below leaves room for a change of local time.
  std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
  TDirectoryEntry entry;
  ASSERT_TRUE(ReadDirectoryEntry(file, entry));
  EXPECT_EQ(entry.name, "a.txt");
  EXPECT_FALSE(entry.isFolder);
  TFileRecord record;
  record.FillFile(entry);
  EXPECT_EQ(record.Size(), 5u);
  EXPECT_EQ(record.TypeName(), GetFileTypeName("a.txt", false));
  // Times are in days, so 1.0 / 86400 allows a difference of one second.
  EXPECT_NEAR(record.Modified(), UnixTimeToLocalDateTime(entry.modifiedSeconds), 1.0 / 86400);
  EXPECT_GT(record.Created() - record.Modified(), 1.5) << "created now, modified two days ago";
  TFileRecord folderRecord;
  EXPECT_TRUE(folderRecord.FillFolder(folder + "/"));
  EXPECT_EQ(folderRecord.TypeName(), GetFileTypeName(folder, true));
  EXPECT_GT(folderRecord.Modified(), 0);
  EXPECT_FALSE(folderRecord.FillFolder(platform::JoinPath(folder, "missing")));
}

}  // namespace
}  // namespace ondo
