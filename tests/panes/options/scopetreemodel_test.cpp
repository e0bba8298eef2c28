/*
 * Checks the tree in which folders are given an indexing scope, over a small directory tree on
 * disk and made-up network paths. The model keeps a working list of folders with a state of their
 * own; nodes without an entry inherit from their parent or show a default. Nodes appear when a
 * parent is filled, so tests expand the tree before looking up deeper paths. Edits stay in the
 * model until Commit writes them to the scanner conduit.
 */
#include "panes/options/scopetreemodel.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "scanning/files/indexedfolders.h"
#include "tests/panes/options_fixture.h"

namespace ondo {
namespace {

using Folders = std::vector<std::pair<std::string, std::uint32_t>>;

// A folder tree under the test root: docs/ (a/ (deep/), b/), music/, and an
// empty leaf/.
class ScopeTreeTest : public test::OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    // The normalised path ends with a slash, so names can be appended to root directly. Folder
    // paths are written with that trailing slash throughout the tests.
    root = NormalizeFolderPath(platform::JoinPath(test::TestRoot(), "disk"));
    for (const char* f : {"docs/a/deep", "docs/b", "music", "leaf", "Recycler"}) {
      std::filesystem::create_directories(root + f);
    }
  }
  // Local folders are listed from disk, while anything below /net/ exists only as text. The
  // network list is captured by value because it has to outlive this call.
  TScopeEnvironment Env(std::vector<std::string> network = {}) {
    TScopeEnvironment env;
    env.localRoots = [this] { return std::vector<std::string>{root}; };
    env.networkRoots = [network] { return network; };
    env.isNetworkPath = [](const std::string& p) { return p.rfind("/net/", 0) == 0; };
    env.rootReachable = [](const std::string&, int) { return true; };
    env.resetNetworkRoot = [](const std::string&) {};
    env.subfolders = [](const std::string& path) {
      std::vector<std::string> names;
      // These folders are not on disk, and iterating a missing directory would throw.
      if (path.rfind("/net/", 0) == 0) return names;
      // Directory iteration has no set order, so the sorted captions in the tests come from the
      // model.
      for (const auto& e : std::filesystem::directory_iterator(path)) {
        if (e.is_directory()) names.push_back(e.path().filename().string());
      }
      return names;
    };
    env.productTempFolder = "/nowhere/";
    return env;
  }
  // Expands the root and docs/.
  int Open(TScopeTreeModel& m) {
    const int top = m.FindByPath(root);
    // The root must be filled first, since the docs/ node does not exist before that and the next
    // lookup would give -1.
    m.FillChildren(top);
    m.FillChildren(m.FindByPath(root + "docs/"));
    return top;
  }
  std::string root;
};

TEST_F(ScopeTreeTest, TopLevelChildrenAndInheritedStates) {
  TScopeTreeModel m(Env());
  // The last two arguments are the size limit, 31457280 bytes or 30 MB, and the state of the
  // Recycle Bin, where 2 shows up as kScopeNames.
  m.LoadFrom({{root + "docs/", kScopeNothing}, {root + "docs/a/", kScopeEverything}}, 31457280, 2);
  const auto top = m.TopLevel();
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(m.Node(top[0]).path, root);
  EXPECT_EQ(m.Node(top[1]).caption, "Recycle Bin");
  EXPECT_EQ(m.NodeState(top[1]), kScopeNames);
  EXPECT_TRUE(m.Node(top[1]).setHere);
  EXPECT_EQ(m.NodeState(top[0]), kScopeContent) << "a disk's default";
  EXPECT_FALSE(m.Node(top[0]).setHere);
  // Both listed folders lie below the root, and they count before any child node has been created.
  EXPECT_EQ(m.Node(top[0]).overrideCount, 2);
  Open(m);
  std::vector<std::string> names;
  for (int c : m.Node(top[0]).children) names.push_back(m.Node(c).caption);
  EXPECT_EQ(names, (std::vector<std::string>{"docs", "leaf", "music"})) << "sorted, recycler left out";
  const int docs = m.FindByPath(root + "docs/");
  const int a = m.FindByPath(root + "docs/a/");
  const int b = m.FindByPath(root + "docs/b/");
  EXPECT_EQ(m.NodeState(docs), kScopeNothing);
  EXPECT_TRUE(m.Node(docs).setHere);
  // A node counts the entries below it and not its own, so docs/ counts only docs/a/.
  EXPECT_EQ(m.Node(docs).overrideCount, 1);
  EXPECT_EQ(m.NodeState(a), kScopeEverything);
  EXPECT_TRUE(m.Node(a).setHere);
  EXPECT_EQ(m.NodeState(b), kScopeNothing) << "inherits docs";
  EXPECT_FALSE(m.Node(b).setHere);
  EXPECT_EQ(m.Node(top[0]).overrideCount, 2) << "listed children are not counted twice";
  // After this step the model knows which nodes can be expanded: a/ holds deep/, b/ is empty.
  EXPECT_TRUE(m.LazyFillStep(1000) == false);
  EXPECT_TRUE(m.Node(a).hasChildren);
  EXPECT_FALSE(m.Node(b).hasChildren);
}

TEST_F(ScopeTreeTest, ChoosingTheParentsStateRemovesTheOwnEntry) {
  TScopeTreeModel m(Env());
  m.LoadFrom({{root + "docs/", kScopeNothing}}, 31457280, 0);
  Open(m);
  const int music = m.FindByPath(root + "music/");
  // No listed folder lies below music/, so there is nothing to ask and the callback may be null.
  ASSERT_TRUE(m.ApplyState(music, kScopeNames, nullptr));
  EXPECT_EQ(m.WorkingList().at(root + "music/"), static_cast<std::uint32_t>(kScopeNames));
  EXPECT_EQ(m.Node(m.FindByPath(root)).overrideCount, 2);
  // The root shows content by default, so choosing content makes the entry redundant. It is
  // erased, and the root's count falls from 2 back to 1.
  ASSERT_TRUE(m.ApplyState(music, kScopeContent, nullptr));
  EXPECT_EQ(m.WorkingList().count(root + "music/"), 0u) << "the parent shows content";
  EXPECT_FALSE(m.Node(music).setHere);
  EXPECT_EQ(m.Node(m.FindByPath(root)).overrideCount, 1);
}

// Yes removes every listed folder below, No keeps them, Cancel changes
// nothing.
TEST_F(ScopeTreeTest, OverridingSubfoldersAsksYesNoCancel) {
  const Folders listed = {{root + "docs/", kScopeNames}, {root + "docs/a/", kScopeEverything},
                          {root + "docs/a/deep/", kScopeNothing}};
  for (auto answer : {TScopeTreeModel::kYes, TScopeTreeModel::kNo, TScopeTreeModel::kCancel}) {
    // Each answer gets a fresh model, because the edit of one round would otherwise be the
    // starting point of the next.
    TScopeTreeModel m(Env());
    m.LoadFrom(listed, 31457280, 0);
    Open(m);
    const int docs = m.FindByPath(root + "docs/");
    int asked = 0;
    const bool applied = m.ApplyState(docs, kScopeNothing, [&] {
      ++asked;
      return answer;
    });
    EXPECT_EQ(asked, 1);
    const int a = m.FindByPath(root + "docs/a/");
    if (answer == TScopeTreeModel::kYes) {
      // Both entries below docs/ are gone. The one for docs/ remains because nothing still differs
      // from the content state of the root.
      EXPECT_EQ(m.WorkingList(), (std::map<std::string, std::uint32_t>{{root + "docs/", kScopeNothing}}));
      EXPECT_EQ(m.NodeState(a), kScopeNothing);
      EXPECT_FALSE(m.Node(a).setHere);
      // docs/ has no entries left below it, while the root still counts docs/ itself.
      EXPECT_EQ(m.Node(docs).overrideCount, 0);
      EXPECT_EQ(m.Node(m.FindByPath(root)).overrideCount, 1);
    } else if (answer == TScopeTreeModel::kNo) {
      EXPECT_EQ(m.WorkingList().size(), 3u);
      EXPECT_EQ(m.WorkingList().at(root + "docs/"), static_cast<std::uint32_t>(kScopeNothing));
      EXPECT_EQ(m.NodeState(a), kScopeEverything);
      // b/ has no entry, so it follows docs/ to the new state even when the listed folders are
      // kept.
      EXPECT_EQ(m.NodeState(m.FindByPath(root + "docs/b/")), kScopeNothing);
    } else {
      // A cancelled question leaves the model unmodified, so a later Commit would have nothing to
      // write.
      EXPECT_FALSE(applied);
      EXPECT_FALSE(m.Modified());
      EXPECT_EQ(m.NodeState(docs), kScopeNames);
    }
  }
}

TEST_F(ScopeTreeTest, ClickCycleAndLocks) {
  TScopeTreeModel m(Env());
  m.LoadFrom({}, 31457280, 0);
  const int top = m.FindByPath(root);
  // The cycle starts from the default, content, and returns to it after four clicks.
  const int expected[] = {kScopeEverything, kScopeNothing, kScopeNames, kScopeContent};
  for (int state : expected) {
    ASSERT_TRUE(m.CycleState(top, nullptr));
    EXPECT_EQ(m.NodeState(top), state);
  }
  m.localLocked = true;
  EXPECT_FALSE(m.CycleState(top, nullptr));
}

TEST_F(ScopeTreeTest, SizesConvertWithoutOverflow) {
  // A size is stored as the last byte below the limit: 25 * 1024 - 1 = 25599, and likewise 30 *
  // 1048576 - 1 = 31457279.
  EXPECT_EQ(TScopeTreeModel::SizeToStored(25, false), 25599);
  EXPECT_EQ(TScopeTreeModel::SizeToStored(30, true), 31457279);
  // 2048 MB is 2^31 bytes, one more than a 32-bit int holds. Only after subtracting one does it
  // fit, so the product needs a wider type.
  EXPECT_EQ(TScopeTreeModel::SizeToStored(5000, true), 2147483647) << "clamped to 2048";
  // Zero is raised to 1 KB, which gives 1024 - 1 = 1023.
  EXPECT_EQ(TScopeTreeModel::SizeToStored(0, false), 1023);
  auto size = TScopeTreeModel::SizeFromStored(31457280);
  EXPECT_EQ(size.number, 30);
  EXPECT_TRUE(size.megabytes);
  // Plain division of 25599 by 1024 would give 24, so the missing byte has to be added back first.
  // For 2147483647 below, that addition would overflow a 32-bit int.
  size = TScopeTreeModel::SizeFromStored(25599);
  EXPECT_EQ(size.number, 25);
  EXPECT_FALSE(size.megabytes);
  size = TScopeTreeModel::SizeFromStored(2147483647);
  EXPECT_EQ(size.number, 2048) << "2048 MB";
  EXPECT_TRUE(size.megabytes);
}

// Only a changed dialog writes; it writes the list, the size and the
// Recycle Bin choice together.
TEST_F(ScopeTreeTest, CommitWritesOnlyAChangedDialog) {
  {
    auto view = GetScannerVarConduit(true);
    view->CreateIndexedFolders();
    view->AddIndexedFolder(root + "music/", kScopeNames);
  }
  TScopeTreeModel unchanged(Env());
  unchanged.Load();
  // Loading alone does not count as a change, so Commit reports false.
  EXPECT_FALSE(unchanged.Commit());
  TScopeTreeModel m(Env());
  m.Load();
  EXPECT_EQ(m.WorkingList().size(), 1u);
  // The Recycle Bin is the last top-level node, after the disk.
  m.ApplyState(m.TopLevel().back(), kScopeEverything, nullptr);  // the Recycle Bin
  {
    auto view = GetScannerVarConduit(true);
    EXPECT_EQ(view->GetIndexRecycleBin(), 0) << "not before OK";
  }
  // leaf/ needs a node before its state can be set, so the root is expanded first.
  Open(m);
  m.ApplyState(m.FindByPath(root + "leaf/"), kScopeNothing, nullptr);
  m.SetSize(25, false);
  ASSERT_TRUE(m.Commit());
  auto view = GetScannerVarConduit(true);
  EXPECT_EQ(view->GetIndexRecycleBin(), kScopeEverything);
  EXPECT_EQ(view->GetMaxContentIndexSize(), 25599);
  ASSERT_EQ(view->IndexedFolderCount(), 2);
  // The working list is a map ordered by path, so leaf/ comes before the music/ entry stored
  // earlier.
  EXPECT_EQ(view->GetIndexedFolder(0), root + "leaf/");
  // The stored value can carry other bits besides the state, so it is masked before comparing.
  EXPECT_EQ(view->GetIndexedFolderState(0) & kFolderStateBits, static_cast<std::uint32_t>(kScopeNothing));
}

TEST_F(ScopeTreeTest, NetworkMountsAndListedNetworkFolders) {
  TScopeTreeModel m(Env({"/net/a", "/net/b"}));
  m.LoadFrom({{"/net/b/", kScopeNames}, {"/net/c/x/", kScopeContent}, {"/net/c/x/y/", kScopeNothing}}, 31457280, 0);
  // FindByPath gives -1 when there is no node, and that must not be passed on as an index.
  ASSERT_GE(m.FindByPath("/net/a/"), 0);
  // An unlisted network mount starts at nothing, unlike a local disk, which starts at content.
  EXPECT_EQ(m.NodeState(m.FindByPath("/net/a/")), kScopeNothing) << "a mount not listed shows nothing";
  EXPECT_EQ(m.NodeState(m.FindByPath("/net/b/")), kScopeNames);
  const int share = m.FindByPath("/net/c/x/");
  ASSERT_GE(share, 0);
  EXPECT_EQ(m.FindByPath("/net/c/x/y/"), -1) << "a listed folder inside a listed share is no top node";
  // The inner folder has no node of its own but still counts as an override of the share.
  EXPECT_EQ(m.Node(share).overrideCount, 1);
  EXPECT_TRUE(m.RemoveNetworkNode(share));
  // Removing the share also drops the entry for y/ below it, so of three entries only /net/b/ is
  // left.
  EXPECT_EQ(m.WorkingList().size(), 1u);
  // Local roots cannot be removed this way.
  EXPECT_FALSE(m.RemoveNetworkNode(m.FindByPath(root)));

  auto env = Env({"/net/a", "/net/b"});
  // Without network indexing, mounts that are not listed disappear, but an existing entry keeps
  // its node.
  env.allowNetworkIndex = false;
  TScopeTreeModel closed(env);
  closed.LoadFrom({{"/net/b/", kScopeNames}}, 31457280, 0);
  EXPECT_EQ(closed.FindByPath("/net/a/"), -1);
  EXPECT_GE(closed.FindByPath("/net/b/"), 0) << "listed mounts stay";
}

TEST(ScopeShortPath, LongPathsShowTheirEnd) {
  EXPECT_EQ(TScopeTreeModel::ShortPath("/home/me/"), "/home/me/");
  const std::string path = "/home/someone/Documents/Projects/2026/";
  // The path has 38 characters. Three dots and its last 27 make 30, the longest text shown, and a
  // path of exactly 30 stays whole.
  EXPECT_EQ(TScopeTreeModel::ShortPath(path), "..." + path.substr(path.size() - 27));
  EXPECT_EQ(TScopeTreeModel::ShortPath(std::string(30, 'x')), std::string(30, 'x'));
}

}  // namespace
}  // namespace ondo
