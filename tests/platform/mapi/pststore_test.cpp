/*
 * Checks the .pst-backed store against two yardsticks: what libpff reads from the same file,
 * through the pffexport tool or direct calls, and the fixture's known contents. Each test opens
 * its own store; several reach a message by way of the IPM subtree and its contents table. Two
 * tests change size limits or table timing through OverrideMapiTestHook and put the default hook
 * back at the end, since the setting would otherwise carry over into later tests. The fixture is
 * only read, and one test compares its bytes to prove it.
 */
#include "platform/mapi/pststore.h"

#include <gtest/gtest.h>
#include <libpff.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/mapi/mapi.h"
#include "platform/mapi/pstnames.h"
#include "platform/mapi/storedump.h"
#include "platform/mapi/testhook.h"
#include "tests/support/mapistream.h"
#include "tests/support/pstexport.h"
#include "tests/support/pstfixture.h"
#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

using namespace platform;
using namespace platform::mapi;

const std::string kFixture = PstFixturePath();

ComPtr<IMsgStore> OpenFixture() {
  ComPtr<IMsgStore> store;
  EXPECT_EQ(OpenStoreFile(kFixture, store.ReleaseAndGetAddressOf()), S_OK);
  return store;
}

std::string Dump(IMsgStore* store) {
  std::ostringstream out;
  EXPECT_EQ(DumpStore(store, out), S_OK);
  return out.str();
}

TEST(PstStoreTest, DumpListsWhatAnIndependentReaderExports) {
  const QString out = QString::fromStdString(TestRoot()) + "/x";
  QProcess pffexport;
  pffexport.start("pffexport", {"-q", "-t", out, QString::fromStdString(kFixture)});
  // Also false when the tool cannot be started, hence the message naming the package.
  ASSERT_TRUE(pffexport.waitForFinished(60000)) << "pffexport (pff-tools) did not run";
  ASSERT_EQ(pffexport.exitCode(), 0);
  std::vector<std::string> theirFolders, theirMessages;
  // pffexport adds ".export" to the target name it is given, so the results are read from there.
  ReadExport(out + ".export", &theirFolders, &theirMessages);
  // Two empty lists would compare equal, so an export that yielded nothing must fail here.
  ASSERT_FALSE(theirMessages.empty());

  ComPtr<IMsgStore> store = OpenFixture();
  ASSERT_TRUE(store);
  std::vector<std::string> ourFolders, ourMessages;
  for (const std::string& line : Lines(Dump(store.Get()))) {
    // Field 0 is the kind of line and field 1 the entry id; a folder is compared by field 2, a
    // message by fields 2 to 4 joined with "|".
    const std::vector<std::string> f = Fields(line);
    if (f[0] == "folder") ourFolders.push_back(f.at(2));
    if (f[0] == "message") ourMessages.push_back(f.at(2) + "|" + f.at(3) + "|" + f.at(4));
    if (f[0] == "folder" || f[0] == "message" || f[0] == "store") {
      // 48 hex digits are the 24 bytes of an entry id, the same length the contents table test
      // expects.
      EXPECT_EQ(f.at(1).size(), 48u) << line;
      EXPECT_EQ(f.at(1).find_first_not_of("0123456789ABCDEF"), std::string::npos) << line;
    }
  }
  // The two readers may walk the file in different orders. Sorting takes order out of the
  // comparison but keeps duplicates, so an item listed twice by one side still fails.
  for (auto* list : {&theirFolders, &theirMessages, &ourFolders, &ourMessages}) std::sort(list->begin(), list->end());
  EXPECT_EQ(ourFolders, theirFolders);
  EXPECT_EQ(ourMessages, theirMessages);
}

std::string FileBytes(const std::string& path) { return ReadAll(path); }

TEST(PstStoreTest, EveryWriteIsRefusedAndTheFileStaysAsItWas) {
  // Taken before the store is opened, so that a change made by merely opening the file would show
  // as well.
  const std::string before = FileBytes(kFixture);
  ComPtr<IMsgStore> store = OpenFixture();
  ASSERT_TRUE(store);
  ComPtr<IUnknown> object;
  ULONG type = 0;
  // An empty entry id opens the root folder. Without MAPI_MODIFY this works; the same call with
  // the flag is refused below.
  ASSERT_EQ(store->OpenEntry({}, &IMAPIFolder::kIid, 0, &type, object.ReleaseAndGetAddressOf()), S_OK);
  ComPtr<IMAPIFolder> root;
  ASSERT_EQ(object.As(&root), S_OK);
  EXPECT_EQ(store->OpenEntry({}, &IMAPIFolder::kIid, MAPI_MODIFY, &type, object.ReleaseAndGetAddressOf()),
            MAPI_E_NO_ACCESS);
  const std::vector<SPropValue> change{SPropValue::Bytes(PR_DISPLAY_NAME, "changed")};
  // The element type is spelled out because the two pointers have different types and a plain
  // braced list could not deduce a common one.
  for (IMAPIProp* target : std::initializer_list<IMAPIProp*>{store.Get(), root.Get()}) {
    EXPECT_EQ(target->SetProps(change), MAPI_E_NO_ACCESS);
    EXPECT_EQ(target->DeleteProps({PR_DISPLAY_NAME}), MAPI_E_NO_ACCESS);
    EXPECT_EQ(target->SaveChanges(0), MAPI_E_NO_ACCESS);
    EXPECT_EQ(target->OpenProperty(PR_DISPLAY_NAME, IStream::kIid, 0, MAPI_MODIFY, object.ReleaseAndGetAddressOf()),
              MAPI_E_NO_ACCESS);
    SPropTagArray tags;
    // MAPI_CREATE asks for unknown names to be added to the map, which makes this lookup a write.
    EXPECT_EQ(target->GetIDsFromNames({MAPINAMEID{}}, MAPI_CREATE, &tags), MAPI_E_NO_ACCESS);
  }
  ComPtr<IMessage> message;
  EXPECT_EQ(root->CreateMessage(nullptr, 0, message.ReleaseAndGetAddressOf()), MAPI_E_NO_ACCESS);
  EXPECT_EQ(root->DeleteMessages({std::string(24, '\0')}, 0), MAPI_E_NO_ACCESS);
  // Store and root folder are let go before the file is read again, so a write put off until
  // release would be caught too.
  store = nullptr;
  root = nullptr;
  EXPECT_EQ(FileBytes(kFixture), before);
}

// The first message of the store's IPM subtree, opened.
ComPtr<IMessage> FirstMessage(IMsgStore* store, ComPtr<IMAPITable>* contentsOut = nullptr) {
  // Goes from the subtree's entry id to the folder, its contents table, the first row's entry id
  // and then the message. The null interface leaves the choice to the store, which reports the
  // kind of object in `type`.
  SPropValue subtree;
  EXPECT_EQ(HrGetOneProp(store, PR_IPM_SUBTREE_ENTRYID, &subtree), S_OK);
  ComPtr<IUnknown> object;
  ULONG type = 0;
  EXPECT_EQ(store->OpenEntry(subtree.bin, nullptr, 0, &type, object.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(type, MAPI_FOLDER);
  ComPtr<IMAPIFolder> folder;
  object.As(&folder);
  ComPtr<IMAPITable> contents;
  EXPECT_EQ(folder->GetContentsTable(0, contents.ReleaseAndGetAddressOf()), S_OK);
  // With a single column, lpProps[0] below is the entry id.
  EXPECT_EQ(contents->SetColumns({PR_ENTRYID}, 0), S_OK);
  SRowSet rows;
  EXPECT_EQ(contents->QueryRows(1, 0, &rows), S_OK);
  EXPECT_EQ(rows.size(), 1u);
  EXPECT_EQ(store->OpenEntry(rows.at(0).lpProps[0].bin, nullptr, 0, &type, object.ReleaseAndGetAddressOf()), S_OK);
  ComPtr<IMessage> message;
  object.As(&message);
  // The table is handed over as used: only PR_ENTRYID selected and the cursor past the first row.
  // A caller that wants all rows must set its columns and seek to the beginning.
  if (contentsOut) *contentsOut = contents;
  return message;
}

TEST(PstStoreTest, BigValuesComeWholeOnlyThroughOpenProperty) {
  ComPtr<IMsgStore> store = OpenFixture();
  ComPtr<IMessage> message = FirstMessage(store.Get());
  ASSERT_TRUE(message);
  // With a limit of 10, the 22-character subject "Re: Feature Generators" is too big to be
  // returned inline, while the integer flags still fit.
  OverrideMapiTestHook(ParseTestHook("threshold=10"));
  std::vector<SPropValue> values;
  const SPropTagArray tags{PR_SUBJECT, PR_MESSAGE_FLAGS};
  // A warning, not a failure: the array still has one entry per tag in the order asked. The
  // oversized one keeps its property id but has type PT_ERROR and carries the error code, so
  // callers must look at each value.
  EXPECT_EQ(message->GetProps(&tags, 0, &values), MAPI_W_ERRORS_RETURNED);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].ulPropTag, CHANGE_PROP_TYPE(PR_SUBJECT, PT_ERROR));
  EXPECT_EQ(values[0].err, MAPI_E_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(values[1].ulPropTag, PR_MESSAGE_FLAGS);
  SPropValue subject;
  // With a single property there is no partial result, so the error inside the value becomes the
  // return code.
  EXPECT_EQ(HrGetOneProp(message.Get(), PR_SUBJECT, &subject), MAPI_E_NOT_ENOUGH_MEMORY);

  std::string text;
  ASSERT_EQ(ReadWholeProperty(message.Get(), PR_SUBJECT, &text), S_OK);
  EXPECT_EQ(text, "Re: Feature Generators");
  OverrideMapiTestHook(TestHook{});
}

TEST(PstStoreTest, ContentsTableColumnsAsynchronousAndFindRowGreaterThan) {
  // Makes an asynchronous table report itself unfinished for two GetStatus calls and complete on
  // the third.
  OverrideMapiTestHook(ParseTestHook("polls=2"));
  ComPtr<IMsgStore> store = OpenFixture();
  ComPtr<IMAPITable> contents;
  FirstMessage(store.Get(), &contents);
  ASSERT_TRUE(contents);
  const SPropTagArray columns{PR_MESSAGE_CLASS, PR_LONGTERM_ENTRYID_FROM_TABLE, PR_ENTRYID,
                              PR_MESSAGE_FLAGS, PR_CREATION_TIME,              PR_LAST_MODIFICATION_TIME};
  ASSERT_EQ(contents->SetColumns(columns, TBL_ASYNC), S_OK);
  ULONG status = 0;
  SRowSet rows;
  for (int poll = 0; poll < 2; ++poll) {
    ASSERT_EQ(contents->GetStatus(&status, nullptr), S_OK);
    EXPECT_NE(status, TBLSTAT_COMPLETE);
    // Rows are refused until the table is complete. These failed queries do not count as polls, or
    // the second GetStatus would already report completion.
    EXPECT_TRUE(Failed(contents->QueryRows(1, 0, &rows)));
  }
  ASSERT_EQ(contents->GetStatus(&status, nullptr), S_OK);
  EXPECT_EQ(status, TBLSTAT_COMPLETE);

  // FirstMessage has already read a row from this table; reading on from there could miss it and
  // give six times instead of seven.
  ASSERT_EQ(contents->SeekRow(BOOKMARK_BEGINNING, 0, nullptr), S_OK);
  std::vector<std::int64_t> times;
  for (;;) {
    ASSERT_EQ(contents->QueryRows(1, 0, &rows), S_OK);
    if (rows.empty()) break;
    const SRow& row = rows[0];
    // rfind from position 0 is a prefix test, so subclasses such as "IPM.Note.X" pass as well.
    EXPECT_EQ(row.lpProps[0].bin.rfind("IPM.Note", 0), 0u);
    EXPECT_TRUE(row.lpProps[1].IsError());  // the caller then takes PR_ENTRYID
    EXPECT_EQ(row.lpProps[2].bin.size(), 24u);
    ASSERT_EQ(row.lpProps[5].ulPropTag, PR_LAST_MODIFICATION_TIME);
    times.push_back(row.lpProps[5].li);
  }
  ASSERT_EQ(times.size(), 7u);
  const std::int64_t newest = *std::max_element(times.begin(), times.end());
  // No comparison operator is set, and the default means strictly greater: searching with the
  // newest time finds nothing, with one unit less it finds the newest message.
  SRestriction after;
  after.ulPropTag = PR_LAST_MODIFICATION_TIME;
  after.value = SPropValue::Time(PR_LAST_MODIFICATION_TIME, newest);
  // The loop above left the cursor at the end, and the searches start from BOOKMARK_CURRENT.
  ASSERT_EQ(contents->SeekRow(BOOKMARK_BEGINNING, 0, nullptr), S_OK);
  EXPECT_EQ(contents->FindRow(after, BOOKMARK_CURRENT, 0), MAPI_E_NOT_FOUND);
  after.value.li = newest - 1;
  // No seek in between: the failed search must have left the cursor where it was. A successful one
  // stops on the match, so the next QueryRows returns that very row.
  ASSERT_EQ(contents->FindRow(after, BOOKMARK_CURRENT, 0), S_OK);
  ASSERT_EQ(contents->QueryRows(1, 0, &rows), S_OK);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].lpProps[5].li, newest);
  OverrideMapiTestHook(TestHook{});
}

TEST(PstStoreTest, SpecialFoldersCountsAndEmbeddedMessage) {
  ComPtr<IMsgStore> store = OpenFixture();
  std::vector<SPropValue> values;
  const SPropTagArray tags{PR_IPM_SUBTREE_ENTRYID, PR_IPM_WASTEBASKET_ENTRYID, PR_DISPLAY_NAME};
  ASSERT_EQ(store->GetProps(&tags, 0, &values), S_OK);
  // Index 0 is the IPM subtree with its seven messages, index 1 the empty wastebasket, in the
  // order of the tags above.
  for (int i : {0, 1}) {
    ComPtr<IUnknown> object;
    ULONG type = 0;
    ASSERT_EQ(store->OpenEntry(values[i].bin, nullptr, 0, &type, object.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IMAPIFolder> folder;
    ASSERT_EQ(object.As(&folder), S_OK);
    SPropValue count, name;
    ASSERT_EQ(HrGetOneProp(folder.Get(), PR_CONTENT_COUNT, &count), S_OK);
    ASSERT_EQ(HrGetOneProp(folder.Get(), PR_DISPLAY_NAME, &name), S_OK);
    EXPECT_EQ(count.l, i == 0 ? 7 : 0) << name.bin;
    EXPECT_EQ(name.bin, i == 0 ? "Début du fichier de données Outlook" : "Éléments supprimés");
  }
  const std::string dump = Dump(store.Get());
  // Matches a whole tab-separated tail: folder path, subject of the containing message, a number
  // and the item's own name. The closing newline keeps a longer name from matching.
  EXPECT_NE(dump.find("embedded\t\\Début du fichier de données Outlook\tFW: First email\t0\tFirst email\n"),
            std::string::npos);
  EXPECT_NE(dump.find("attachment\t\\Début du fichier de données Outlook\tFirst email\t0\tattachment.docx\n"),
            std::string::npos);
}

}  // namespace
}  // namespace ondo::test

namespace ondo::test {
namespace {

// libpff's own reading of the map, for each named entry of the first
// message of the IPM subtree: (entry id, set, number) of numbered names.
std::vector<std::tuple<ULONG, GUID, std::int32_t>> LibpffNamedEntries() {
  // Handles start out null, so the cleanup at the end can run whichever step failed. Failures are
  // not reported; they leave the list short or empty, which the calling test checks for.
  std::vector<std::tuple<ULONG, GUID, std::int32_t>> entries;
  libpff_file_t* file = nullptr;
  libpff_file_initialize(&file, nullptr);
  libpff_item_t *store = nullptr, *subtree = nullptr, *message = nullptr;
  libpff_record_set_t* set = nullptr;
  if (libpff_file_open(file, kFixture.c_str(), LIBPFF_OPEN_READ, nullptr) == 1 &&
      libpff_file_get_root_folder(file, &store, nullptr) == 1) {
    int folders = 0;
    libpff_folder_get_number_of_sub_folders(store, &folders, nullptr);
    for (int f = 0; f < folders && !message; ++f) {
      if (libpff_folder_get_sub_folder(store, f, &subtree, nullptr) != 1) continue;
      int messages = 0;
      libpff_folder_get_number_of_sub_messages(subtree, &messages, nullptr);
      // The subtree is recognised by its seven messages, not by name. Once a message is found the
      // loop condition ends the search.
      if (messages == 7) libpff_folder_get_sub_message(subtree, 0, &message, nullptr);
      // Freed on every pass, found or not, because the next pass reuses the pointer; the message
      // has a handle of its own.
      libpff_item_free(&subtree, nullptr);
    }
  }
  int count = 0;
  if (message && libpff_item_get_record_set_by_index(message, 0, &set, nullptr) == 1 &&
      libpff_record_set_get_number_of_entries(set, &count, nullptr) == 1) {
    for (int i = 0; i < count; ++i) {
      libpff_record_entry_t* entry = nullptr;
      libpff_name_to_id_map_entry_t* name = nullptr;
      uint32_t type = 0, number = 0;
      uint8_t guid[16], kind = 0;
      // Each step needs the one before, and libpff returns 1 for success, so the chain stops at
      // the first thing absent. Entries without a mapped name, or named by a string instead of a
      // number, are passed over.
      if (libpff_record_set_get_entry_by_index(set, i, &entry, nullptr) == 1 &&
          libpff_record_entry_get_name_to_id_map_entry(entry, &name, nullptr) == 1 &&
          libpff_name_to_id_map_entry_get_type(name, &kind, nullptr) == 1 && kind == LIBPFF_NAME_TO_ID_MAP_ENTRY_TYPE_NUMERIC &&
          libpff_name_to_id_map_entry_get_number(name, &number, nullptr) == 1 &&
          libpff_name_to_id_map_entry_get_guid(name, guid, 16, nullptr) == 1 &&
          libpff_record_entry_get_entry_type(entry, &type, nullptr) == 1)
        entries.emplace_back(type, GuidFromBytes(std::string(reinterpret_cast<char*>(guid), 16)),
                             static_cast<std::int32_t>(number));
      if (entry) libpff_record_entry_free(&entry, nullptr);
    }
  }
  // What was opened from the file is released first, then the file is closed and freed.
  if (set) libpff_record_set_free(&set, nullptr);
  if (message) libpff_item_free(&message, nullptr);
  if (store) libpff_item_free(&store, nullptr);
  libpff_file_close(file, nullptr);
  libpff_file_free(&file, nullptr);
  return entries;
}

TEST(PstStoreTest, NamedPropertiesThroughTheFilesMap) {
  const auto entries = LibpffNamedEntries();
  // An empty list would let the loop below pass without checking a single name.
  ASSERT_FALSE(entries.empty());
  ComPtr<IMsgStore> store = OpenFixture();
  for (const auto& [entryId, guid, number] : entries) {
    SPropTagArray tags;
    ASSERT_EQ(store->GetIDsFromNames({MAPINAMEID{guid, false, number, {}}}, 0, &tags), S_OK) << number;
    // The id must be the one recorded in the file, not one handed out by the store, since the
    // message's properties are stored under it. PROP_ID drops the type half of the tag.
    EXPECT_EQ(PROP_ID(tags.at(0)), entryId) << number;
  }
  // A number the file does not map. Without MAPI_CREATE it is not added; the call warns and still
  // fills one slot, typed PT_ERROR, so results stay lined up with the names passed in.
  MAPINAMEID nothing{MakeGuid("00062008-0000-0000-C000-000000000046"), false, 0x7FFF, {}};
  SPropTagArray tags;
  EXPECT_EQ(store->GetIDsFromNames({nothing}, 0, &tags), MAPI_W_ERRORS_RETURNED);
  ASSERT_EQ(tags.size(), 1u);
  EXPECT_EQ(PROP_TYPE(tags[0]), PT_ERROR);
}

}  // namespace
}  // namespace ondo::test
