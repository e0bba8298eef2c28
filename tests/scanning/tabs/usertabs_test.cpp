/*
 * Drives user tabs through their whole life: added from a table file or a server search, stored in
 * the settings, rebuilt after a restart, loaded, reset and removed. The fixture plugs in a
 * recording host and recording scanner services, so a test can compare the calls made with the
 * settings, registry and files left behind. Work for the scanner thread waits in the var conduit
 * until a test calls ScannerPass, and posted window messages wait until processEvents, so each
 * test decides when either takes effect. The closing test runs a helper process instead and reads
 * the keys it prints.
 */
#include "scanning/tabs/usertabs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>
#include <filesystem>

#include "core/mainwindowhandlers.h"
#include "core/startmodes.h"
#include "core/text/textfiles.h"
#include "core/logs/usagelog.h"
#include "platform/folders.h"
#include "scanning/tabs/tabdatascanner.h"
#include "scanning/threadroles.h"
#include "scanning/varconduit.h"
#include "store/datafolder.h"
#include "store/tabs/genericdatabase.h"
#include "store/scannerlinks.h"
#include "store/tabs/tabdata.h"
#include "tests/scanning/scanning_fixture.h"
#include "tests/store/recordinghost.h"
#include "tests/store/tabtable_test_util.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

// Scanner services that know the scanner thread and record shutdowns.
struct TestScannerServices : TScannerServices {
  int32_t ScannerCount(int32_t) override { return 0; }
  TScanner* FindScanner(int32_t, int32_t) override { return nullptr; }
  bool AnyOtherScannerScanningOrPaused(TScanner*, int32_t) override { return false; }
  // EXPECT_TRUE does not stop the function, so a call from the wrong thread fails the test and its
  // ID is still recorded.
  void ShutdownScanners(int32_t id) override {
    EXPECT_TRUE(ondo::OnScannerThread());
    shutdowns.push_back(id);
  }
  bool OnScannerThread() override { return ondo::OnScannerThread(); }
  // The work does not run here. It stays queued until the conduit is synced on the scanner side,
  // which lets a test check the state before and after.
  void QueueToScannerThread(std::function<void()> work) override {
    GetScannerVarConduit(true)->QueueScannerThreadEvent(TScannerThreadEvent(std::move(work)));
  }
  std::vector<int32_t> shutdowns;
};

// The host and the services are registered as raw pointers to members of this fixture, so TearDown
// has to unregister them before the fixture is destroyed.
class UserTabsTest : public TabTableTest {
 protected:
  void SetUp() override {
    TabTableTest::SetUp();
    // The thread that runs the test plays the main thread. TearDown puts back a default id, which
    // stands for no thread.
    SetMainThreadId(std::this_thread::get_id());
    SetScanningLinks({});
    CreateVarConduits();
    SetUserTabHost(&host_);
    SetScannerServices(&scanners_);
    saved_ = platform::JoinPath(TestRoot(), "saved searches");
    StartValues().savedSearchesFolder = saved_;
    // The removal test reads usage.log from this folder, and the index files of the tabs are
    // looked for here too.
    fs::create_directories(StoreDataFolder());
    UsageLogContext context;
    context.dataFolder = [] { return StoreDataFolder(); };
    SetUsageLogContext(context);
    InstallUserTabs();
  }
  void TearDown() override {
    // An empty handler replaces the one registered for each message, so none is left for a later
    // test in the same process.
    for (uint32_t message : {WM_GENERIC_LOAD_BEGIN, WM_GENERIC_LOAD_END, WM_RELOAD_TAB_SEARCH, WM_TABDATA_OPEN,
                             WM_TABDATA_SAVE_POSITION, WM_TABDATA_CONTINUE})
      SetMainWindowHandler(message, {});
    SetTabDataStarter({});
    SetDesktopMainWindow(0);
    // The base class cleans up while the host and scanner services are still registered; they are
    // detached only afterwards.
    TabTableTest::TearDown();
    SetScannerServices(nullptr);
    SetUserTabHost(nullptr);
    StartValues().savedSearchesFolder.clear();
    ResetUsageLogState();
    SetUsageLogContext({});
    SetMainThreadId(std::thread::id());
  }

  // Writes a header line and one data row and creates the parent folder first, so names such as
  // "d/sales.table" work. The row has three fields even when the captions name only two.
  std::string Table(const std::string& name, const std::string& captions = "Item\tCount\tWhen") {
    fs::create_directories(fs::path(TestPath(name)).parent_path());
    return WriteTestFile(name, captions + "\nTea\t12\t2004-01-02 10:00\n");
  }
  std::string Text(const std::string& key) { return ini_.ReadString("Tabs", key, "<none>"); }
  static void ScannerPass() { RunAsScannerThread(SyncVarConduitToScanner); }

  TRecordingHost host_;
  TestScannerServices scanners_;
  std::string saved_;
};

TEST_F(UserTabsTest, AddedTabsAreDefinedStoredAndBuiltAgainAtTheNextStart) {
  const std::string sales = Table("data/sales.table");
  const TabInfoPtr tab = AddUserTab(sales, 0, nullptr);
  EXPECT_EQ(tab->TabId, 1001);
  // The tab and its database share one ID, which is why the same number is used for LookupTabInfo
  // and FindDatabase.
  EXPECT_EQ(tab->DatabaseId, 1001);
  EXPECT_EQ(tab->Name, "Sales");
  // Settings keys count from 0 while IDs start at 1001, so the first tab is Tab0 with ID 1001.
  EXPECT_EQ(tab->IniKey, "Tab0");
  EXPECT_EQ(tab->TabButtonId, -1);  // no header form
  // Holds the last ID given out, not the number of tabs: it is 1001 while NumTabs is 1.
  EXPECT_EQ(ini_.ReadInteger("General", "TabIDCount", 0), 1001);
  EXPECT_EQ(Text("NumTabs"), "1");
  EXPECT_EQ(Text("Tab0File"), sales);
  EXPECT_EQ(Text("Tab0ID"), "1001");
  // Column keys count from 0 as well, so Column2 is the third caption.
  EXPECT_EQ(Text("Tab0Column2Name"), "When");
  EXPECT_EQ(TabInfoAt(0, TabTableLength(0) - 1), tab);
  const std::string own = platform::JoinPath(saved_, "Sales.Ondo");
  // The whole list is compared, so the order counts too: the panel exists before the tab is made
  // current, and the search is saved before its node is added.
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"[0] CreateTabPanel 1001", "[0] ClearSearchSelection",
                                                   "[0] MakeTabCurrent 1001", "[0] SaveCurrentSearch " + own,
                                                   "[0] AddSearchNode " + own}));

  // With both forms reported present, adding a tab also builds header panels, looks for a toolbar
  // and assigns a button ID.
  host_.headerForm = host_.mainForm = true;
  const TabInfoPtr notes = AddUserTab(Table("data/notes.txt", "Note\tBody"), 0, nullptr);
  EXPECT_EQ(notes->TabId, 1002);
  EXPECT_EQ(notes->IniKey, "Tab1");
  EXPECT_EQ(notes->TabButtonId, 1);
  EXPECT_TRUE(host_.Called("[0] BuildHeaderPanels 1002"));
  EXPECT_TRUE(host_.Called("[0] FindToolbar Generic Toolbar"));
  EXPECT_EQ(notes->Toolbar, nullptr);  // missing: the box was shown, the tab works without one
  EXPECT_EQ(Text("NumTabs"), "2");

  // The database file holds the tab's fields once the index loads.
  TDatabase* database = FindDatabase(1001);
  ASSERT_NE(database, nullptr);
  ASSERT_TRUE(database->Load());
  EXPECT_TRUE(fs::exists(platform::JoinPath(StoreDataFolder(), "ondoidx-1001.db")));
  const std::string fields = database->GetFieldList();
  // One line for each column index, then "cols"; three columns give 0, 1 and 2.
  EXPECT_EQ(fields, "0\n1\n2\ncols\n");

  // The program started again builds the same tabs from the settings.
  ClearTabTable(0);
  // With the table cleared and the databases freed, the lookups below can only find what
  // LoadTabTable built.
  FreeTabDatabases();
  Restart();
  LoadTabTable(0);
  const TabInfoPtr again = LookupTabInfo(0, 1001);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Name, "Sales");
  EXPECT_EQ(again->IniKey, "Tab0");
  ASSERT_EQ(again->ColumnCount(), 3);
  EXPECT_EQ(again->Columns[1].Caption, "Count");
  // The test never states column types. They come from the file, whose row has 12 under Count and
  // 2004-01-02 10:00 under When.
  EXPECT_EQ(again->Columns[1].Kind, kColumnNumber);
  EXPECT_EQ(again->Columns[2].Kind, kColumnDateTime);
  EXPECT_EQ(again->TabData->DataFile, sales);
  ASSERT_TRUE(LookupTabInfo(0, 1002));
  TDatabase* reopened = FindDatabase(1001);
  ASSERT_NE(reopened, nullptr);
  ASSERT_TRUE(reopened->Load());
  EXPECT_EQ(reopened->GetFieldList(), fields);
}

TEST_F(UserTabsTest, RemovingTheSecondOfThreeTabs) {
  std::vector<std::string> files;
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
    files.push_back(Table(name));
    AddUserTab(files.back(), 0, nullptr);
  }
  // Gives the tab a stored scan position, so the later check that its section is gone has
  // something to prove.
  ini_.WriteInteger("Tab1002Scan", "byte", 40);
  host_.calls.clear();
  RemoveUserTab(1002, 0);
  EXPECT_EQ(Text("NumTabs"), "2");
  EXPECT_EQ(Text("Tab0File"), files[0]);
  EXPECT_EQ(Text("Tab0ID"), "1001");
  // The keys close up after a removal: c.txt moves from Tab2 to Tab1 but keeps ID 1003, and the
  // old Tab2 keys are deleted.
  EXPECT_EQ(Text("Tab1File"), files[2]);
  EXPECT_EQ(Text("Tab1ID"), "1003");
  EXPECT_EQ(Text("Tab2ID"), "<none>");
  EXPECT_FALSE(ini_.SectionExists("Tab1002Scan"));
  EXPECT_EQ(LookupTabInfo(0, 1003)->IniKey, "Tab1");
  EXPECT_EQ(LookupTabInfo(0, 1002), nullptr);
  EXPECT_EQ(FindDatabase(1002), nullptr);  // gone from the registry at once
  EXPECT_EQ(host_.calls,
            (std::vector<std::string>{"[0] RemoveTabButton 1002", "RelayoutMainWindow", "[0] TabsChanged"}));

  // The database is erased and freed on the scanner thread.
  EXPECT_TRUE(scanners_.shutdowns.empty());
  ScannerPass();
  EXPECT_EQ(scanners_.shutdowns, (std::vector<int32_t>{1002}));
  std::string log;
  ReadWholeFile(platform::JoinPath(StoreDataFolder(), "usage.log"), log);
  EXPECT_NE(log.find("Erasing DB (1002,TableRemove)"), std::string::npos) << log;

  // Removing the current tab lets the header form choose another.
  ASSERT_TRUE(SetCurrentTabInfo(0, LookupTabInfo(0, 1003)));
  RemoveUserTab(1003, 0);
  EXPECT_TRUE(host_.Called("[0] SelectOtherTab"));
  EXPECT_EQ(Text("NumTabs"), "1");
  ScannerPass();
  EXPECT_EQ(scanners_.shutdowns, (std::vector<int32_t>{1002, 1003}));
  // Removing the same ID twice is an error, not a silent no-op.
  EXPECT_EQ(ErrorOf([] { RemoveUserTab(1003, 0); }), "FindTabInfo: Invalid tabid specified: 1003");
}

TEST_F(UserTabsTest, SavedSearchOfANewTableTab) {
  // "sales.table" beside "sales.ondo": the saved search is copied.
  const std::string sales = Table("d/sales.table");
  WriteTestFile("d/sales.ondo", "saved search");
  AddUserTab(sales, 0, nullptr);
  // A copied search keeps its own file name, "sales.ondo", whereas one saved from the screen is
  // named after the tab, as in "Sales.Ondo".
  const std::string copy = platform::JoinPath(saved_, "sales.ondo");
  EXPECT_EQ(ReadTestFile(copy), "saved search");
  EXPECT_TRUE(host_.Called("[0] AddSearchNode " + copy));
  EXPECT_FALSE(host_.Called("[0] SaveCurrentSearch"));

  // A folder named "x.tables" is no extension: the search on screen is saved.
  host_.calls.clear();
  const std::string inFolder = Table("x.tables/report.txt");
  // A decoy: replacing ".table" anywhere in the path would turn x.tables/report.txt into
  // x.ondos/report.txt and wrongly find this file.
  fs::create_directories(TestPath("x.ondos"));
  WriteTestFile("x.ondos/report.txt", "not a saved search");
  AddUserTab(inFolder, 0, nullptr);
  EXPECT_FALSE(fs::exists(platform::JoinPath(saved_, "report.txt")));
  EXPECT_TRUE(host_.Called("[0] SaveCurrentSearch " + platform::JoinPath(saved_, "Report.Ondo")));

  // One of the tab's own name is used as it is.
  host_.calls.clear();
  WriteTestFile(platform::JoinPath(saved_, "Other.Ondo"), "own");
  AddUserTab(Table("d/other.table"), 0, nullptr);
  EXPECT_TRUE(host_.Called("[0] AddSearchNode " + platform::JoinPath(saved_, "Other.Ondo")));
  EXPECT_FALSE(host_.Called("[0] SaveCurrentSearch"));
}

TEST_F(UserTabsTest, ServerSearchTab) {
  TSavedSearchTabFields search;
  search.name = "Office files";
  search.captions = "Name\tPath";
  search.flags[1] = kFilesSearchKind;
  host_.mainForm = true;
  const TabInfoPtr tab = AddUserTab("", 0, &search);
  EXPECT_EQ(tab->Name, "Office files");
  // The key is built from the ID instead of a running number, and NumTabs stays unset, so this tab
  // takes no place in the numbered list.
  EXPECT_EQ(tab->IniKey, "TabServerSearch1001");
  EXPECT_EQ(tab->Kind, kServerSearchTab);
  EXPECT_TRUE(host_.Called("[0] FindToolbar Files Toolbar"));
  EXPECT_FALSE(host_.Called("[0] AddSearchNode"));
  EXPECT_EQ(Text("NumTabs"), "<none>");
  RemoveUserTab(1001, 0);  // a server-search tab's database is not erased
}

TEST_F(UserTabsTest, LoadMessagesLookTheTabUpAgain) {
  // Messages posted to this window reach the main window handlers once processEvents runs.
  platform::MessageWindow window([](platform::Msg& msg) { return DispatchMainWindowMessage(msg); });
  SetDesktopMainWindow(window.Handle());
  LoadTabTable(0);
  EXPECT_TRUE(LookupTabInfo(0, kEmailTabId)->TabData);  // built-in tabs get theirs too
  const std::string file = Table("feed.txt");
  AddUserTab(file, 0, nullptr);
  const auto size = static_cast<int32_t>(fs::file_size(file));
  // Both positions at the file's size describe a tab that is fully scanned, so the load finds no
  // need for a rescan.
  ini_.WriteInteger("Tab1001Scan", "byte", size);
  ini_.WriteInteger("Tab1001Scan", "lastGoodByte", size);
  // This is the scan state that the load later turns into kScanRequestStop.
  RunAsScannerThread([] { GetScannerVarConduit(true)->AddCurScanState(1001, kGenericScannerClient, -1); });
  host_.calls.clear();

  // Loading posts 1528 and 1529; caught up, the scan is asked to stop.
  ASSERT_TRUE(FindDatabase(1001)->Load());
  // The handlers run here, so the load events are looked up only after this call.
  QCoreApplication::processEvents();
  TGenericLoadEvents* events = GenericLoadEvents(1001);
  ASSERT_NE(events, nullptr);
  EXPECT_EQ(events->SavedByte, size);
  EXPECT_FALSE(events->RescanNeeded);
  EXPECT_EQ(GetScannerVarConduit(false)->GetCurScanState(1001, kGenericScannerClient).ScanState,
            kScanRequestStop);
  EXPECT_TRUE(host_.calls.empty());

  // A last complete pass behind the saved position: back to it, and a rescan.
  ini_.WriteInteger("Tab1001Scan", "lastGoodByte", 7);
  LoadGeneric(*events, 1001);
  FinishGenericLoad(*events, 1001);
  // The saved position was the file's size and the last complete pass ended at byte 7, so the
  // position is set back to 7.
  EXPECT_EQ(ini_.ReadInteger("Tab1001Scan", "byte", 0), 7);
  ASSERT_EQ(LookupTabInfo(0, 1001)->TabData->ScanTimers.size(), 1u);
  EXPECT_TRUE(LookupTabInfo(0, 1001)->TabData->ScanTimers[0]->isActive());
  // These events were obtained for tab 1001, and a call with ID 5 is refused.
  EXPECT_EQ(ErrorOf([&] { LoadGeneric(*events, 5); }), "BUG: Illegal call of LoadGeneric");
  LookupTabInfo(0, 1001)->Kind = kSocketTab;  // a socket-fed tab always reads on
  ini_.WriteInteger("Tab1001Scan", "byte", size);
  LoadGeneric(*events, 1001);
  EXPECT_TRUE(events->RescanNeeded);
  // The lookup returns the shared tab itself, so the changed kind would otherwise last for the
  // rest of the test.
  LookupTabInfo(0, 1001)->Kind = kTableTab;

  // 1535 defines the tab again and resets its data; a removed tab's messages do nothing.
  host_.calls.clear();
  platform::PostMessage(window.Handle(), WM_RELOAD_TAB_SEARCH, 1001, 0);
  QCoreApplication::processEvents();
  EXPECT_TRUE(host_.calls.empty());
  ScannerPass();  // the reset: the index erased, zero positions stored
  QCoreApplication::processEvents();
  // Read as text with an empty default, because an integer read with default 0 could not tell a
  // stored zero from a missing key.
  EXPECT_EQ(ini_.ReadString("Tab1001Scan", "byte", ""), "0");
  EXPECT_EQ(ini_.ReadString("Tab1001Scan", "lastId", ""), "0");
  RemoveUserTab(1001, 0);
  host_.calls.clear();
  // The messages carry an ID, not a pointer, so one that arrives after the tab is gone must find
  // nothing and change nothing.
  for (uint32_t message : {WM_GENERIC_LOAD_BEGIN, WM_GENERIC_LOAD_END, WM_RELOAD_TAB_SEARCH}) {
    platform::PostMessage(window.Handle(), message, 1001, 1001);
    platform::PostMessage(window.Handle(), message, kEmailTabId, kEmailTabId);  // a built-in tab: not generic
  }
  QCoreApplication::processEvents();
  EXPECT_TRUE(host_.calls.empty());
}

// The probe defines a tab from any file headless and prints the keys it wrote.
TEST(UserTabProbe, PrintsTheKeysOfEachNewTab) {
  const std::string folder = platform::JoinPath(TestRoot(), "probe");
  const std::string file = WriteTestFile("sales.table", "Item\tCount\nTea\t12\n");
  auto run = [&] {
    QProcess probe;
    probe.start(QString::fromStdString(HelperPath("usertab_probe")),
                {QString::fromStdString(folder), QString::fromStdString(file)});
    // EXPECT is used because the ASSERT macros return without a value and cannot be used in a
    // lambda that returns a string.
    EXPECT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    return probe.readAllStandardOutput().toStdString();
  };
  const std::string first = run();
  // The line end in each expected text keeps "NumTabs=1" from also matching a value such as 10.
  for (const char* line : {"TabIDCount=1001\n", "NumTabs=1\n", "Tab0Name=Sales\n", "Tab0ID=1001\n",
                           "Tab0NumCols=2\n", "Tab0Column1Name=Count\n", "Tab0Column1FieldDataType=3\n"})
    EXPECT_NE(first.find(line), std::string::npos) << line << " in\n" << first;
  EXPECT_TRUE(fs::exists(platform::JoinPath(folder, "ondoidx-1001.db")));
  // Adding the same file again makes a second tab with its own ID; the existing one is not reused.
  const std::string second = run();  // the program started again: the first tab is kept
  for (const char* line : {"TabIDCount=1002\n", "NumTabs=2\n", "Tab0ID=1001\n", "Tab1ID=1002\n"})
    EXPECT_NE(second.find(line), std::string::npos) << line << " in\n" << second;
}

}  // namespace
}  // namespace ondo::test
