/*
 * Checks that the folder lists of a scan state can be read through the conduit under a nesting
 * lock, and that a saved selection travels from the UI copy to the scanner copy. The fixture fills
 * the state 100, 1 in the UI copy, and both tests start from those lists. The second changes them
 * with SaveFolderSelection, then carries them over with SyncVarConduitToScanner.
 */
#include "scanning/folderlistconduit.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "scanning/startupthreads.h"
#include "store/indexbinding.h"
#include "tests/scanning/scanning_fixture.h"

namespace ondo {
namespace {

class FolderListConduitTest : public test::ScanningTest {
 protected:
  void SetUp() override {
    ScanningTest::SetUp();
    // The list files are named by the database, which the library holds.
    ASSERT_TRUE(BindIndexLibraryFrom(test::BuildPath("lib/ondo")));
    PrepareScannerConduits();
    auto ui = GetScannerVarConduit(true);
    ui->AddCurScanState(100, 1, -1);
    // This is a local copy: the lists set on it reach the conduit only with WriteCurScanState.
    TCurScanState state = ui->GetCurScanState(100, 1);
    // Deliberately out of order, so the sorted result shows that reading sorts.
    state.SetIncludeFolders("/mail/b\n/mail/a\n");
    state.SetExcludeFolders("/mail/a/old\n");
    state.SetIncludeSubFolders("/mail/keep\n");
    ui->WriteCurScanState(state);
  }
  void TearDown() override {
    SetFolderListConduit(nullptr);
    ScanningTest::TearDown();
  }
  TVarFolderListConduit& conduit = VarFolderListConduit();
};

TEST_F(FolderListConduitTest, ReadsTheScanStateListsSortedUnderOneHeldLock) {
  conduit.Lock();
  conduit.Lock();
  EXPECT_TRUE(UIVarConduit().lock.HeldByCaller());
  EXPECT_EQ(conduit.GetFolderList(true, 100, 1, false), (FolderList{"/mail/a", "/mail/b"}));
  EXPECT_EQ(conduit.GetFolderList(false, 100, 1, false), (FolderList{"/mail/a/old"}));
  EXPECT_EQ(conduit.GetFolderList(true, 100, 1, true), (FolderList{"/mail/keep"}));
  // The fixture sets no list of excluded subfolders, which reads as empty rather than as an error.
  EXPECT_EQ(conduit.GetFolderList(false, 100, 1, true), FolderList{});
  conduit.Unlock();
  EXPECT_TRUE(UIVarConduit().lock.HeldByCaller()) << "the locks nest";
  conduit.Unlock();
  EXPECT_FALSE(UIVarConduit().lock.HeldByCaller());
  // The fixture adds no state 100, 6, and neither reading nor writing creates one.
  EXPECT_THROW(conduit.GetFolderList(true, 100, 6, false), std::runtime_error);
  EXPECT_THROW(conduit.WriteFolderTexts(100, 6, {}), std::runtime_error);
}

// The selection saved through the registered adapter reaches the scanner
// copy at the next merge, all four lists and nothing else of the state.
TEST_F(FolderListConduitTest, SavedSelectionReachesTheScannerAtItsNextMerge) {
  // /mail/new joins the included folders and the excluded subfolders, while /mail/b moves from
  // included to excluded. Folders the tree does not name, such as /mail/a and /mail/keep, stay in
  // their lists.
  const std::vector<TFolderNode> tree = {{"/mail/new", true, false, true}, {"/mail/b", false, false, false}};
  SaveFolderSelection(tree, 100, 1);
  EXPECT_FALSE(UIVarConduit().lock.HeldByCaller());
  {
    auto ui = GetScannerVarConduit(true);
    EXPECT_EQ(ui->GetFolderList(true, 100, 1, false), (FolderList{"/mail/a", "/mail/new"}));
    EXPECT_EQ(ui->GetFolderList(false, 100, 1, false), (FolderList{"/mail/a/old", "/mail/b"}));
    EXPECT_EQ(ui->GetFolderList(true, 100, 1, true), (FolderList{"/mail/keep"}));
    EXPECT_EQ(ui->GetFolderList(false, 100, 1, true), (FolderList{"/mail/new"}));
  }
  OnScanner([] {
    auto scanner = GetScannerVarConduit(true);
    // The scanner copy gets its entry before the merge and without lists, so the folders read
    // afterwards must come from the UI copy.
    scanner->AddCurScanState(100, 1, -1);
  });
  SyncVarConduitToScanner();
  OnScanner([] {
    auto scanner = GetScannerVarConduit(true);
    EXPECT_EQ(scanner->GetFolderList(true, 100, 1, false), (FolderList{"/mail/a", "/mail/new"}));
    EXPECT_EQ(scanner->GetFolderList(false, 100, 1, true), (FolderList{"/mail/new"}));
  });
}

}  // namespace
}  // namespace ondo
