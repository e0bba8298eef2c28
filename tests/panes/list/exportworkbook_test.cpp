/*
 * Checks the workbook writer and its conversion of display dates to serial numbers. The written
 * file is unpacked by the external unzip program, and the XML of single members is searched for
 * literal text, so the order of attributes in a cell matters to these tests.
 */
#include "panes/list/exportworkbook.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "store/fieldformat.h"

namespace ondo {
namespace {

// One member of the workbook (a zip archive) as text.
std::string Member(const std::string& workbook, const char* member) {
  QProcess unzip;
  unzip.start("unzip", {"-p", QString::fromStdString(workbook), member});
  unzip.waitForFinished(60000);
  return unzip.readAllStandardOutput().toStdString();
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  // Moves on by one character, so overlapping matches count too.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Serials count days from 1899-12-30, which makes 1900-01-01 day 2. The time is a fraction of the
// day: 6:00 PM is 18 / 24 = 0.75. Text with an unreadable time fails as a whole.
TEST(ExportWorkbook, DateSerialsOfTheDisplayTexts) {
  double serial = 0;
  ASSERT_TRUE(WorkbookDateSerial("1900-01-01", serial));
  EXPECT_DOUBLE_EQ(serial, 2);
  ASSERT_TRUE(WorkbookDateSerial("2026-12-28 6:00 PM", serial));
  EXPECT_DOUBLE_EQ(serial, 46384.75);
  EXPECT_FALSE(WorkbookDateSerial("yesterday", serial));
  EXPECT_FALSE(WorkbookDateSerial("2026-12-28 later", serial));
  EXPECT_STREQ(WorkbookNumberFormat(kColumnDateTime), "m/d/yyyy h:mm");
  EXPECT_STREQ(WorkbookNumberFormat(kColumnText), "0");
  EXPECT_TRUE(WorkbookRightAligned(kColumnPercent));
  EXPECT_FALSE(WorkbookRightAligned(kColumnText));
}

TEST(ExportWorkbook, ABoldHeaderNumbersAndDatesAsCellsAndNoFormulas) {
  QTemporaryDir folder;
  const std::string path = folder.filePath("export.xlsx").toStdString();
  std::vector<std::vector<std::string>> rows{{"Name", "Size", "Modified"}};
  // With the heading this makes 65536 rows. "1,024" must lose its separator to become the number
  // 1024.
  for (int i = 0; i < 65535; ++i) rows.push_back({i == 0 ? "=1+1" : "file" + std::to_string(i), "1,024", "2026-12-28 6:00 PM"});
  ASSERT_TRUE(WriteExportWorkbook(path, rows, {kColumnText, kColumnNumber, kColumnDateTime}));
  const std::string sheet = Member(path, "xl/worksheets/sheet1.xml");
  EXPECT_EQ(Occurrences(sheet, "<row "), 65536u);
  EXPECT_EQ(Occurrences(sheet, "<f>"), 0u);
  EXPECT_NE(sheet.find("<c r=\"B2\" s=\"3\"><v>1024</v></c>"), std::string::npos);
  EXPECT_NE(sheet.find("<c r=\"C2\" s=\"4\"><v>46384.75</v></c>"), std::string::npos);
  const std::string styles = Member(path, "xl/styles.xml");
  EXPECT_NE(styles.find("formatCode=\"m/d/yyyy h:mm\""), std::string::npos);
  EXPECT_NE(styles.find("<b/>"), std::string::npos);
  // The formula-like text is kept as a shared string, without an apostrophe.
  EXPECT_NE(Member(path, "xl/sharedStrings.xml").find("<t>=1+1</t>"), std::string::npos);
  EXPECT_FALSE(WriteExportWorkbook(folder.filePath("missing/x.xlsx").toStdString(), rows, {}));
}

}  // namespace
}  // namespace ondo
