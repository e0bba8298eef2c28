/*
 * Builds files that consist of an image followed by a chain of entries, then reads them back from
 * the end. Each entry holds a header with its name, the data and a back-pointer to where the entry
 * starts, so a reader goes from the file end to the last entry and from its start to the one
 * before. The helpers write such files, sound or deliberately damaged, into one folder below the
 * test root. The tests then compare the listed names, the extracted data and the completeness
 * check with what was put in.
 */
#include "install/appendedfiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/appendedfile.h"
#include "install/payloadwriter.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;

namespace {

using ondo::PayloadBackPointer;
using ondo::PayloadEntry;
using ondo::PayloadEntryHead;
using ondo::TAppendedFiles;

const std::string kCheck = std::string(ondo::kPayloadCheckLine) + "\r\n";

// Can be called any number of times, as create_directories accepts a folder that already exists.
// All tests share it, so a repeated file name overwrites the earlier file.
std::string Folder() {
  const std::string folder = ondo::test::TestRoot() + "/payload";
  fs::create_directories(folder);
  return folder;
}

std::string WriteFile(const std::string& name, const std::string& data) {
  const std::string path = Folder() + "/" + name;
  // The stream is a temporary that closes at the end of this statement, so the data is on disk
  // before the path is returned.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
  return path;
}

struct Entry {
  std::string name;
  std::string data;
};

// `image` followed by the entries, each one's marker where the one before ends.
std::string Chain(const std::string& image, const std::vector<Entry>& entries) {
  // The offset given to each entry is the file size just before it is appended. It counts from the
  // start of the file, so putting anything in front later would invalidate the back-pointers.
  std::string file = image;
  for (const Entry& entry : entries)
    file += PayloadEntry(static_cast<std::uint32_t>(file.size()), entry.name, entry.data);
  return file;
}

// Names come in the order of the walk, the last appended entry first.
std::vector<std::string> Names(const TAppendedFiles& payload) {
  std::vector<std::string> names;
  for (const ondo::TAppendedFile& entry : payload.Entries()) names.push_back(entry.name);
  return names;
}

std::string Extracted(TAppendedFiles& payload, const std::string& name) {
  // Hashing the name gives a usable file name whatever characters the entry name contains.
  const std::string path = Folder() + "/out-" + std::to_string(std::hash<std::string>{}(name));
  // The marker text tells a refused extraction from an entry that is empty and gives "".
  if (!payload.ExtractToFile(name, path)) return "<failed>";
  return ondo::test::ReadAll(path);
}

// Overwrites four bytes with the lowest first, whatever the byte order of the machine: 64 becomes
// 40 00 00 00 in hex. The string must already reach to `at` + 4.
void PutLe32(std::string& file, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) file[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A PE-shaped file: DOS header pointing at PE headers whose certificate
// entry names a table of `tableSize` bytes at the file end, the payload
// ending `gap` bytes before it; `bytesAfter` are appended after the table
// (data added after signing).
std::string SignedFile(const std::vector<Entry>& entries, int gap, const std::string& bytesAfter = "") {
  // 412 filler bytes, of which only the leading MZ, the header offset at 60 and the two
  // certificate fields are set to real values.
  std::string image(64 + 248 + 100, 'p');
  image[0] = 'M';
  image[1] = 'Z';
  PutLe32(image, 60, 64);
  std::string file = Chain(image, entries) + std::string(static_cast<std::size_t>(gap), '\0');
  // The offset is taken after the chain and the gap are in place. The two writes below replace
  // bytes within the image and change no length, so the back-pointers of the chain stay right.
  const std::size_t tableOffset = file.size();
  const std::string table(40, 'c');
  PutLe32(file, 64 + 152, static_cast<std::uint32_t>(tableOffset));
  PutLe32(file, 64 + 156, static_cast<std::uint32_t>(table.size()));
  return file + table + bytesAfter;
}

// The completeness entry is appended first and so is the last one a backward walk reaches; finding
// it shows that the chain is intact to its beginning. `kCheck` has to be defined above, since
// these constants are initialised in order.
const std::vector<Entry> kThree = {{ondo::kPayloadCheckEntry, kCheck}, {"install.zip", "zip data"}, {"notes.txt", "n"}};

TEST(AppendedFiles, ListsTheChainBackwardsAndFindsEntriesInAnyCase) {
  const std::string path = WriteFile("plain", Chain("ELF image", kThree));
  TAppendedFiles payload(path);
  EXPECT_EQ(Names(payload), (std::vector<std::string>{"notes.txt", "install.zip", ondo::kPayloadCheckEntry}));
  // The image ends where the first entry starts: "ELF image" has 9 bytes.
  EXPECT_EQ(payload.ImageEnd(), 9u);
  std::string name;
  std::uint64_t size = 0;
  // Index 1 counts from the end of the file, hence the middle entry. The valid range here is 0 to
  // 2.
  ASSERT_TRUE(payload.GetEntry(1, name, size));
  EXPECT_EQ(name, "install.zip");
  EXPECT_EQ(size, 8u);
  EXPECT_FALSE(payload.GetEntry(3, name, size));
  EXPECT_FALSE(payload.GetEntry(-1, name, size));
  EXPECT_EQ(Extracted(payload, "INSTALL.ZIP"), "zip data");
  EXPECT_EQ(Extracted(payload, "missing"), "<failed>");
  EXPECT_TRUE(ondo::ValidatePayload(path));
}

TEST(AppendedFiles, TheLaterOfTwoEntriesOfOneNameWinsAndAnEmptyEntryExtracts) {
  const std::string path = WriteFile(
      "dupes", Chain("x", {{ondo::kPayloadCheckEntry, kCheck}, {"a.ini", "first"}, {"A.INI", "second"}, {"e", ""}}));
  TAppendedFiles payload(path);
  // The walk meets A.INI before a.ini because it starts at the end, so with names compared in any
  // case the later entry is found first.
  EXPECT_EQ(Extracted(payload, "a.ini"), "second");
  EXPECT_EQ(Extracted(payload, "e"), "");
}

TEST(AppendedFiles, AFileWithoutPayloadListsNothingAndCountsAsComplete) {
  // Covers a file too short for a back-pointer and one whose last four bytes, read as an offset,
  // lie far beyond its end. Without entries nothing can be incomplete, so validation succeeds.
  for (const std::string& data : {std::string(), std::string("short"), std::string(5000, 'z')}) {
    const std::string path = WriteFile("bare", data);
    EXPECT_EQ(TAppendedFiles(path).Count(), 0) << data.size();
    EXPECT_TRUE(ondo::ValidatePayload(path));
  }
  EXPECT_EQ(TAppendedFiles(Folder() + "/does-not-exist").Count(), 0);
  // A folder is treated like a missing file: no entries and no failure.
  EXPECT_EQ(TAppendedFiles(Folder()).Count(), 0);
}

// Only the first line is compared, up to its line break. A missing line break or further lines are
// accepted, while a trailing space makes the marker wrong.
TEST(AppendedFiles, TheCompletenessMarkerMustReadExactly) {
  const struct {
    std::string text;
    bool valid;
  } cases[] = {
      {kCheck, true},
      {ondo::kPayloadCheckLine, true},
      {std::string(ondo::kPayloadCheckLine) + "\nmore", true},
      {std::string(ondo::kPayloadCheckLine) + " \r\n", false},
      {"endoflastfileinexe_validateme\r\n", false},
      {"", false},
  };
  for (const auto& c : cases) {
    const std::string path = WriteFile("check", Chain("x", {{ondo::kPayloadCheckEntry, c.text}, {"b", "b"}}));
    EXPECT_EQ(ondo::ValidatePayload(path), c.valid) << c.text;
  }
  // No marker entry at all: incomplete.
  EXPECT_FALSE(ondo::ValidatePayload(WriteFile("nocheck", Chain("x", {{"b", "b"}}))));
}

TEST(AppendedFiles, ASignedFileIsReadFromBeforeItsCertificateTable) {
  // Certificate tables start on an 8-byte boundary, so up to 7 padding bytes can separate the
  // payload from the table. Eight can no longer be padding, and nothing is found.
  for (int gap = 0; gap <= 7; ++gap) {
    TAppendedFiles payload(WriteFile("signed", SignedFile(kThree, gap)));
    EXPECT_EQ(payload.Count(), 3) << "gap " << gap;
    EXPECT_EQ(Extracted(payload, "notes.txt"), "n") << "gap " << gap;
  }
  EXPECT_EQ(TAppendedFiles(WriteFile("signed8", SignedFile(kThree, 8))).Count(), 0);
  // Data appended after signing: the table no longer ends the file, the walk
  // starts at the file end and finds the appended chain only.
  std::string file = SignedFile(kThree, 0);
  // The new entry starts behind the table, so the four bytes before it belong to the table and
  // lead to no entry.
  file += PayloadEntry(static_cast<std::uint32_t>(file.size()), "late.txt", "late");
  TAppendedFiles late(WriteFile("late", file));
  EXPECT_EQ(Names(late), (std::vector<std::string>{"late.txt"}));
}

TEST(AppendedFiles, ABrokenLinkEndsTheWalkThere) {
  std::string file = Chain("image", kThree);
  // The back-pointer of the middle entry (install.zip) points elsewhere.
  const std::size_t middleEnd = file.size() - PayloadEntry(0, "notes.txt", "n").size();
  PutLe32(file, middleEnd - 4, 3);
  const std::string path = WriteFile("broken", file);
  TAppendedFiles payload(path);
  EXPECT_EQ(Names(payload), (std::vector<std::string>{"notes.txt"}));
  // The completeness entry is still in the file, but the walk can no longer reach it.
  EXPECT_FALSE(ondo::ValidatePayload(path));
}

TEST(AppendedFiles, RefusesEntriesWhoseHeaderOrNameCannotStand) {
  const std::string image = "image";
  const std::string check = PayloadEntry(static_cast<std::uint32_t>(image.size()), ondo::kPayloadCheckEntry, kCheck);
  const std::string base = image + check;
  const auto at = static_cast<std::uint32_t>(base.size());
  // A refused entry ends the walk as a broken link does.
  // A back-pointer into the next entry's data, at a header whose sizes make
  // its end wrap around 4 GiB onto the offset where it would have to end.
  const std::uint32_t fakeAt = at + 24 + 5 + 4;
  // Solves fakeAt + 24 + 1 + size + 4 = 2^32 + at, which always gives 2^32 - 62. In 32-bit
  // arithmetic the end of the fake entry would then equal `at`, just what a proper entry has
  // there.
  const std::uint32_t wrapSize = static_cast<std::uint32_t>((1ull << 32) + at - fakeAt - 24 - 1 - 4);
  // Replaces only the back-pointer of the completeness entry. The length stays the same, so `at`
  // is still where "outer" begins.
  std::string wrapped = image + check.substr(0, check.size() - 4) + PayloadBackPointer(fakeAt);
  wrapped += PayloadEntry(at, "outer", "pad!" + PayloadEntryHead("f", wrapSize));
  // In most cases the bad entry is the last in the file, so the walk ends at once and even the
  // sound entry before it is not listed. The limit for names is 4096 bytes: at that length both
  // entries appear, with one byte more neither does.
  const struct {
    const char* what;
    std::string file;
    std::vector<std::string> names;
  } cases[] = {
      {"4 GiB wrap", wrapped, {"outer"}},
      {"long name", base + PayloadEntry(at, std::string(4097, 'n'), "d"), {}},
      {"slash", base + PayloadEntry(at, "../evil", "d"), {}},
      {"dot dot", base + PayloadEntry(at, "..", "d"), {}},
      {"backslash", base + PayloadEntry(at, "a\\b", "d"), {}},
      {"nul", base + PayloadEntry(at, std::string("a\0b", 3), "d"), {}},
      {"empty name", base + PayloadEntry(at, "", "d"), {}},
      {"size beyond the file", base + PayloadEntryHead("big", 1000) + "d" + PayloadBackPointer(at), {}},
      {"name of 4096", base + PayloadEntry(at, std::string(4096, 'n'), "d"),
       {std::string(4096, 'n'), ondo::kPayloadCheckEntry}},
  };
  for (const auto& c : cases) {
    TAppendedFiles payload(WriteFile("refused", c.file));
    EXPECT_EQ(Names(payload), c.names) << c.what;
  }
  // The wrapping header is not an entry: nothing reads 4 GiB from it.
  TAppendedFiles payload(WriteFile("refused", wrapped));
  EXPECT_EQ(Extracted(payload, "f"), "<failed>");
}

// The writer turns down the kinds of names that the reader refuses, and it explains itself in
// `error`. Names and source files are matched by position in their lists.
TEST(AppendedFiles, TheWriterRefusesNamesThatAreNotPlain) {
  const std::string program = WriteFile("prog", "program");
  const std::string data = WriteFile("data", "data");
  for (const std::string name : {"a/b", "..", "", "c\\d"}) {
    std::string error;
    EXPECT_FALSE(ondo::WriteAppendedPayload(program, Folder() + "/setup", {name}, {data}, error)) << name;
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  const std::string empty = WriteFile("empty", "");
  ASSERT_TRUE(ondo::WriteAppendedPayload(program, Folder() + "/setup", {"a.txt", "empty"}, {data, empty}, error))
      << error;
  TAppendedFiles payload(Folder() + "/setup");
  EXPECT_EQ(Names(payload), (std::vector<std::string>{"empty", "a.txt"}));
  // The payload begins right after the copied program, whose content "program" has 7 bytes.
  EXPECT_EQ(payload.ImageEnd(), 7u);
  EXPECT_EQ(Extracted(payload, "a.txt"), "data");
}

TEST(AppendedFiles, TheCoreHandsOutEntriesThroughTheInstalledReader) {
  const std::string path = WriteFile("core", Chain("x", kThree));
  // The opener is shared by the whole process. It is cleared to show that extraction then gives an
  // empty path, and the previous one is put back at the end so that other tests find it unchanged.
  const ondo::AppendedPayloadOpener before = ondo::SetAppendedPayloadOpener(nullptr);
  EXPECT_EQ(ondo::ExtractAppendedFile(path, "notes.txt", Folder()), "");
  ondo::InstallAppendedPayloadReader();
  // The result is the path of the written file, and the name is again matched in any case.
  const std::string written = ondo::ExtractAppendedFile(path, "Notes.TXT", Folder());
  EXPECT_EQ(ondo::test::ReadAll(written), "n");
  ondo::SetAppendedPayloadOpener(before);
}

}  // namespace
