/*
 * Checks how the preview header's labels are made, placed from an ini file, shown and filled. A
 * tab's columns first get their labels, the layout then gives positions to the fields the file
 * lists, and showing them returns the height used. Labels must be made before the layout, and
 * expected positions are worked out from the labels' own sizes, so the checks do not depend on the
 * font.
 */
#include "panes/preview/previewheadermanage.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>
#include <fstream>

#include "store/tabs/tabtable.h"
#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

// The columns are Name, Path, Date and Size at indexes 0 to 3, an order that differs on purpose
// from the rows of the layout: index 1 is Path and index 2 is Date.
TTabInfo FilesTab() {
  TTabInfo tab;
  tab.TabId = 0;
  tab.DatabaseId = 100;
  for (auto [caption, field] : {std::pair{"Name", 2}, {"Path", 3}, {"Date", 4}, {"Size", 5}}) {
    TColumnInfo column;
    column.Caption = caption;
    column.FieldId = field;
    tab.Columns.push_back(column);
  }
  return tab;
}

// Works only after MakePreviewHeaderLabels; before that there is no label and the result is null.
QLabel* Name(TTabInfo& tab, int i) { return qobject_cast<QLabel*>(tab.Columns[static_cast<size_t>(i)].NameLabel.get()); }
QLabel* Value(TTabInfo& tab, int i) {
  return qobject_cast<QLabel*>(tab.Columns[static_cast<size_t>(i)].ValueLabel.get());
}

TEST(PreviewHeader, TheShippedFileLaysFilesOutAsNameDatePath) {
  QWidget panel;
  TTabInfo tab = FilesTab();
  MakePreviewHeaderLabels(tab, &panel);
  LayoutPreviewHeader(tab, SourcePath("panes/data/previewheader.ini"));
  // Size is left out because it has no row, so its caption must not widen the column.
  const int widest = std::max({Name(tab, 0)->width(), Name(tab, 1)->width(), Name(tab, 2)->width()});
  EXPECT_EQ(Name(tab, 0)->x(), 20);
  EXPECT_EQ(Name(tab, 0)->y(), 4);
  EXPECT_LT(Name(tab, 0)->y(), Name(tab, 2)->y()) << "name, then date";
  EXPECT_LT(Name(tab, 2)->y(), Name(tab, 1)->y()) << "then path";
  for (int i : {0, 1, 2}) EXPECT_EQ(Value(tab, i)->x(), 20 + widest + 5) << i;
  // Rows start at 4 and follow each other with a gap of 2, so the second one begins at 4 + height
  // + 2.
  EXPECT_EQ(Name(tab, 2)->y(), 4 + Name(tab, 0)->height() + 2);
  const int height = ShowPreviewHeaderFields(tab);
  // The height ends at the bottom of the last row, here Path, with nothing added below.
  EXPECT_EQ(height, Name(tab, 1)->y() + Name(tab, 1)->height());
  EXPECT_FALSE(Name(tab, 0)->isHidden());
  EXPECT_TRUE(Name(tab, 3)->isHidden()) << "Size has no row";
  // The whole part counts days from 30 December 1899, and 38425 is 14 March 2005. The fraction
  // times 1440 is 1265 minutes, or 21:05. Field 2 is no date and passes unchanged.
  EXPECT_EQ(PreviewHeaderValueText(100, 4, "38425.878472222"), "2005-03-14 9:05 PM");
  EXPECT_EQ(PreviewHeaderValueText(100, 2, "a.txt"), "a.txt");
  FillPreviewHeader(tab, -1);
  EXPECT_TRUE(Value(tab, 0)->text().isEmpty());
  EXPECT_FALSE(Value(tab, 0)->isHidden()) << "a negative item leaves the labels visible";
}

TEST(PreviewHeader, ALongNameMovesOnlyItsColumnAndAMissingFieldTakesNoRow) {
  const std::string ini = TestRoot() + "/previewheader.ini";
  // Sections are found by tab, column and row number. Row 1 of column 0 names field 99, which the
  // tab lacks, so Path moves up into the second place.
  std::ofstream(ini) << "[Tab5General]\nNumRowsInColumn0=3\nColumn0NameXPos=10\nNumRowsInColumn1=1\n"
                        "Column1NameXPos=300\n[Tab5Column0Row0]\nFieldNum=2\n[Tab5Column0Row1]\nFieldNum=99\n"
                        "[Tab5Column0Row2]\nFieldNum=3\n[Tab5Column1Row0]\nFieldNum=4\n";
  QWidget panel;
  TTabInfo tab = FilesTab();
  tab.TabId = 5;
  tab.Columns[0].Caption = "A rather long field name";
  MakePreviewHeaderLabels(tab, &panel);
  LayoutPreviewHeader(tab, ini);
  EXPECT_EQ(Value(tab, 1)->x(), 10 + Name(tab, 0)->width() + 5);
  EXPECT_EQ(Name(tab, 1)->y(), 4 + Name(tab, 0)->height() + 2) << "the missing field takes no row";
  // The long caption widens column 0 only; column 1 measures its own names from 300.
  EXPECT_EQ(Value(tab, 2)->x(), 300 + Name(tab, 2)->width() + 5) << "column 1 on its own";
  EXPECT_EQ(Name(tab, 2)->y(), 4);

  TTabInfo other = FilesTab();
  // The file has sections for tab 5 alone, so tab 7 gets no rows and a height of 0.
  other.TabId = 7;
  MakePreviewHeaderLabels(other, &panel);
  LayoutPreviewHeader(other, ini);
  EXPECT_EQ(ShowPreviewHeaderFields(other), 0) << "no General section of its own";
}

TEST(PreviewHeader, EmailAndContactsGetNoLabels) {
  QWidget panel;
  TTabInfo tab = FilesTab();
  // The columns are the same as in the tests above, so it is the tab's id alone that keeps the
  // labels from being made.
  tab.TabId = 2;
  MakePreviewHeaderLabels(tab, &panel);
  EXPECT_FALSE(tab.Columns[0].NameLabel);
}

}  // namespace
}  // namespace ondo::test
