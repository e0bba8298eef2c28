#include "scanning/tabs/tabdatascanner.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "core/mainwindowhandlers.h"
#include "core/startmodes.h"
#include "scanning/scannermanager.h"
#include "scanning/tabs/usertabs.h"
#include "store/tabs/buffereddatasocket.h"
#include "store/tabs/genericdatabase.h"
#include "store/tabs/tabdefinition.h"
#include "store/tabs/tabtable.h"
#include "tests/scanning/scripteddatabase.h"
#include "tests/store/recordinghost.h"
#include "tests/support/loopback_source.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

// A user tab over the real index library, its scanner made on the scanner
// thread, and a desktop main window that handles the tab messages.
class TabDataScannerTest : public ScannerTest {
 protected:
  void SetUp() override {
    ScannerTest::SetUp();
    SetStateIni(&ini);
    StartValues().savedSearchesFolder = platform::JoinPath(dataFolder, "saved searches");
    SetUserTabHost(&host);
    SetDesktopMainWindow(window.Handle());
    InstallUserTabs();
  }
  void TearDown() override {
    ClearTabTable(0);
    OnScanner([] { DestroyTabDataScanner(1001); });
    FreeTabDatabases();
    for (uint32_t message : {WM_GENERIC_LOAD_BEGIN, WM_GENERIC_LOAD_END, WM_RELOAD_TAB_SEARCH, WM_TABDATA_OPEN,
                             WM_TABDATA_SAVE_POSITION, WM_TABDATA_CONTINUE})
      SetMainWindowHandler(message, {});
    SetTabDataStarter({});
    SetTabTableHooks({});
    SetDesktopMainWindow(0);
    SetUserTabHost(nullptr);
    StartValues().savedSearchesFolder.clear();
    ScannerTest::TearDown();
  }

  static void Pump() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  // A table tab (or, with a companion, a socket tab) over the file; its
  // index loaded and its scanner made.
  TabInfoPtr Tab(const std::string& file) {
    TabInfoPtr tab = AddUserTab(file, 0, nullptr);
    OnScanner([] { SyncVarConduitToScanner(); });
    TDatabase* database = FindDatabase(tab->DatabaseId);
    WaitForDatabaseLoad(database, IndexCore());
    database->Load();
    Pump();
    return tab;
  }
  TScannerBase* Scanner() { return TScannerManager::Instance()->FindScanner(1001, kGenericScannerClient); }
  // One scan from its start until it completes (or `steps` steps).
  void Scan(int steps = 10000, const std::function<void()>& between = {}) {
    TScannerBase* scanner = Scanner();
    ASSERT_NE(scanner, nullptr);
    OnScanner([&] { scanner->StartScan(); });
    Pump();
    for (int i = 0; i < steps && scanner->GetState().GetState() == kScanScanning; ++i) {
      OnScanner([&] {
        bool idle = false;
        scanner->Step(FindDatabase(1001), idle);
      });
      Pump();
      if (between) between();
    }
  }
  // The window's open of the source, asked as the scanner asks it.
  static void Open(TTabData& data, const TTabInfo& tab) {
    {
      std::lock_guard guard(data.Lock);
      data.OpenRequested = true;
    }
    OpenDataSource(data, tab);
  }
  int32_t Items() { return FindDatabase(1001)->ItemCount(); }
  std::vector<std::string> Column(int32_t field) {
    TDatabase* database = FindDatabase(1001);
    std::vector<std::string> values;
    std::shared_ptr<IItemResults> all = database->FindByField(2, "", -1);
    std::shared_ptr<IItemList> list = all ? all->Sort(nullptr) : nullptr;
    for (int32_t i = 0; list && i < list->Count(); ++i) values.push_back(database->GetFieldText(field, list->ItemAt(i)));
    std::sort(values.begin(), values.end());
    return values;
  }
  std::string Scan(const char* key) { return ini.ReadString("Tab1001Scan", key, "<none>"); }
  static std::string Rows(int from, int to) {
    std::string text;
    for (int i = from; i < to; ++i) text += "r" + std::to_string(i) + "\t" + std::to_string(i * 7) + "\n";
    return text;
  }

  TAdminIni ini{platform::JoinPath(TestRoot(), "state.ini")};
  TRecordingHost host;
  platform::MessageWindow window{[](platform::Msg& msg) { return DispatchMainWindowMessage(msg); }};
};

TEST_F(TabDataScannerTest, AFileTabIsReadOnceAndThenFromWhereItStopped) {
  const std::string file = WriteTestFile("rows.txt", "Name\tCount\n" + Rows(0, 300));
  const TabInfoPtr tab = Tab(file);
  ASSERT_NE(Scanner(), nullptr) << "made on the scanner thread";
  Scan();
  EXPECT_EQ(Scanner()->GetState().GetState(), kScanComplete);
  EXPECT_EQ(Items(), 300);
  const std::string size = std::to_string(fs::file_size(file));
  EXPECT_EQ(Scan("byte"), size);
  EXPECT_EQ(Scan("lastGoodByte"), size);
  EXPECT_NE(Scan("year"), "<none>");
  EXPECT_FALSE(tab->TabData->ScanTimers[0]->isActive()) << "the open switched it off";

  // Rows appended are read by the next scan, and only they.
  std::ofstream(file, std::ios::app) << Rows(300, 310);
  Scan();
  EXPECT_EQ(Items(), 310);
  EXPECT_EQ(Scan("byte"), std::to_string(fs::file_size(file)));

  // A file written anew, shorter than the position, is read again once.
  WriteTestFile("rows.txt", "Name\tCount\n" + Rows(0, 5));
  Scan();  // finds it shorter: reset, and a new scan reads it from the start
  for (int i = 0; i < 5 && Scanner()->GetState().GetState() != kScanScanning; ++i) OnScanner(SyncVarConduitToScanner);
  Scan();
  EXPECT_EQ(Column(0), (std::vector<std::string>{"r0", "r1", "r2", "r3", "r4"}));
  EXPECT_EQ(Scan("byte"), std::to_string(fs::file_size(file)));
}

// The start-up's reload of a tab can erase its index while a pass waits for
// its open: the window opens the file before it stores the zero positions,
// and the pass still reads the file from its start.
TEST_F(TabDataScannerTest, AResetWhileThePassWaitsForItsOpenReadsTheFileFromItsStart) {
  const std::string file = WriteTestFile("rows.txt", "Name\tCount\n" + Rows(0, 300));
  Tab(file);
  Scan();
  ASSERT_EQ(Items(), 300);
  std::ofstream(file, std::ios::app) << Rows(300, 310);
  TScannerBase* scanner = Scanner();
  OnScanner([&] {
    scanner->StartScan();
    ResetTabDataById(1001, true);
  });
  EXPECT_EQ(Scan("byte"), std::to_string(fs::file_size(file) - Rows(300, 310).size())) << "not stored yet";
  Scan();
  EXPECT_EQ(scanner->GetState().GetState(), kScanComplete);
  EXPECT_EQ(Items(), 310);
  EXPECT_EQ(Scan("byte"), std::to_string(fs::file_size(file)));
}

// An open that reaches the window after its pass stopped opens nothing and
// leaves the scan timer (started again by then) running.
TEST_F(TabDataScannerTest, AnOpenArrivingAfterItsPassStoppedOpensNothing) {
  const TabInfoPtr tab = Tab(WriteTestFile("rows.txt", "Name\tCount\n" + Rows(0, 3)));
  TScannerBase* scanner = Scanner();
  OnScanner([&] {
    scanner->StartScan();
    scanner->CompleteScan();
  });
  QTimer& timer = *tab->TabData->ScanTimers[0];
  timer.start();
  Pump();
  EXPECT_EQ(tab->TabData->Source, nullptr);
  EXPECT_TRUE(timer.isActive());
}

TEST_F(TabDataScannerTest, ACaptionOnlyFileCompletesWithItsSizeAsPositions) {
  const std::string file = WriteTestFile("captions.txt", "Name\tCount\n");
  Tab(file);
  Scan(5);
  EXPECT_EQ(Scanner()->GetState().GetState(), kScanComplete);
  EXPECT_EQ(Items(), 0);
  EXPECT_EQ(Scan("byte"), std::to_string(fs::file_size(file)));
  EXPECT_EQ(Scan("lastGoodByte"), std::to_string(fs::file_size(file)));
}

TEST_F(TabDataScannerTest, AHeldRowIsRetriedBeforeAnyLaterRow) {
  const std::string file = WriteTestFile("held.txt", "Name\tCount\n" + Rows(0, 3));
  const TabInfoPtr tab = Tab(file);
  // The tab's database over a library that refuses writers when told.
  TDatabase* real = FindDatabase(1001);
  UnregisterDatabase(real);
  ComPtr<ScriptedCore> core(new ScriptedCore(IndexCore()));
  ComPtr<IOndoDatabase> library;
  ASSERT_FALSE(platform::Failed(
      IndexCore()->CreateDatabase(1001, "held", "held", 0, dataFolder, "", library.ReleaseAndGetAddressOf())));
  auto* script = new ScriptedLibrary(library.Get());
  ScriptedDatabase scripted(core.Get(), script);
  DefineColumnsFromSettings(&scripted, *tab);
  ASSERT_TRUE(scripted.Load());

  TTabData& data = *tab->TabData;
  Open(data, *tab);
  bool idle = false;
  OnScanner([&] { ScanStep(data, *Scanner(), idle); });
  EXPECT_EQ(scripted.ItemCount(), 3) << "all taken while writers come";

  // Again from the start, with no writer: r0 is held, nothing after it is read.
  CloseDataSource(data);
  Pump();
  ini.WriteString("Tab1001Scan", "byte", "0");
  Open(data, *tab);
  script->refuseWriter = true;
  for (int i = 0; i < 3; ++i) OnScanner([&] { ScanStep(data, *Scanner(), idle); });
  EXPECT_EQ(data.PendingOperation, kPendingInsert);
  EXPECT_EQ(data.RowValues[0], "r0");
  const int64_t after = data.Source->GetPosition();
  // Closed while held: the position stays before the held row.
  CloseDataSource(data);
  Pump();
  EXPECT_EQ(Scan("byte"), std::to_string(std::string("Name\tCount\n").size()));
  Open(data, *tab);
  OnScanner([&] { ScanStep(data, *Scanner(), idle); });
  EXPECT_EQ(data.PendingOperation, kPendingInsert);
  EXPECT_EQ(data.Source->GetPosition(), after) << "no later row read";
  script->refuseWriter = false;
  OnScanner([&] { ScanStep(data, *Scanner(), idle); });
  EXPECT_EQ(data.PendingOperation, kReadNextRow);
  EXPECT_EQ(scripted.ItemCount(), 4) << "the held row taken at its retry";
  CloseDataSource(data);
  UnregisterDatabase(&scripted);
}

TEST_F(TabDataScannerTest, ASocketTabInsertsUpdatesAndDeletesByItsUniqueField) {
  LoopbackSource source;
  const std::string file = WriteTestFile("feed.txt", "Id\tName\n");
  WriteTestFile("feed.txt.ini", "[INet]\nUniqueField=0\nDBLocation=127.0.0.1\nDBPort=" +
                                    std::to_string(source.Port()) + "\n");
  const TabInfoPtr tab = Tab(file);
  ASSERT_EQ(tab->Kind, kSocketTab);
  ini.WriteString("Tab1001Scan", "byte", "17");
  ini.WriteString("Tab1001Scan", "lastId", "4");
  const int64_t counter = FindDatabase(1001)->LastAddedItem() + 1;
  bool accepted = false;
  std::string request;
  bool sent = false;
  Scan(400, [&] {
    if (!accepted) {
      accepted = source.Pending() && source.Accept({});
      return;
    }
    if (request.size() < 8) request += source.Read(1, {}, 20);
    if (request.size() >= 8 && !sent) {
      sent = true;
      source.Send(
          "expect\t120\n"
          "insert\t20\tid\t1\tname\tOne\n"
          "insert\t21\tid\t2\tname\tTwo\n"
          "OK: noted\n"
          "update\t22\tid\t2\tname\tTwo again\n"
          "update\t23\tid\t3\tname\tThree\n"
          "delete\t24\tid\t1\n"
          "delete\t25\tid\t99\n"
          "wait\n");
    }
  });
  EXPECT_EQ(request, "2\t17\t4\t\n");
  EXPECT_EQ(Scanner()->GetState().GetState(), kScanComplete) << "caught up at \"wait\"";
  EXPECT_EQ(Column(1), (std::vector<std::string>{"Three", "Two again"}));
  EXPECT_EQ(Scan("byte"), "25");
  EXPECT_EQ(Scan("lastId"), "99");
  EXPECT_EQ(Scanner()->GetProgress().GetTotal(), static_cast<uint64_t>(120 + counter));
  EXPECT_TRUE(tab->TabData->ScanTimers[0]->isActive()) << "switched on again to poll";
}

// An unknown verb (its control bytes made harmless), an over-long line and a
// connection the source closes are written to the tab's own scan log, with
// the usage log off.
TEST_F(TabDataScannerTest, ASocketSourcesDiagnosticsGoToTheTabsScanLog) {
  LoopbackSource source;
  const std::string file = WriteTestFile("feed.txt", "Id\tName\n");
  WriteTestFile("feed.txt.ini", "[INet]\nUniqueField=0\nDBLocation=127.0.0.1\nDBPort=" +
                                    std::to_string(source.Port()) + "\n");
  Tab(file);
  int phase = 0;
  std::string request;
  Scan(400, [&] {
    if (phase == 0 || phase == 2) {
      if (source.Pending() && source.Accept({})) ++phase;
      if (phase == 3) source.Hangup();
    } else if (phase == 1) {
      request += source.Read(1, {}, 20);
      if (request.size() < 7) return;  // "2\t0\t0\t\n"
      source.Send("frob\x1b[2Jnicate\t20\tid\t1\tname\tOne\n" +
                  std::string(TBufferedDataSocket::kMaxLineLength + 40000, 'x'));
      phase = 2;
    }
  });
  EXPECT_EQ(phase, 3);
  const std::string log = ReadAll(platform::JoinPath(dataFolder, TabScanLogKind(1001) + "scan.log"));
  const std::string prefix = "Data source 127.0.0.1:" + std::to_string(source.Port()) + ": ";
  for (const std::string& line :
       {prefix + "unknown verb \"frob?[2Jnicate\"; the line is taken with the state before",  // no escape codes
        prefix + "a line longer than " + std::to_string(TBufferedDataSocket::kMaxLineLength) +
            " characters; connection dropped, next attempt in 0 seconds",
        prefix + "the connection failed or was closed by the source; connection dropped, next attempt in"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  EXPECT_EQ(UsageLogText(dataFolder).find("Data source"), std::string::npos);
}

TEST_F(TabDataScannerTest, ASocketTabThatCannotConnectSaysWhenItTriesAgain) {
  const std::string file = WriteTestFile("feed.txt", "Id\tName\n");
  WriteTestFile("feed.txt.ini", "[INet]\nDBLocation=127.0.0.1\nDBPort=" +
                                    std::to_string(LoopbackSource::RefusedPort()) + "\n");
  Tab(file);
  Scan(200, [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
  EXPECT_EQ(Scanner()->GetState().GetState(), kScanScanning);
  const std::string status = Scanner()->GetState().GetStatusText();
  EXPECT_TRUE(status.ends_with("Connecting; next attempt in 10 seconds")) << status;
}

}  // namespace
}  // namespace ondo::test
