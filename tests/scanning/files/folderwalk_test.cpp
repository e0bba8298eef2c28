#include "scanning/files/folderwalk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "platform/eventlog.h"
#include "platform/folders.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

namespace fs = std::filesystem;

TEST(WalkStackTest, LastInFirstOutWithEntryKinds) {
  TWalkStack stack;
  TWalkEntry entry;
  EXPECT_FALSE(stack.Peek(entry));
  stack.Push("/a/", kExpandEntry);
  stack.Push("/a/", kExpandEntry, true);
  stack.Push("/a/f.txt", 17);
  stack.Push("//b/g.txt", kExpandEntry);
  stack.Push("/a/h.txt", kItemEntry);
  struct Expected {
    const char* path;
    std::int32_t item;
    bool itemEntry;
  } expected[] = {{"/a/h.txt", -1, true}, {"/b/g.txt", -1, false}, {"/a/f.txt", 17, true},
                  {"/a/", -1, true},      {"/a/", -1, false}};
  for (const Expected& e : expected) {
    ASSERT_TRUE(stack.Peek(entry));
    ASSERT_TRUE(stack.Pop(entry));
    EXPECT_EQ(entry.path, e.path);
    EXPECT_EQ(entry.item, e.item) << e.path;
    EXPECT_EQ(entry.itemEntry, e.itemEntry) << e.path;
  }
  EXPECT_TRUE(stack.Empty());
  stack.Push("/x", 1);
  stack.Reset();
  EXPECT_FALSE(stack.Pop(entry));
}

class FolderWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = platform::JoinPath(test::TestRoot(), "tree");
    for (const char* folder : {"A", "A/Sub", "b", "Empty"}) fs::create_directories(platform::JoinPath(root_, folder));
    for (const char* file : {"x.TXT", "A/y.doc", "A/Sub/z.zip", "b/w"}) std::ofstream(platform::JoinPath(root_, file)) << "data";
    fs::create_directory_symlink(platform::JoinPath(root_, "A"), platform::JoinPath(root_, "linkdir"));
    fs::create_symlink(platform::JoinPath(root_, "x.TXT"), platform::JoinPath(root_, "linkfile"));
    mkfifo(platform::JoinPath(root_, "pipe").c_str(), 0600);
  }

  // Walks `folder` to its end, then every expand entry it pushed, the way
  // the scanner does; gives the paths of everything popped, by kind.
  std::map<std::string, std::string> WalkAll(const std::string& folder, bool scanned) {
    TWalkStack stack;
    std::map<std::string, std::string> seen;
    TFolderWalkContext context;
    context.stack = &stack;
    context.entriesSeen = &entriesSeen_;
    context.needsIndexing = [this](const std::string& f, const std::string& name, const TDirectoryEntry*,
                                   std::int32_t& item) {
      const std::string path = f + name;
      if (known_.count(path)) {
        item = known_.at(path);
        return false;
      }
      return true;
    };
    context.markSeen = [this](std::int32_t item) { marked_.insert(item); };
    context.isArchive = [](const std::string& p) { return p.size() > 4 && p.substr(p.size() - 4) == ".zip"; };
    context.markItemsUnderSeen = [this](const std::string& p) { keptUnder_.insert(p); };
    stack.Push(folder, kExpandEntry);
    TWalkEntry entry;
    while (stack.Pop(entry)) {
      const std::string rel = entry.path.substr(root_.size());
      if (!entry.itemEntry && entry.path.back() == '/') {
        if (rel != "/") seen[rel] = "expand";
        TDirectoryPusher walker(entry.path, scanned, context);
        while (walker.Step()) {
        }
      } else {
        seen[rel] = entry.path.back() == '/' ? "folder" : "file";
      }
    }
    return seen;
  }

  std::string root_;
  std::int64_t entriesSeen_ = 0;
  std::map<std::string, std::int32_t> known_;
  std::set<std::int32_t> marked_;
  std::set<std::string> keptUnder_;
};

TEST_F(FolderWalkTest, WalksTheTreeWithoutLinkedFoldersOrSpecialFiles) {
  known_[root_ + "/A/Sub/z.zip"] = 7;  // unchanged: kept, with its members
  const std::map<std::string, std::string> expected = {
      {"/A/", "folder"},     {"/A/Sub/", "folder"}, {"/b/", "folder"},     {"/Empty/", "folder"},
      {"/A/", "expand"},     {"/x.TXT", "file"},    {"/linkfile", "file"}, {"/A/y.doc", "file"},
      {"/b/w", "file"},
  };
  std::map<std::string, std::string> seen = WalkAll(root_ + "/", true);
  // A folder is met as expand and as item entry; the map keeps the later kind.
  EXPECT_EQ(seen.count("/linkdir/"), 0u);
  EXPECT_EQ(seen.count("/pipe"), 0u);
  EXPECT_EQ(seen.count("/A/Sub/z.zip"), 0u);
  for (const auto& [path, kind] : expected) EXPECT_EQ(seen.count(path), 1u) << path;
  EXPECT_EQ(marked_, (std::set<std::int32_t>{7}));
  EXPECT_EQ(keptUnder_, (std::set<std::string>{root_ + "/A/Sub/z.zip/"}));
  EXPECT_GT(entriesSeen_, 0);
}

TEST_F(FolderWalkTest, AFolderNotScannedOnlyQueuesItsSubfolders) {
  TWalkStack stack;
  TFolderWalkContext context;
  context.stack = &stack;
  context.needsIndexing = [](const std::string&, const std::string&, const TDirectoryEntry*, std::int32_t&) {
    return true;
  };
  TDirectoryPusher walker(root_ + "/A", false, context);
  while (walker.Step()) {
  }
  TWalkEntry entry;
  ASSERT_TRUE(stack.Pop(entry));
  EXPECT_EQ(entry.path, root_ + "/A/Sub/");
  EXPECT_FALSE(entry.itemEntry);
  EXPECT_TRUE(stack.Empty());
}

TEST_F(FolderWalkTest, AnUnreadableFolderEndsItsWalkerAndIsLogged) {
  if (geteuid() == 0) {
    // root lists any folder; a folder that is gone stands in for it.
    TWalkStack stack;
    TFolderWalkContext context;
    context.stack = &stack;
    TDirectoryPusher walker(root_ + "/gone", true, context);
    EXPECT_FALSE(walker.Step());
    EXPECT_TRUE(stack.Empty());
  } else {
    fs::permissions(platform::JoinPath(root_, "b"), fs::perms::none);
    std::map<std::string, std::string> seen = WalkAll(root_ + "/", true);
    fs::permissions(platform::JoinPath(root_, "b"), fs::perms::owner_all);
    EXPECT_EQ(seen.count("/b/w"), 0u);
    EXPECT_EQ(seen.count("/A/y.doc"), 1u);
  }
  std::ifstream log(platform::EventLogPath());
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Filescan: Cannot list folder"), std::string::npos);
}

}  // namespace
}  // namespace ondo
