#include "panes/header/columnchooser.h"

#include <gtest/gtest.h>

#include "panes/header/panellayout.h"

namespace ondo::test {
namespace {

// Columns 0 "Name", 1 "Path", 2 "Size", 3 "date", 4 "Path" (a second one).
class ColumnChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 5; ++i) layout_.AddPanel(60, 37);
  }
  TColumnChooser Chooser() {
    return TColumnChooser(
        layout_,
        [this](int32_t id, std::string& caption) {
          if (id < 0 || id >= static_cast<int32_t>(captions_.size())) return false;
          caption = captions_[static_cast<size_t>(id)];
          return true;
        },
        [this] { ++changes_; });
  }
  static std::vector<std::string> Captions(const std::vector<TChooserEntry>& entries) {
    std::vector<std::string> captions;
    for (const TChooserEntry& entry : entries) captions.push_back(entry.caption + (entry.Chosen() ? "*" : ""));
    return captions;
  }

  TPanelLayout layout_;
  std::vector<std::string> captions_ = {"Name", "Path", "Size", "date", "Path"};
  int changes_ = 0;
};

TEST_F(ColumnChooserTest, ListsTheFirstRowAndTheHiddenColumnsSortedAndGreysTheChosen) {
  layout_.HidePanel(2, false);
  layout_.allowNewRows = true;
  layout_.TrackDrag(3, layout_.Left(3), 40);  // "date" into a second row
  TColumnChooser chooser = Chooser();
  chooser.Fill();
  EXPECT_EQ(Captions(chooser.Available()), (std::vector<std::string>{"Name*", "Path*", "Path*", "Size"}));
  EXPECT_EQ(chooser.Available()[1].Id(), 1);  // equal captions keep their order
  EXPECT_EQ(chooser.Available()[2].Id(), 4);
  EXPECT_EQ(chooser.Available()[0].data, 65536u);
  EXPECT_EQ(Captions(chooser.Selected()), (std::vector<std::string>{"Name", "Path", "Path"}));
}

TEST_F(ColumnChooserTest, AddingPutsTheColumnFirstAndGreysIt) {
  layout_.HidePanel(2, false);
  TColumnChooser chooser = Chooser();
  chooser.Fill();
  ASSERT_EQ(chooser.Available()[3].caption, "Size");
  EXPECT_TRUE(chooser.Add(3));
  EXPECT_EQ(layout_.ShownIds().front(), 2);
  EXPECT_EQ(chooser.Selected().front().caption, "Size");
  EXPECT_TRUE(chooser.Available()[3].Chosen());
  EXPECT_FALSE(chooser.Add(3));  // chosen already
  EXPECT_FALSE(chooser.Add(-1));
  EXPECT_FALSE(chooser.Add(9));
  EXPECT_EQ(changes_, 1);
}

TEST_F(ColumnChooserTest, RemovingKeepsAtLeastOneColumn) {
  for (int32_t id : {2, 3, 4}) layout_.HidePanel(id, false);
  TColumnChooser chooser = Chooser();
  chooser.Fill();
  int32_t now = -1;
  EXPECT_EQ(chooser.Remove(-1, now), TColumnChooser::TRemoveResult::kNothing);  // no selected entry
  EXPECT_EQ(chooser.Remove(1, now), TColumnChooser::TRemoveResult::kRemoved);
  EXPECT_EQ(now, 0);  // the first one stays selected
  EXPECT_EQ(layout_.ShownIds(), std::vector<int32_t>{0});
  EXPECT_FALSE(chooser.Available()[1].Chosen());
  EXPECT_EQ(chooser.Remove(0, now), TColumnChooser::TRemoveResult::kLastColumn);
  EXPECT_EQ(layout_.ShownIds(), std::vector<int32_t>{0});
  EXPECT_EQ(chooser.Selected().size(), 1u);
}

TEST_F(ColumnChooserTest, MovingUpAndDown) {
  TColumnChooser chooser = Chooser();
  chooser.Fill();
  EXPECT_EQ(chooser.MoveUp(0), -1);
  EXPECT_EQ(chooser.MoveDown(4), -1);
  EXPECT_EQ(chooser.MoveDown(-1), -1);
  EXPECT_EQ(chooser.MoveDown(1), 2);
  EXPECT_EQ(layout_.ShownIds(), (std::vector<int32_t>{0, 2, 1, 3, 4}));
  EXPECT_EQ(chooser.Selected()[2].Id(), 1);
  EXPECT_EQ(chooser.MoveUp(2), 1);
  EXPECT_EQ(layout_.ShownIds(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
}

}  // namespace
}  // namespace ondo::test
