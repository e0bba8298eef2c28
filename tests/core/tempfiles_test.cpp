/*
 * Checks the naming, reserving and deleting of temporary files in the product temp folder.
 * SafeFileName cleans a name, UniqueTempPath turns it into a free path in that folder or a
 * subfolder, and TTempFile holds such a path for its lifetime and deletes the file at the end. The
 * folder's base name and the registered records are shared by the whole process, and the expected
 * paths assume that each test starts with an empty folder.
 */
#include "core/tempfiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "platform/folders.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;
using ondo::platform::JoinPath;

namespace {

// The parent folders are made first because ofstream creates none and would fail without a word.
void Write(const std::string& path, const std::string& text = "x") {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << text;
}

// Looks at the link itself instead of its target, so a dangling link counts as existing. Plain
// fs::exists on the path would call it missing.
bool Exists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }

std::string Folder() { return ondo::ProductTempFolder(); }

}  // namespace

TEST(SafeFileName, ReplacesForbiddenCharactersAndGuardsDeviceNames) {
  // Each forbidden character becomes one "-", so the length stays. Device names are compared
  // without case up to the first dot, which is why "nul.tar.gz" gets a "~" and "console.txt" does
  // not. Unusable names come back unchanged with false.
  struct Case { const char* in; const char* out; bool usable; } cases[] = {
      {"a:b?c.txt", "a-b-c.txt", true},  {"a/b\\c", "a-b-c", true},
      {"*\"<>|", "-----", true},         {"/", "-", true},
      {"CON.txt", "~CON.txt", true},     {"con.", "~con.", true},
      {"Lpt3.log", "~Lpt3.log", true},   {"nul.tar.gz", "~nul.tar.gz", true},
      {"console.txt", "console.txt", true}, {"com5.txt", "com5.txt", true},
      {"...", "...", true},              {"", "", false},
      {".", ".", false},                 {"..", "..", false},
  };
  for (auto& c : cases) {
    std::string name = c.in;
    EXPECT_EQ(ondo::SafeFileName(name), c.usable) << c.in;
    EXPECT_EQ(name, c.out) << c.in;
  }
  // The explicit length keeps the zero byte, at which a plain literal would end.
  std::string withNul("a\0b", 3);
  EXPECT_TRUE(ondo::SafeFileName(withNul));
  EXPECT_EQ(withNul, "a-b");
}

TEST(ProductTempFolder, IsAPrivateFolderPerUserAndBaseName) {
  std::string folder = Folder();
  EXPECT_EQ(folder, ondo::platform::UserTempFolder() + "/Ondo/");
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  // The mask keeps the nine permission bits: full access for the owner, none for group and others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  ondo::SetTempFolderBaseName("Second");
  EXPECT_EQ(Folder(), ondo::platform::UserTempFolder() + "/Second/");
  // An unusable base name yields an empty folder path, and UniqueTempPath passes that on as an
  // empty result.
  for (const char* bad : {"", "..", "a/b"}) {
    ondo::SetTempFolderBaseName(bad);
    EXPECT_EQ(Folder(), "") << bad;
    EXPECT_EQ(ondo::UniqueTempPath("x.txt", true), "") << bad;
  }
  // The base name outlives the test, so it is put back for the tests that expect "/Ondo/".
  ondo::SetTempFolderBaseName("Ondo");
}

TEST(ProductTempFolder, RefusesAFolderPlantedAsALink) {
  std::string outside = JoinPath(ondo::test::TestRoot(), "outside");
  Write(JoinPath(outside, "keep.txt"));
  // The link must be in place before the first Folder() call, which would otherwise create a real
  // folder under that name.
  fs::create_directory_symlink(outside, ondo::platform::UserTempFolder() + "/Ondo");
  EXPECT_EQ(Folder(), "");
  EXPECT_EQ(ondo::UniqueTempPath("keep.txt", false), "");
  ondo::ClearProductTempFolder();
  EXPECT_TRUE(Exists(JoinPath(outside, "keep.txt")));
}

TEST(UniqueTempPath, MakesThePathFromTheNamesLastComponent) {
  std::string folder = Folder();
  // A doubled extension is reduced to one, while "a.b.c" stays because its parts differ. "..."
  // gives no path here although SafeFileName accepts it.
  struct Case { const char* name; std::string path; } cases[] = {
      {"email.html", folder + "email.html"},
      {"some/folder/x.txt", folder + "x.txt"},
      {"report.doc.doc", folder + "report.doc"},
      {"a.b.c", folder + "a.b.c"},
      {"what?.txt", folder + "what-.txt"},
      {"Makefile", folder + "Makefile"},
      {"", ""},
      {"dir/..", ""},
      {"...", ""},
  };
  for (auto& c : cases) EXPECT_EQ(ondo::UniqueTempPath(c.name, false), c.path) << c.name;
}

TEST(UniqueTempPath, CutsLongNamesTo250BytesKeepingTheExtension) {
  std::string ascii = ondo::UniqueTempPath(std::string(300, 'n') + ".txt", false);
  // The limit covers the whole path with its folder, so the extension fills bytes 246 to 249.
  EXPECT_EQ(ascii.size(), 250u);
  EXPECT_EQ(ascii.rfind(Folder() + "nnn", 0), 0u);
  EXPECT_EQ(ascii.substr(246), ".txt");

  std::string accented;
  // Each é takes two bytes, so the cut may have to stop one byte short of 250 to keep the last one
  // whole.
  for (int i = 0; i < 300; ++i) accented += "\xC3\xA9";  // é
  std::string cut = ondo::UniqueTempPath(accented + ".txt", false);
  EXPECT_LE(cut.size(), 250u);
  EXPECT_GE(cut.size(), 249u);
  // Without the folder and the four bytes of ".txt", an even count must remain.
  EXPECT_EQ((cut.size() - Folder().size() - 4) % 2, 0u) << "a character was split";
  EXPECT_EQ(cut.substr(cut.size() - 4), ".txt");
}

TEST(UniqueTempPath, NeverHandsBackAnExistingPath) {
  std::string folder = Folder();
  EXPECT_EQ(ondo::UniqueTempPath("email.html", false), folder + "email.html");
  Write(folder + "email.html");
  // With true the plain path comes back even though the file exists; with false the search moves
  // on to c1, c2 and so on.
  EXPECT_EQ(ondo::UniqueTempPath("email.html", true), folder + "email.html");
  EXPECT_EQ(ondo::UniqueTempPath("email.html", false), folder + "c1/email.html");
  Write(folder + "c1/email.html");
  EXPECT_EQ(ondo::UniqueTempPath("email.html", false), folder + "c2/email.html");

  // The link's target does not exist, but its name is taken: writing through it would create a
  // file elsewhere.
  fs::create_symlink(JoinPath(ondo::test::TestRoot(), "nothing"), folder + "dangling.txt");
  EXPECT_EQ(ondo::UniqueTempPath("dangling.txt", false), folder + "c1/dangling.txt");
  Write(folder + "c3");  // a file where a numbered folder belongs is passed over
  Write(folder + "c2/x.txt");
  Write(folder + "x.txt");
  Write(folder + "c1/x.txt");
  EXPECT_EQ(ondo::UniqueTempPath("x.txt", false), folder + "c4/x.txt");
}

TEST(UniqueTempPath, TakesANewFolderWhenTheNumberedOnesAreFull) {
  std::string folder = Folder();
  Write(folder + "page.html");
  // Takes the plain path and c1 to c998, after which a new folder with another name is expected
  // instead of c999.
  for (int i = 1; i <= 998; ++i) Write(folder + "c" + std::to_string(i) + "/page.html");
  std::string path = ondo::UniqueTempPath("page.html", false);
  EXPECT_FALSE(Exists(path)) << path;
  EXPECT_EQ(fs::path(path).filename(), "page.html");
  std::string parent = fs::path(path).parent_path().string();
  EXPECT_EQ(fs::path(parent).parent_path().string() + "/", folder);
  EXPECT_FALSE(Exists(folder + "c999"));
  // Nothing was written to the first path, so the difference comes from the folder and not from a
  // file in the way.
  EXPECT_NE(ondo::UniqueTempPath("page.html", false), path) << "each fallback is a new folder";
}

TEST(TTempFile, RecordsGetDistinctPathsAndDeleteTheirFiles) {
  std::string folder = Folder();
  auto first = std::make_unique<ondo::TTempFile>("email.html", 1);
  EXPECT_EQ(first->Path(), folder + "email.html");
  EXPECT_EQ(first->Flag(), 1);
  // No file has been written yet; the first record alone keeps the plain path taken.
  auto unwritten = std::make_unique<ondo::TTempFile>("email.html");
  EXPECT_EQ(unwritten->Path(), folder + "c1/email.html") << "a live record's path is taken";
  Write(first->Path());
  auto third = std::make_unique<ondo::TTempFile>("email.html");
  EXPECT_EQ(third->Path(), folder + "c2/email.html");

  unwritten.reset();  // never written: freed quietly
  // Copied because the record is gone after the reset while its path is still to be checked.
  std::string firstPath = first->Path();
  first.reset();
  EXPECT_FALSE(Exists(firstPath));
  // With the first record and its file both gone, the plain name is free again.
  auto again = std::make_unique<ondo::TTempFile>("email.html");
  EXPECT_EQ(again->Path(), folder + "email.html");
}

TEST(TTempFile, AFileThatCannotBeDeletedIsTriedAgainAtTheEnd) {
  auto file = std::make_unique<ondo::TTempFile>("busy.txt");
  std::string path = file->Path();
  fs::create_directories(JoinPath(path, "inside"));  // unlink refuses a folder
  file.reset();
  ASSERT_TRUE(Exists(path));
  EXPECT_NE(ondo::TTempFile("busy.txt").Path(), path) << "still registered";

  fs::remove_all(path);
  // With the folder replaced by a plain file, the second attempt at deletion can succeed.
  Write(path);
  auto live = std::make_unique<ondo::TTempFile>("open.txt");
  Write(live->Path());
  Write(Folder() + "stray.txt");
  // Must remove three kinds of files: one left over from a failed deletion, one whose record is
  // still alive, and one that was never registered.
  ondo::DeleteAllTempFiles();
  EXPECT_FALSE(Exists(path));
  EXPECT_FALSE(Exists(live->Path()));
  EXPECT_FALSE(Exists(Folder() + "stray.txt"));
}

TEST(TTempFile, TwoThreadsNeverShareAPath) {
  std::vector<std::unique_ptr<ondo::TTempFile>> a, b;
  auto make = [](std::vector<std::unique_ptr<ondo::TTempFile>>& out) {
    for (int i = 0; i < 20; ++i) out.push_back(std::make_unique<ondo::TTempFile>("att.bin"));
  };
  // std::thread copies its arguments, so std::ref is needed to fill the real vectors. Each thread
  // has its own vector, which leaves the path reservation as the shared part under test.
  std::thread ta(make, std::ref(a)), tb(make, std::ref(b));
  ta.join();
  tb.join();
  std::set<std::string> paths;
  for (auto* list : {&a, &b})
    for (auto& f : *list) paths.insert(f->Path());
  // The set drops duplicates, so 40 live records must leave 40 paths.
  EXPECT_EQ(paths.size(), a.size() + b.size());
}

TEST(ClearProductTempFolder, EmptiesTheFolderAndNeverFollowsLinks) {
  std::string folder = Folder();
  std::string outside = JoinPath(ondo::test::TestRoot(), "outside");
  Write(JoinPath(outside, "keep.txt"));
  Write(JoinPath(outside, "deep/keep.txt"));

  Write(folder + "a.html");
  Write(folder + "c1/b.html");
  Write(folder + "c2/c.html");
  Write(folder + "c2/nested/d.html");
  // Links to a folder are planted at the top and one level down, and a link to a file in c2. Each
  // must go while its target stays.
  fs::create_directory_symlink(outside, folder + "linked");
  fs::create_directory_symlink(outside, folder + "c1/linked");
  fs::create_symlink(JoinPath(outside, "keep.txt"), folder + "c2/file-link");

  ondo::ClearProductTempFolder();
  for (const char* gone : {"a.html", "c1", "linked", "c2/c.html", "c2/file-link"})
    EXPECT_FALSE(Exists(folder + gone)) << gone;
  // c2 loses its own files but stays because of "nested", whereas c1 holds just a file and a link
  // and is removed whole.
  EXPECT_TRUE(Exists(folder + "c2/nested/d.html")) << "a subfolder holding a folder stays";
  EXPECT_TRUE(Exists(JoinPath(outside, "keep.txt")));
  EXPECT_TRUE(Exists(JoinPath(outside, "deep/keep.txt")));
}
