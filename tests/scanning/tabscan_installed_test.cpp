// The installed program scans a table tab's data file: all of it at the
// first start, the rows appended at the next, and a file written anew
// (shorter) once more from its start.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/settings/adminini.h"
#include "core/processstate.h"
#include "platform/folders.h"
#include "platform/winbus.h"
#include "scanning/tabs/tabdatascanner.h"
#include "scanning/tabs/usertabs.h"
#include "store/database.h"
#include "store/indexbinding.h"
#include "store/tabs/tabtable.h"
#include "tests/support/installed_tables.h"
#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

std::string Rows(int from, int to) {
  std::string text;
  for (int i = from; i < to; ++i)
    text += "item " + std::to_string(i) + "\t" + std::to_string(i % 1000) + "\tnote " + std::to_string(i) + "\n";
  return text;
}

class TabScanInstalledTest : public InstalledProgramTest {
 protected:
  std::string IniPath() const { return platform::JoinPath(DataFolder(), "state.ini"); }

  // Starts the program, waits until the tab's saved position is `size`, closes it.
  void RunUntilScanned(int64_t size) {
    QProcess program;
    ASSERT_TRUE(Launch(program));
    platform::HWND window = 0;
    const std::string wanted = "\nbyte=" + std::to_string(size) + "\n";
    bool scanned = false;
    for (int i = 0; i < 2400 && !scanned; ++i) {
      if (!window) window = platform::FindWindow("TDesktopMainForm", "");
      const std::string text = ReadAll(IniPath());
      const size_t section = text.find("[Tab1001Scan]");
      scanned = section != std::string::npos && text.find(wanted, section) != std::string::npos;
      if (!scanned) QThread::msleep(50);
    }
    const std::string text = ReadAll(IniPath());
    const size_t section = text.find("[Tab1001Scan]");
    EXPECT_TRUE(scanned) << (section == std::string::npos ? text : text.substr(section, 200)) << "\n"
                         << ReadAll(platform::JoinPath(DataFolder(), "usage.log"));
    CloseWindow(program, window);
  }

  // The rows in the tab's index, read as the program reads them.
  std::vector<std::string> IndexedColumn(int32_t field) {
    std::vector<std::string> values;
    WithInstalledTables(
        [&] {
          if (TDatabase* database = LoadedDatabase(1001)) {
            std::shared_ptr<IItemResults> all = database->FindByField(2, "", -1);
            std::shared_ptr<IItemList> list = all ? all->Sort(nullptr) : nullptr;
            for (int32_t i = 0; list && i < list->Count(); ++i)
              values.push_back(database->GetFieldText(field, list->ItemAt(i)));
          }
        },
        InstallUserTabs);
    std::sort(values.begin(), values.end());
    return values;
  }

};

TEST_F(TabScanInstalledTest, ATableTabIsIndexedWholeThenAppendedRowsThenAShorterFileAgain) {
  const std::string data = platform::JoinPath(TestRoot(), "stock.txt");
  const int rows = std::getenv("ONDO_TABSCAN_ROWS") ? std::atoi(std::getenv("ONDO_TABSCAN_ROWS")) : 20000;
  std::ofstream(data) << "Item\tCount\tNote\n" << Rows(0, rows);
  QProcess probe;  // defines the tab as the table-tab dialog would
  probe.setProcessEnvironment(env_);
  probe.start(QString::fromStdString(HelperPath("usertab_probe")),
              {QString::fromStdString(DataFolder()), QString::fromStdString(data)});
  ASSERT_TRUE(probe.waitForFinished(60000));
  ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
  // The file source indexes nothing here, so the tab's scanner gets its turn at once.
  std::ofstream(IniPath(), std::ios::app) << "\n[LocalFilesIndexingOptions]\n000000.Name=/\n000000.State=1\n";

  RunUntilScanned(static_cast<int64_t>(fs::file_size(data)));
  const std::string text = ReadAll(IniPath());
  EXPECT_NE(text.find("lastGoodByte=" + std::to_string(fs::file_size(data))), std::string::npos) << text;
  EXPECT_EQ(IndexedColumn(0).size(), static_cast<size_t>(rows));

  std::ofstream(data, std::ios::app) << Rows(rows, rows + 50);
  RunUntilScanned(static_cast<int64_t>(fs::file_size(data)));
  EXPECT_EQ(IndexedColumn(0).size(), static_cast<size_t>(rows + 50));

  std::ofstream(data) << "Item\tCount\tNote\n" << Rows(0, 3);
  RunUntilScanned(static_cast<int64_t>(fs::file_size(data)));
  EXPECT_EQ(IndexedColumn(0), (std::vector<std::string>{"item 0", "item 1", "item 2"}));
}

}  // namespace
}  // namespace ondo::test
