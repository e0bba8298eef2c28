/*
 * Follows an export from a list of numbered items to delimited text. ExportRowCount settles how
 * many rows go out and BuildColumnOrder which columns in which sequence; CollectExportRows turns
 * both into a heading row plus data rows, which ExportText joins and quotes for a .csv or text
 * target. The cell callback builds its text from column and item number, so an expected string
 * shows where each cell came from. One test also saves to disk and parses the bytes back with the
 * reader defined here.
 */
#include "panes/list/exportlines.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/support/numbered_items.h"

namespace ondo {
namespace {

using test::NumberedItems;

// The middle column is hidden and Date stands ahead of Name in the panel, so visible order and
// index order differ. The CR LF in the second heading has to come out as two spaces, or the
// heading line would break in two.
std::vector<TExportColumn> ThreeColumns() {
  return {{"Name", 0, true, 0, 1}, {"Size\r\nin bytes", 1, false, 0, 0}, {"Date", 2, true, 0, 0}};
}

// Column 2 of item 100 gives "c2i100".
std::string Field(int32_t item, int column) { return "c" + std::to_string(column) + "i" + std::to_string(item); }

// Splits .csv text (after the byte-order mark) into rows of fields as a
// spreadsheet's reader does: quoted fields, doubled quotes, CR LF lines.
std::vector<std::vector<std::string>> ReadCsv(const std::string& text, char delimiter) {
  // Starts with one open row so that the first field has a row to go into.
  std::vector<std::vector<std::string>> rows(1);
  std::string field;
  bool quoted = false;
  // Index 3 steps over the three bytes of the UTF-8 mark without checking them.
  for (size_t i = 3; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // The doubled quote has to be tested before the single one, which would otherwise close the
      // field at its first half.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == delimiter) {
      // A field is stored when its delimiter is reached, not at the line end, so this reader needs
      // the trailing delimiter that ExportText writes after every field.
      rows.back().push_back(field);
      field.clear();
    } else if (c == '\r' && text[i + 1] == '\n') {
      rows.emplace_back();
      ++i;
    } else {
      field += c;
    }
  }
  rows.pop_back();  // after the last CR LF
  return rows;
}

TEST(ExportLines, NumberToExportWithFewerResultsWritesEveryResultWithTrailingDelimiters) {
  NumberedItems items(3, 100);
  const auto columns = ThreeColumns();
  const auto rows = CollectExportRows(items, columns, BuildColumnOrder(columns, false),
                                      ExportRowCount(items.Count(), true, "10"), Field);
  const std::string text = ExportText(rows, ',', TExportTarget::kCsvFile);
  EXPECT_EQ(text,
            "\xEF\xBB\xBFName,Size  in bytes,Date,\r\n"
            "c0i100,c1i100,c2i100,\r\nc0i101,c1i101,c2i101,\r\nc0i102,c1i102,c2i102,\r\n");
}

// The number counts when the second argument is true: an empty text sets no limit, "99999" is
// lowered to the cap, and a list shorter than the number wins, as with 3 against 10.
TEST(ExportLines, AllIsCappedAt65535RowsAndTheNumberIsAppliedBelowIt) {
  EXPECT_EQ(ExportRowCount(70000, false, "10"), 65535);
  EXPECT_EQ(ExportRowCount(70000, true, ""), 65535);
  EXPECT_EQ(ExportRowCount(70000, true, "99999"), 65535);
  EXPECT_EQ(ExportRowCount(70000, true, "120"), 120);
  EXPECT_EQ(ExportRowCount(3, true, "10"), 3);
  NumberedItems items(70000, 100);
  const std::vector<TExportColumn> one{{"Name"}};
  const auto rows = CollectExportRows(items, one, BuildColumnOrder(one, false), ExportRowCount(70000, false, ""), Field);
  // 65535 data rows plus the heading row.
  EXPECT_EQ(rows.size(), 65536u);
}

// The order holds column indexes. With visible columns requested, a hidden one leaves -1 at the
// end instead of shortening the order.
TEST(ExportLines, VisibleOnlyWritesTheVisibleColumnsInPanelOrder) {
  auto columns = ThreeColumns();
  EXPECT_EQ(BuildColumnOrder(columns, true), (TColumnOrder{2, 0, -1}));
  EXPECT_EQ(BuildColumnOrder(columns, false), (TColumnOrder{0, 1, 2}));
  columns[1].visible = true;
  columns[1].panelRow = 1;  // a second row of headers comes after the first
  EXPECT_EQ(BuildColumnOrder(columns, true), (TColumnOrder{2, 0, 1}));
  NumberedItems items(1, 100);
  columns[1].visible = false;
  // The -1 entry adds no cell, so both rows have two cells.
  const auto rows = CollectExportRows(items, columns, BuildColumnOrder(columns, true), 10, Field);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Date", "Name"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"c2i100", "c0i100"}));
}

// Cancelling turns true at the third pump, which falls at row 300: one pump per hundred rows
// against one progress step per ten. The result is 300 data rows plus the heading.
TEST(ExportLines, CancelKeepsTheRowsCollectedSoFarAndProgressStepsEveryTenRows) {
  NumberedItems items(1000, 100);
  const std::vector<TExportColumn> one{{"Name"}};
  int pumps = 0;
  std::vector<int> steps;
  TExportProgress progress;
  progress.rowsWritten = [&steps](int rows) { steps.push_back(rows); };
  progress.pumpEvents = [&pumps] { ++pumps; };
  progress.cancelled = [&pumps] { return pumps == 3; };
  const auto rows = CollectExportRows(items, one, BuildColumnOrder(one, false), 65535, Field, progress);
  EXPECT_EQ(rows.size(), 301u);
  EXPECT_EQ(steps.size(), 30u);
  EXPECT_EQ(steps.back(), 300);
}

// In the .csv target a leading =, @, + or - gets an apostrophe unless the text is a plain number:
// "-12" passes, "-cmd" does not. The apostrophe goes inside the quotes when the field needs both.
TEST(ExportLines, FieldsAreQuotedAndFormulasGuardedOnlyInTheCsvTarget) {
  struct Case {
    std::string text;
    std::string csv;
    std::string txt;
  };
  for (const Case& c : std::vector<Case>{{"=1+1", "'=1+1", "=1+1"},
                                         {"-12", "-12", "-12"},
                                         {"+3.5", "+3.5", "+3.5"},
                                         {"@SUM(A1)", "'@SUM(A1)", "@SUM(A1)"},
                                         {"-cmd", "'-cmd", "-cmd"},
                                         {"a,b", "\"a,b\"", "\"a,b\""},
                                         {"say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
                                         {"=a,b", "\"'=a,b\"", "\"=a,b\""},
                                         {"", "", ""}}) {
    EXPECT_EQ(ExportField(c.text, ',', TExportTarget::kCsvFile), c.csv) << c.text;
    EXPECT_EQ(ExportField(c.text, ',', TExportTarget::kTextFile), c.txt) << c.text;
  }
  // The text target has no byte-order mark but keeps the trailing delimiter.
  EXPECT_EQ(ExportText({{"=1+1"}}, '\t', TExportTarget::kTextFile), "=1+1\t\r\n");
}

TEST(ExportLines, ACsvReaderReadsTheWrittenFieldsBackUnchanged) {
  const std::vector<std::vector<std::string>> rows{{"Name", "Subject"},
                                                   {"a, b.txt", "He said \"no\""},
                                                   {"\"quoted\"", "Grüße; ok"}};
  QTemporaryDir folder;
  const std::string path = folder.filePath("out.csv").toStdString();
  ASSERT_TRUE(SaveExportText(path, ExportText(rows, ',', TExportTarget::kCsvFile)));
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const std::string written = file.readAll().toStdString();
  // Checked here because ReadCsv skips the mark unseen.
  EXPECT_TRUE(written.starts_with("\xEF\xBB\xBF"));
  auto read = ReadCsv(written, ',');
  for (auto& row : read) {
    ASSERT_EQ(row.size(), 2u);  // the trailing delimiter adds no field here
  }
  EXPECT_EQ(read, rows);
  // Saving does not create a missing folder; it returns false.
  EXPECT_FALSE(SaveExportText(folder.filePath("missing/out.csv").toStdString(), "x"));
}

TEST(ExportLines, DelimitersFileNamesAndColumnLetters) {
  EXPECT_EQ(ExportDelimiter(TDelimiterChoice::kTab, ""), '\t');
  EXPECT_EQ(ExportDelimiter(TDelimiterChoice::kComma, ""), ',');
  EXPECT_EQ(ExportDelimiter(TDelimiterChoice::kSemicolon, ""), ';');
  EXPECT_EQ(ExportDelimiter(TDelimiterChoice::kSpace, ""), ' ');
  EXPECT_EQ(ExportDelimiter(TDelimiterChoice::kNone, ""), ' ');
  EXPECT_EQ(ExportDelimiter(TDelimiterChoice::kOther, "|x"), '|');
  EXPECT_EQ(ExportDelimiter(TDelimiterChoice::kOther, ""), ' ');
  EXPECT_EQ(ExportFileName("results.txt", 0), "results.txt.txt");
  EXPECT_EQ(ExportFileName("results", 1), "results.csv");
  EXPECT_EQ(ExportTargetOf(1), TExportTarget::kCsvFile);
  // Letters count without a zero digit: 26 one-letter names take 0 to 25, 676 two-letter names 26
  // to 701, so 702 starts at "AAA".
  for (const auto& [n, letters] : std::vector<std::pair<int, std::string>>{
           {0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}, {18277, "ZZZ"}})
    EXPECT_EQ(ExcelColumnLetters(n), letters) << n;
}

}  // namespace
}  // namespace ondo
