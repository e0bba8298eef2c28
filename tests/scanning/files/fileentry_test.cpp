// How walked paths become items: results, fields, finding, deleting, the
// content status of stored items, failed extractions and archive members.
#include <gtest/gtest.h>

#include "scanning/files/fileentry.h"
#include "scanning/files/indexedfolders.h"
#include "store/database.h"
#include "tests/scanning/filescanner_fixture.h"

namespace ondo::test {
namespace {

using FileEntryTest = FileScannerTest;

// A path ending in a slash is taken as a folder, any other here as a file. The -1 says that no
// earlier item is known.
TEST_F(FileEntryTest, WalkedPathsGiveItemsWithTheirFields) {
  const std::string text = MakeFile("docs/a.txt", 1234);
  MakeFile("docs/b.bin", 7);
  // A fixed time gives the date check below a known value to compare with.
  SetModified(text, 1700000000);

  EXPECT_EQ(ProcessWalkPath(disk, -1), kEntryAdded);
  EXPECT_EQ(ProcessWalkPath(disk + "docs/", -1), kEntryAdded);
  EXPECT_EQ(ProcessWalkPath(text, -1), kEntryAdded);
  EXPECT_EQ(ProcessWalkPath(disk + "docs/b.bin", -1), kEntryAdded);

  const std::int32_t root = FindItemForPath(disk);
  ASSERT_GE(root, 0);
  // The root has no last path part to serve as a name, so it gets a fixed one.
  EXPECT_EQ(Field(2, root), kRootItemName);
  EXPECT_EQ(Field(3, root), disk);
  EXPECT_EQ(Field(11, root), "001");

  const std::int32_t folder = FindItemForPath(disk + "docs/");
  ASSERT_GE(folder, 0);
  EXPECT_EQ(Field(2, folder), "docs");
  // A folder's item keeps its own path in field 3, whereas a file's item keeps the path of the
  // folder that holds it.
  EXPECT_EQ(Field(3, folder), disk + "docs/");
  EXPECT_EQ(Field(80, folder), "0");

  const std::int32_t file = FindFileItem(disk + "docs/", "a.txt");
  ASSERT_GE(file, 0);
  EXPECT_EQ(Field(0, file), "Files");
  EXPECT_EQ(Field(3, file), disk + "docs/");
  EXPECT_EQ(Field(5, file), "1234");
  // The uid follows from folder and name, not from the item number, so it stays the same when a
  // file is added again.
  EXPECT_EQ(Field(68, file), std::to_string(FileItemUid(disk + "docs/", "a.txt")));
  EXPECT_NE(Field(1, file).find("File ("), std::string::npos);
  // The date is stored as text and read back as a floating-point number, hence the tolerance.
  EXPECT_NEAR(std::stod(Field(4, file)), EntryModifiedTime({"a.txt", false, 0, 1700000000, 0, 0, 0}), 1e-6);
  // No text-extraction client in this run: content files are kept by name.
  EXPECT_EQ(Field(80, file), "10");
  EXPECT_EQ(Field(65, file), "Stellent is not available");

  const std::int32_t binary = FindFileItem(disk + "docs/", "b.bin");
  // Here the extension rules the content out, which gives another status than the text file, whose
  // content is wanted but could not be extracted.
  EXPECT_EQ(Field(80, binary), "7");
  EXPECT_EQ(Field(65, binary), "File extension is not selected for content indexing");
}

TEST_F(FileEntryTest, ReindexingReplacesAndGoneOrExcludedPathsLoseTheirItems) {
  const std::string kept = MakeFile("a/kept.txt");
  const std::string gone = MakeFile("a/gone.txt");
  const std::string excluded = MakeFile("off/x.txt");
  for (const std::string& path : {kept, gone, excluded}) ASSERT_EQ(ProcessWalkPath(path, -1), kEntryAdded);
  const std::int32_t first = FindFileItem(disk + "a/", "kept.txt");

  // Given the old item's number, the walk replaces it: the old one is deleted and the file is
  // found again under a new item.
  EXPECT_EQ(ProcessWalkPath(kept, first), kEntryAdded);
  EXPECT_TRUE(database->IsItemDeleted(first));
  EXPECT_GE(FindFileItem(disk + "a/", "kept.txt"), 0);

  std::filesystem::remove(gone);
  // The call passes -1, so the item of a vanished file has to be found by its path before it can
  // be deleted.
  EXPECT_EQ(ProcessWalkPath(gone, -1), kEntryNotFound);
  EXPECT_LT(FindFileItem(disk + "a/", "gone.txt"), 0);

  ListFolders({{disk + "off/", kFolderNothing}});
  // The folder list has changed in the middle of the run, so the scope is invalidated before the
  // next path is judged by it.
  InvalidateFolderScope();
  // Skipping an excluded path includes deleting the item it had from before.
  EXPECT_EQ(ProcessWalkPath(excluded, -1), kEntrySkipped);
  EXPECT_LT(FindFileItem(disk + "off/", "x.txt"), 0);
  std::int32_t none = -1;
  // An empty folder is turned away without an item.
  EXPECT_EQ(IndexFileEntry("", "x", false, none), kEntrySkipped);
}

// During the counting pass, entries are put off and their work is summed, but the tenth and
// twentieth new plain entries are added at once. A file with content is put off whatever its place
// in the row.
TEST_F(FileEntryTest, TheCountingPassAddsEveryTenthNewPlainEntry) {
  std::vector<std::string> paths;
  for (int i = 0; i < 25; ++i) paths.push_back(MakeFile("n/f" + std::to_string(100 + i) + ".bin", 5));
  const std::string content = MakeFile("n/c.txt", 5000);
  TFileSourceState& state = FileSourceState();
  state.counting = true;
  std::vector<int> results;
  for (const std::string& path : paths) results.push_back(ProcessWalkPath(path, -1));
  EXPECT_EQ(ProcessWalkPath(content, -1), kEntryDeferred);
  // Indexes 9 and 19 are the tenth and twentieth, so 25 files give two items and 23 deferred
  // entries.
  for (int i = 0; i < 25; ++i) EXPECT_EQ(results[i], (i + 1) % 10 == 0 ? kEntryAdded : kEntryDeferred) << i;
  EXPECT_EQ(Items().size(), 2u);
  // 23 counted plain entries, the content file with its size; added ones
  // count nothing during the counting pass.
  EXPECT_EQ(state.workDone, 23 * 1024 + 5000 + 1024);
  // A counted entry that is already indexed is not added again.
  state.plainCounted = 9;
  EXPECT_EQ(ProcessWalkPath(paths[9], -1), kEntryDeferred);
}

TEST_F(FileEntryTest, FindingComparesNameAndPathAsTheyAre) {
  const std::string lower = MakeFile("x/same.txt");
  const std::string other = MakeFile("y/same.txt");
  ASSERT_EQ(ProcessWalkPath(lower, -1), kEntryAdded);
  ASSERT_EQ(ProcessWalkPath(other, -1), kEntryAdded);
  const std::int32_t a = FindFileItem(disk + "x/", "same.txt");
  // The folder is given without its closing slash and must still match.
  const std::int32_t b = FindFileItem(disk + "y", "same.txt");
  EXPECT_GE(a, 0);
  EXPECT_GE(b, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(FindItemForPath(other), b);
  // Names and folders are compared with their case, as two Linux files may differ in nothing else.
  EXPECT_LT(FindFileItem(disk + "x/", "Same.txt"), 0);
  EXPECT_LT(FindFileItem(disk + "X/", "same.txt"), 0);

  DeleteFileItem(a);
  EXPECT_TRUE(database->IsItemDeleted(a));
  // Deleting an item that is already gone must be harmless.
  DeleteFileItem(a);
  EXPECT_LT(FindFileItem(disk + "x/", "same.txt"), 0);
}

// The table of a folder's items spares a look-up in the database for each name, so it must not
// outlive a change it does not know of. The file source's own writes update it; a write that goes
// past the file source makes it invalid as a whole.
TEST_F(FileEntryTest, TheFolderTableFollowsOwnWritesAndIsDroppedOnOthers) {
  const std::string a = MakeFile("t/a.bin"), b = MakeFile("t/b.bin");
  ASSERT_EQ(ProcessWalkPath(a, -1), kEntryAdded);
  ASSERT_EQ(ProcessWalkPath(b, -1), kEntryAdded);
  const std::int32_t oldA = FindFileItem(disk + "t/", "a.bin");
  const std::int32_t oldB = FindFileItem(disk + "t/", "b.bin");
  // The same file stored twice: the first item counts, as with the uid look-up.
  ASSERT_EQ(ProcessWalkPath(MakeFile("t/c.bin"), -1), kEntryAdded);
  std::int32_t twice = -1;
  // Calling IndexFileEntry directly, with no old item given, stores a second item for the same
  // file. The number of the new one comes back in "twice".
  ASSERT_EQ(IndexFileEntry(disk + "t/", "c.bin", false, twice), kEntryAdded);
  const std::int32_t firstC = FindFileItem(disk + "t/", "c.bin");
  ASSERT_LT(firstC, twice);

  const TFolderWalkContext context = FileWalkContext();
  TDirectoryEntry entry;
  ASSERT_TRUE(ReadDirectoryEntry(a, entry));
  std::int32_t item = -1;
  // After this look-up the table must hold the folder. The file is unchanged, so nothing needs
  // indexing, but its item number is still handed back.
  EXPECT_FALSE(context.needsIndexing(disk + "t/", "a.bin", &entry, item));
  EXPECT_EQ(item, oldA);
  TFileSourceState& state = FileSourceState();
  ASSERT_TRUE(state.folderItems.Holds(*database, disk + "t/"));
  // Now answered with the table in place, and it must agree with the answer given before.
  EXPECT_EQ(FindFileItem(disk + "t/", "c.bin"), firstC);

  // The file source's own re-add and delete keep the table exact.
  EXPECT_EQ(ProcessWalkPath(a, oldA), kEntryAdded);
  EXPECT_TRUE(state.folderItems.Holds(*database, disk + "t/"));
  const std::int32_t newA = FindFileItem(disk + "t/", "a.bin");
  EXPECT_GT(newA, oldA);
  EXPECT_TRUE(database->IsItemDeleted(oldA));
  // Another writer's delete leaves it stale: it answers nothing more.
  database->DeleteItem(database->GetWriter(), oldB);
  EXPECT_FALSE(state.folderItems.Holds(*database, disk + "t/"));
  EXPECT_LT(FindFileItem(disk + "t/", "b.bin"), 0);
  // Reset first, because the call may leave the number untouched; a remaining -1 shows that no
  // deleted item was handed back.
  item = -1;
  ASSERT_TRUE(ReadDirectoryEntry(b, entry));
  EXPECT_TRUE(context.needsIndexing(disk + "t/", "b.bin", nullptr, item));
  EXPECT_EQ(item, -1);
}

TEST_F(FileEntryTest, ContentStatusOfStoredItemsNow) {
  const std::string text = MakeFile("s/a.txt", 100);
  const std::string binary = MakeFile("s/b.bin", 100);
  ASSERT_EQ(ProcessWalkPath(disk + "s/", -1), kEntryAdded);
  ASSERT_EQ(ProcessWalkPath(text, -1), kEntryAdded);
  ASSERT_EQ(ProcessWalkPath(binary, -1), kEntryAdded);
  const std::int32_t folder = FindItemForPath(disk + "s/");
  const std::int32_t file = FindItemForPath(text);
  // Folders, and numbers that stand for no item, share one answer.
  EXPECT_EQ(ComputeContentStatus(folder, nullptr, nullptr), kStatusNotAFile);
  EXPECT_EQ(ComputeContentStatus(-1, nullptr, nullptr), kStatusNotAFile);
  // Kept by name only (no extraction yet), still wanted.
  EXPECT_EQ(ComputeContentStatus(file, nullptr, nullptr), kStatusNotYetIndexed);
  EXPECT_EQ(ComputeContentStatus(FindItemForPath(binary), nullptr, nullptr), kStatusExtensionExcluded);

  // The folder is now kept by name alone. The status is worked out from the present settings, so
  // it changes without the file being indexed again.
  ListFolders({{disk + "s/", kFolderNames}});
  InvalidateFolderScope();
  EXPECT_EQ(ComputeContentStatus(file, nullptr, nullptr), kStatusFolderExcluded);

  // The error replaces the item, which makes the number in "file" out of date; the check below
  // looks it up by path. The folder is still excluded from content, so a failure is reported ahead
  // of that.
  OnFileTextError(file, 3, "broken");
  FinishPendingFileText();
  EXPECT_EQ(ComputeContentStatus(FindItemForPath(text), nullptr, nullptr), kStatusFailed);
}

TEST_F(FileEntryTest, ChangedEntriesNeedIndexingAgain) {
  const std::string path = MakeFile("c/a.bin", 10);
  SetModified(path, 1700000000);
  std::int32_t item = -1;
  // For a file without an item the answer is yes and the number stays at -1.
  EXPECT_TRUE(NeedsIndexing(disk + "c/", "a.bin", false, nullptr, item));
  EXPECT_EQ(item, -1);
  ASSERT_EQ(ProcessWalkPath(path, -1), kEntryAdded);
  item = -1;
  // A current file needs nothing, yet its item number is still filled in for the caller.
  EXPECT_FALSE(NeedsIndexing(disk + "c/", "a.bin", false, nullptr, item));
  EXPECT_GE(item, 0);
  // Older as well as newer times count, and so does the size.
  SetModified(path, 1600000000);
  // The time is now earlier than the stored one, as after restoring a backup. A test for newer
  // times alone would miss it.
  EXPECT_TRUE(NeedsIndexing(disk + "c/", "a.bin", false, nullptr, item));
  SetModified(path, 1700000000);
  std::filesystem::resize_file(path, 11);
  EXPECT_TRUE(NeedsIndexing(disk + "c/", "a.bin", false, nullptr, item));
  std::filesystem::remove(path);
  // A file that is gone cannot be indexed, so the answer is no even though its item is still
  // stored. Deleting that item is ProcessWalkPath's part.
  EXPECT_FALSE(NeedsIndexing(disk + "c/", "a.bin", false, nullptr, item));
}

TEST_F(FileEntryTest, AFailedExtractionIsReAddedWithStatusEight) {
  LogSessionStart();
  const std::string path = MakeFile("f/a.txt", 300);
  ASSERT_EQ(ProcessWalkPath(path, -1), kEntryAdded);
  const std::int32_t old = FindItemForPath(path);
  // Read before the failure is finished, since the old item is deleted then and the new one must
  // carry the same values.
  const std::string uid = Field(68, old), type = Field(1, old), date = Field(4, old);

  // This call logs the error and remembers the item. The database is changed later, in
  // FinishPendingFileText, which must run before the new item can be looked up.
  OnFileTextError(old, 1234, "Unsupported format");
  EXPECT_EQ(FileSourceState().pendingFailedItem, old);
  EXPECT_NE(UsageLogText(dataFolder).find("Filescan: Buffer 0: Content indexer reports error 1234"),
            std::string::npos);
  FinishPendingFileText();
  EXPECT_EQ(FileSourceState().pendingFailedItem, -1);
  EXPECT_TRUE(database->IsItemDeleted(old));
  const std::int32_t item = FindItemForPath(path);
  ASSERT_GE(item, 0);
  EXPECT_EQ(Field(80, item), "8");
  EXPECT_EQ(Field(11, item), "100");
  // The extractor's message takes the place of the earlier reason in this field.
  EXPECT_EQ(Field(65, item), "Unsupported format");
  EXPECT_EQ(Field(68, item), uid);
  EXPECT_EQ(Field(1, item), type);
  EXPECT_EQ(Field(5, item), "300");
  EXPECT_EQ(Field(4, item), date);
}

TEST_F(FileEntryTest, ArchiveMembersBecomeItemsBelowTheArchive) {
  const std::string archive = MakeFile("z/pack.zip", 100);
  TFileSourceState& state = FileSourceState();
  // Names the archive whose members are being delivered; a member path is accepted only below it.
  state.contentRequestPath = archive;
  // Starts at a number that looks valid, to show that it is reset when nothing is added.
  std::int32_t item = 7;
  // Not accepted outside a scan: answered as taken, nothing added.
  EXPECT_TRUE(OnArchiveMember(archive + "/in/a.txt", 5, true, item, 40000.5));
  EXPECT_EQ(item, -1);

  state.archiveMembersAccepted = true;
  EXPECT_TRUE(OnArchiveMember(archive + "/in/a.txt", 5, true, item, 40000.5));
  ASSERT_GE(item, 0);
  // The archive is treated like a folder, so the member's path is the archive's own path followed
  // by the folder inside it.
  EXPECT_EQ(Field(3, item), archive + "/in/");
  EXPECT_EQ(Field(2, item), "a.txt");
  EXPECT_EQ(Field(80, item), "1");
  EXPECT_EQ(Field(11, item), "010");
  EXPECT_EQ(Field(5, item), "5");
  // The flag says whether the member's content is wanted. Without it the member is still stored,
  // by name, with the same status and reason as a file on disk.
  EXPECT_TRUE(OnArchiveMember(archive + "/in/b.exe", 5, false, item, 40000.5));
  EXPECT_EQ(Field(80, item), "7");
  EXPECT_EQ(Field(65, item), "File extension is not selected for content indexing");

  // Refused are a path that climbs out with "..", one outside the archive, one that shares the
  // archive's text but not its path ("pack.zip2"), and a folder. They are answered as taken, so
  // the caller has to look at the item number to learn that nothing was added.
  for (const std::string& unsafe : {archive + "/../../etc/passwd", std::string("/etc/passwd"), archive + "2/x.txt",
                                    archive + "/dir/"}) {
    EXPECT_TRUE(OnArchiveMember(unsafe, 5, true, item, 40000.5)) << unsafe;
    EXPECT_EQ(item, -1) << unsafe;
  }
  // Double slashes and "." are removed, but ".." is refused even where the result would still lie
  // inside the archive, as in "a/../b.txt".
  EXPECT_EQ(ArchiveMemberPath(archive, archive + "//a/./b.txt"), archive + "/a/b.txt");
  EXPECT_EQ(ArchiveMemberPath(archive, archive + "/a/../b.txt"), "");
  EXPECT_EQ(ArchiveMemberPath("", "/x/b.txt"), "");
}

// The path "k/a.zip" is also the beginning of "k/a.zip2". A plain comparison of beginnings would
// keep the sibling's items as well, so the match has to end at a path boundary.
TEST_F(FileEntryTest, ItemsUnderAPathAreKeptSeenButNotThoseOfASibling) {
  for (const char* name : {"k/a.zip", "k/a.zip2"}) ASSERT_EQ(ProcessWalkPath(MakeFile(name), -1), kEntryAdded);
  TFileSourceState& state = FileSourceState();
  state.contentRequestPath = disk + "k/a.zip";
  state.archiveMembersAccepted = true;
  std::int32_t member = -1, sibling = -1;
  ASSERT_TRUE(OnArchiveMember(disk + "k/a.zip/m.txt", 1, true, member, 40000));
  // Moved on to the second archive, as its member would be refused under the first.
  state.contentRequestPath = disk + "k/a.zip2";
  ASSERT_TRUE(OnArchiveMember(disk + "k/a.zip2/m.txt", 1, true, sibling, 40000));

  OnScanner([&] {
    // The three steps depend on their order: mark the items unseen, mark those to keep as seen,
    // then delete what is still unseen. Without the middle step the archive and its member would
    // go too.
    ASSERT_TRUE(database->MarkUnseenByField(nullptr, "Files", 0));
    MarkItemsUnderSeen(disk + "k/a.zip");
    database->DeleteUnseenByField(nullptr, "Files", 0);
  });
  EXPECT_FALSE(database->IsItemDeleted(member));
  // The archive's own item is kept along with its members.
  EXPECT_GE(FindItemForPath(disk + "k/a.zip"), 0);
  EXPECT_TRUE(database->IsItemDeleted(sibling));
  EXPECT_LT(FindItemForPath(disk + "k/a.zip2"), 0);
}

}  // namespace
}  // namespace ondo::test
