/*
 * Tests the file helpers on a real folder tree built below Root(): size and write time, deletion
 * of a folder's files, mask matching and the collecting of paths. MakeFile and Relative work with
 * paths relative to that root, which keeps the temporary location out of the expected lists. The
 * listing tests compare complete results, so the tree must hold nothing but what the test itself
 * put there. Missing paths are expected to give zero, an empty time or an unchanged list.
 */
#include "core/filehelpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "tests/support/test_env.h"

namespace fs = std::filesystem;
using namespace ondo;

namespace {

std::string Root() { return ondo::test::TestRoot() + "/tree"; }

void MakeFile(const std::string& relative, const std::string& content = "x") {
  fs::path p = fs::path(Root()) / relative;
  // The stream does not create folders, so the parents have to exist before it opens the file.
  fs::create_directories(p.parent_path());
  std::ofstream(p) << content;
}

// Relative, sorted paths of a listing.
std::vector<std::string> Relative(const std::vector<std::string>& list) {
  std::vector<std::string> out;
  // Cuts off the root and one separator, so every path must lie below Root(). A doubled slash
  // would remain as a leading one and fail the comparison.
  for (const std::string& p : list) out.push_back(p.substr(Root().size() + 1));
  // Directory order is not defined, so both sides are compared sorted. The order is by byte, which
  // puts "Cache" before "a.txt".
  std::sort(out.begin(), out.end());
  return out;
}

using Names = std::vector<std::string>;

}  // namespace

TEST(FileHelpers, SizeAndWriteTimeFromTheEntry) {
  MakeFile("a.txt", "hello");
  fs::create_directories(Root() + "/sub");
  EXPECT_EQ(FileSizeByName(Root() + "/a.txt"), 5);
  EXPECT_EQ(FileSizeByName(Root() + "/missing"), 0);
  EXPECT_EQ(FileSizeByName(Root() + "/sub"), 0);

  struct tm when {};
  // tm counts years from 1900 and months from 0, so 2 is March. With tm_isdst at -1, mktime works
  // out summer time itself. The fields are local time, and FileWriteTime has to give the same hour
  // back.
  when.tm_year = 2021 - 1900, when.tm_mon = 2, when.tm_mday = 14, when.tm_hour = 9, when.tm_min = 26;
  when.tm_sec = 53, when.tm_isdst = -1;
  const time_t stamp = mktime(&when);
  utimbuf times{stamp, stamp};
  ASSERT_EQ(utime((Root() + "/sub").c_str(), &times), 0);
  // The same folder is asked for with none, one and two trailing slashes; they must not change the
  // answer.
  for (const std::string& path : {Root() + "/sub", Root() + "/sub/", Root() + "/sub//"}) {
    SystemTime t = FileWriteTime(path);
    EXPECT_EQ(t.year, 2021) << path;
    EXPECT_EQ(t.month, 3);
    EXPECT_EQ(t.day, 14);
    EXPECT_EQ(t.dayOfWeek, 0);  // a Sunday
    EXPECT_EQ(t.hour, 9);
    EXPECT_EQ(t.minute, 26);
    EXPECT_EQ(t.second, 53);
  }
  SystemTime none = FileWriteTime(Root() + "/missing");
  EXPECT_TRUE(SameSystemTime(none, SystemTime{}));
  EXPECT_EQ(none.dayOfWeek, 0);
  EXPECT_EQ(none.milliseconds, 0);
}

TEST(FileHelpers, DeleteFolderFiles) {
  for (const char* name : {"1", "2", "3", "4", "5"}) MakeFile(std::string("some/") + name);
  // Which two of the five files go is not fixed, so only the number left, three, is checked.
  DeleteFolderFiles(Root() + "/some", 2);
  EXPECT_EQ(std::distance(fs::directory_iterator(Root() + "/some"), {}), 3);

  // All: hidden entries and subfolders stay, so the folder stays too.
  MakeFile("some/.hidden");
  MakeFile("some/inner/kept");
  DeleteFolderFiles(Root() + "/some/");
  EXPECT_TRUE(fs::exists(Root() + "/some/.hidden"));
  EXPECT_TRUE(fs::exists(Root() + "/some/inner/kept"));
  EXPECT_FALSE(fs::exists(Root() + "/some/1") || fs::exists(Root() + "/some/5"));

  // A link is removed, never what it points to; an emptied folder goes.
  MakeFile("target/keep.txt");
  fs::create_directories(Root() + "/links");
  // A link to a folder is deleted like a file, although a real subfolder stays, as shown above.
  fs::create_directory_symlink(Root() + "/target", Root() + "/links/to-folder");
  fs::create_symlink(Root() + "/target/keep.txt", Root() + "/links/to-file");
  DeleteFolderFiles(Root() + "/links");
  EXPECT_FALSE(fs::exists(Root() + "/links"));
  EXPECT_TRUE(fs::exists(Root() + "/target/keep.txt"));
}

TEST(FileHelpers, FileMasks) {
  // Masks are case-sensitive and must cover the whole name. "*.*" also matches a name without a
  // dot, and an empty mask matches everything. "?" stands for one character, not one byte, as the
  // two-byte "é" shows, and brackets have no special meaning.
  struct Case { const char* name; const char* mask; bool want; } cases[] = {
      {"a.txt", "*.txt", true},    {"a.txt.bak", "*.txt", false}, {"a.TXT", "*.txt", false},
      {"noext", "*.*", true},      {"noext", "*", true},          {"x", "", true},
      {"ab.c", "a?.c", true},      {"é.c", "?.c", true},          {"ab.c", "?.c", false},
      {"report-2021.ondo", "report*.ondo", true},                  {"abc", "a*b*c", true},
      {"abcx", "a*b", false},       {"[x]", "[x]", true},          {"x", "[x]", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesFileMask(c.name, c.mask), c.want) << c.name << " ~ " << c.mask;
}

TEST(FileHelpers, CollectFiles) {
  MakeFile("a.txt");
  MakeFile("b.doc");
  MakeFile(".hidden.txt");
  MakeFile("Cache/c.txt");
  MakeFile("sub/d.txt");
  MakeFile("sub/cache/e.txt");
  MakeFile("sub/.git/f.txt");
  MakeFile("x.txt/g.txt");  // a folder that matches the mask

  // Hidden entries appear in no row, not even inside folders that are entered. With skipCache the
  // content of "Cache" is left out, while "sub/cache/e.txt" stays. In the last row "sub" does not
  // match "*.txt", so "sub/d.txt" is missing although its own name fits.
  struct Case { bool folders, files, recurse; const char* mask; bool skipCache; Names want; } cases[] = {
      {false, true, false, "*", false, {"a.txt", "b.doc"}},
      {true, false, false, "*.*", false, {"Cache", "sub", "x.txt"}},
      {true, true, true, "*", false,
       {"Cache", "Cache/c.txt", "a.txt", "b.doc", "sub", "sub/cache", "sub/cache/e.txt", "sub/d.txt", "x.txt",
        "x.txt/g.txt"}},
      {false, true, true, "*", true, {"a.txt", "b.doc", "sub/cache/e.txt", "sub/d.txt", "x.txt/g.txt"}},
      // the mask also decides which folders are entered
      {false, true, true, "*.txt", false, {"a.txt", "x.txt/g.txt"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> list;
    CollectFiles(Root() + "/", list, c.folders, c.files, c.recurse, c.mask, c.skipCache);
    EXPECT_EQ(Relative(list), c.want) << c.folders << c.files << c.recurse << " " << c.mask << " " << c.skipCache;
  }
  // An empty or missing folder path adds nothing and leaves earlier entries in the list alone.
  std::vector<std::string> list = {"kept"};
  CollectFiles("", list, true, true, true);
  CollectFiles(Root() + "/missing", list, true, true, true);
  EXPECT_EQ(list, Names{"kept"});
}

TEST(FileHelpers, CollectFilesDoesNotFollowFolderLinks) {
  MakeFile("loop/a.txt");
  fs::create_directory_symlink(Root() + "/loop", Root() + "/loop/again");  // points back up
  fs::create_symlink(Root() + "/loop/a.txt", Root() + "/loop/b.txt");
  fs::create_symlink(Root() + "/nowhere", Root() + "/loop/dangling");
  std::vector<std::string> list;
  CollectFiles(Root(), list, true, true, true);
  // The link to the folder is listed but not entered, or the walk would go round in circles. A
  // link to a file is listed like a file, and one without a target is left out.
  EXPECT_EQ(Relative(list), (Names{"loop", "loop/a.txt", "loop/again", "loop/b.txt"}));
}
