/*
 * Runs the export form over numbered items and compares the files it writes byte for byte. The
 * form pulls its cells from an export source built by the fixture, while a chooser callback
 * replaces the save dialog and supplies the file name and filter index. Filter 0 gives a text file
 * and filter 1 a CSV file. The Excel path is checked by swapping the global program starter for
 * one that records launches, so no program is run.
 */
#include "panes/list/exportform.h"

#include <QDir>
#include <QFile>
#include <fstream>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "core/shell.h"
#include "tests/panes_widgets/widget_fixture.h"
#include "tests/support/numbered_items.h"

namespace ondo {
namespace {

using test::NumberedItems;

class ExportFormTest : public test::DialogTest {
 protected:
  // The source keeps a bare pointer to the items, so they must outlive the form. Size is the
  // column flagged as not visible, and the last number of an entry sets the visible order: Path
  // with 0 comes before Name with 1.
  TExportSource Source(IExportItems& items) {
    TExportSource source;
    source.items = &items;
    source.columns = {{"Name", 0, true, 0, 1}, {"Size", 1, false, 0, 2}, {"Path", 0, true, 0, 0}};
    // Item 1 gets a name that a spreadsheet would take for a formula, which shows how the filters
    // differ in handling it.
    source.fieldText = [](int32_t item, int column) {
      return column == 0 ? (item == 1 ? "=1+1" : "n" + std::to_string(item)) : "c" + std::to_string(column);
    };
    return source;
  }
  // The file is opened without text translation, so carriage returns survive for the comparisons.
  // A file that cannot be opened reads as an empty string.
  static std::string Read(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
  }
  static int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }
};

TEST_F(ExportFormTest, NumberToExportWithCommaToTheCsvFilter) {
  NumberedItems items(3, 1);
  TExportXlsForm form(0, Source(items));
  ShowAndWait(form);
  EXPECT_FALSE(form.ExportXLSButton->isEnabled());
  EXPECT_TRUE(form.AllColumnsRadioButton->isChecked());
  EXPECT_TRUE(form.AllRadioButton->isChecked());
  EXPECT_TRUE(form.TabRadioButton->isChecked());
  // Ten rows are asked for but three exist, so the export ends with the items: one heading line
  // and three rows.
  form.RowCountEdit->setText("10");
  form.CountRadioButton->setChecked(true);
  form.CommaRadioButton->setChecked(true);
  ScreenPicture("export");
  const std::string base = UseDataFolder() + "/results";
  form.SetSaveChooser([&base] { return std::pair{base, 1}; });
  form.SaveCSVButton->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  const std::string text = Read(base + ".csv");
  EXPECT_EQ(Lines(text), 4);
  // The CSV filter writes a UTF-8 byte order mark, ends lines with a trailing delimiter, and puts
  // an apostrophe before the formula.
  EXPECT_EQ(text, "\xEF\xBB\xBFName,Size,Path,\r\n'=1+1,c1,c2,\r\nn2,c1,c2,\r\nn3,c1,c2,\r\n");
}

TEST_F(ExportFormTest, VisibleOnlyToTheTextFilterKeepsFormulasAndAppendsTxt) {
  NumberedItems items(2, 1);
  TExportXlsForm form(0, Source(items));
  form.VisibleRadioButton->setChecked(true);
  form.OtherRadioButton->setChecked(true);
  form.OtherDelimiterEdit->setText("|");
  const std::string name = UseDataFolder() + "/results.txt";
  form.SetSaveChooser([&name] { return std::pair{name, 0}; });
  form.SaveCSVButtonClick();
  // The extension is added even to a name that already has it, giving results.txt.txt. This filter
  // writes no byte order mark and leaves the formula as it is.
  EXPECT_EQ(Read(name + ".txt"), "Path|Name|\r\nc2|=1+1|\r\nc2|n2|\r\n");
}

TEST_F(ExportFormTest, CancelKeepsTheRowsWrittenSoFarAndAllStopsAt65535) {
  NumberedItems many(70000, 1);
  TExportXlsForm form(0, Source(many));
  const std::string base = UseDataFolder() + "/all";
  form.SetSaveChooser([&base] { return std::pair{base, 0}; });
  form.SaveCSVButtonClick();
  // 65535 rows and the heading line make 65536 lines, although 70000 items are offered.
  EXPECT_EQ(Lines(Read(base + ".txt")), 65536);

  TExportXlsForm cancelled(0, Source(many));
  cancelled.SetSaveChooser([&base] { return std::pair{base + "-cut", 0}; });
  cancelled.SetProgressProbe([&cancelled](int written) {
    if (written == 250) cancelled.CancelButton->click();
  });
  cancelled.SaveCSVButtonClick();
  // Cancel is clicked at row 250 and takes effect at 300, so the file holds 300 rows and the
  // heading.
  EXPECT_EQ(Lines(Read(base + "-cut.txt")), 301);  // noticed at the next hundred
  EXPECT_TRUE(cancelled.SaveCSVButton->isEnabled());
}

TEST_F(ExportFormTest, ACancelledSaveDialogWritesNothing) {
  NumberedItems items(2, 1);
  TExportXlsForm form(0, Source(items));
  form.SetSaveChooser([] { return std::pair{std::string(), 0}; });
  form.SaveCSVButtonClick();
  // The form stays open and usable, with its result untouched.
  EXPECT_EQ(form.result(), 0);
  EXPECT_TRUE(form.SaveCSVButton->isEnabled());
  EXPECT_TRUE(form.RowCountEdit->isEnabled());
}

TEST_F(ExportFormTest, ExportToExcelWritesAWorkbookAndOpensItWithTheDesktopsProgram) {
  NumberedItems items(3, 1);
  // The probe is replaced before the form is built, because the button's state is checked straight
  // after construction.
  SetWorkbookProgramProbe([] { return false; });
  {
    TExportXlsForm without(0, Source(items));
    EXPECT_FALSE(without.ExportXLSButton->isEnabled());
  }
  SetWorkbookProgramProbe({});
  const std::string data = std::getenv("XDG_DATA_HOME");
  const std::string config = std::getenv("XDG_CONFIG_HOME");
  QDir().mkpath(QString::fromStdString(data + "/applications"));
  QDir().mkpath(QString::fromStdString(config));
  // The streams are temporaries that close at the end of their statements, so both files are
  // complete before the form looks for a program.
  std::ofstream(data + "/applications/sheets.desktop") << "[Desktop Entry]\nType=Application\nName=Sheets\nExec=sheets %f\n";
  std::ofstream(config + "/mimeapps.list")
      << "[Default Applications]\napplication/vnd.openxmlformats-officedocument.spreadsheetml.sheet=sheets.desktop\n";
  std::vector<ProgramLaunch> launches;
  const ProgramStarter previous = SetProgramStarter([&launches](const ProgramLaunch& launch) {
    launches.push_back(launch);
    return true;
  });
  TExportXlsForm form(0, Source(items));
  ASSERT_TRUE(form.ExportXLSButton->isEnabled());
  form.ExportXLSButton->click();
  SetProgramStarter(previous);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_TRUE(messages.empty());
  ASSERT_EQ(launches.size(), 1u);
  ASSERT_FALSE(launches[0].arguments.empty());
  // The entry's Exec line ends in %f, so the file path is the last argument.
  const std::string path = launches[0].arguments.back();
  EXPECT_TRUE(path.ends_with(".xlsx")) << path;
  EXPECT_TRUE(QFile::exists(QString::fromStdString(path)));
}

}  // namespace
}  // namespace ondo
