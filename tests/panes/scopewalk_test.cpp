// The indexing-scope choice reaches the file source: a folder set to
// "Nothing" in the dialog's model and committed is left out of the next walk.
#include <gtest/gtest.h>

#include "panes/options/scopetreemodel.h"
#include "tests/scanning/filescanner_fixture.h"

namespace ondo {
namespace {

class ScopeWalkTest : public test::FileScannerTest {};

TEST_F(ScopeWalkTest, AFolderSetToNothingLeavesTheIndexAtTheNextWalk) {
  MakeFile("keep/k.bin");
  MakeFile("drop/d.bin");
  MakeFile("drop/inner/i.bin");
  ListFolders({});  // no default exclusions: the test's disk lies in the temp folder
  RunScan();
  ASSERT_EQ(Items().count(disk + "drop/d.bin"), 1u);

  TScopeTreeModel model;
  model.Load();
  const int top = model.FindByPath(disk);
  ASSERT_GE(top, 0) << "the disk of the mount table";
  model.FillChildren(top);
  const int drop = model.FindByPath(disk + "drop/");
  ASSERT_GE(drop, 0);
  ASSERT_TRUE(model.ApplyState(drop, kScopeNothing, nullptr));
  ASSERT_TRUE(model.Commit());

  RunScan();
  const auto items = Items();
  EXPECT_EQ(items.count(disk + "drop/d.bin"), 0u);
  EXPECT_EQ(items.count(disk + "drop/inner/i.bin"), 0u);
  EXPECT_EQ(items.count(disk + "keep/k.bin"), 1u);
}

}  // namespace
}  // namespace ondo
