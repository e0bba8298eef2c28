/*
 * Checks that the export walk hands out a pane's items in row order, and that it can be repeated
 * from the first row.
 */
#include "panes/list/listpaneexport.h"

#include "tests/panes/listpane_fixture.h"

namespace ondo::test {
namespace {

class ListPaneExportTest : public ListPaneTest {
 protected:
  // A negative item ends the walk, so an empty list gives an empty vector.
  std::vector<int32_t> Walked(TListPaneExportWalk& walk) {
    std::vector<int32_t> seen;
    for (int32_t item = walk.FirstItem(); item >= 0; item = walk.NextItem()) seen.push_back(item);
    return seen;
  }
};

TEST_F(ListPaneExportTest, TheWalkGoesByTheListsRowsAndStartsOverAtTheFirstRow) {
  Show(std::vector<int32_t>{7, 3, 9});
  TListPaneExportWalk walk(*state_);
  EXPECT_EQ(walk.Count(), 0);  // outside the result access: no list
  EXPECT_EQ(walk.FirstItem(), -1);
  walk.SetResults(Results());
  EXPECT_EQ(walk.Count(), 3);
  EXPECT_EQ(Walked(walk), (std::vector<int32_t>{7, 3, 9}));
  EXPECT_EQ(Walked(walk), (std::vector<int32_t>{7, 3, 9}));
  Show(std::vector<int32_t>{});
  walk.SetResults(Results());
  EXPECT_EQ(Walked(walk), std::vector<int32_t>{});
}

// No results are set here: the count comes from the state's web result count. With three results,
// row r shows item 2 - r.
TEST_F(ListPaneExportTest, OnTheWebTabTheWalkFollowsTheReversedRows) {
  tab_->TabId = kWebTabId;
  // Ascending first key: row 0 shows the last web result.
  TSortSpec ascending;
  ascending.AddKey(4, false);
  state_->SetSortSpec(ascending);
  state_->SetWebResultCount(3);
  TListPaneExportWalk walk(*state_);
  EXPECT_EQ(walk.Count(), 3);
  EXPECT_EQ(Walked(walk), (std::vector<int32_t>{2, 1, 0}));
}

}  // namespace
}  // namespace ondo::test
