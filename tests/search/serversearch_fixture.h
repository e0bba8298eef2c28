/*
 * Runs the server and the client of a server search against each other in one process and on one
 * thread. StartServer serves the "Files" search from the All database, AddFile fills that
 * database, and MakeTab loads a search file to get the client's tab and its database. Fetch and
 * Collect then poll the client while the event loop spins, which is what lets the server answer.
 * Time and random numbers come from members of the fixture, so runs repeat exactly. The hooks are
 * process-wide and are withdrawn in TearDown.
 */
#pragma once
// A search server of this program in the test process (port chosen by the
// system, direct requests "/ondo?...") serving the All database's "Files"
// search, and on the client side the program's tab table with a
// server-search tab over it, made from a downloaded search's file as the
// running program makes it. The client's clock is the test's.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/logs/usagelog.h"
#include "core/startmodes.h"
#include "platform/folders.h"
#include "scanning/scanlinks.h"
#include "scanning/threadroles.h"
#include "scanning/tabs/usertabs.h"
#include "scanning/varconduit.h"
#include "search/saved/savedsearch.h"
#include "search/saved/savedsearchtab.h"
#include "search/saved/searchrandom.h"
#include "search/server/server.h"
#include "search/server/servercommands.h"
#include "search/server/serveridentity.h"
#include "search/client/serversearch.h"
#include "search/client/serversearchdatabase.h"
#include "store/datafolder.h"
#include "store/tabs/tabtable.h"
#include "tests/scanning/scanning_fixture.h"
#include "tests/store/store_test_util.h"
#include "tests/store/tabtable_test_util.h"

namespace ondo::test {

// The nested event loop delivers socket events to server and client alike; a plain sleep would
// block both, as they share this thread.
inline void SpinFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Checks the condition about every 5 ms and returns false if it still holds when the time is up.
// The condition is tested before the deadline, so work that is already done succeeds even with a
// time of 0.
inline bool SpinWhile(const std::function<bool()>& busy, int ms = 20000) {
  QDeadlineTimer deadline(ms);
  while (busy()) {
    if (deadline.hasExpired()) return false;
    SpinFor(5);
  }
  return true;
}

// The downloaded search's file: columns Name, Type (visible) and Path.
inline std::string ServerSearchXml(const std::string& tabName, const std::string& host, int port,
                                   const std::string& root, const std::string& command, bool ssl,
                                   const std::string& origin, uint32_t uid = 77, uint32_t version = 1) {
  // The arguments go in unescaped, so they must not contain XML markup characters. "&#38;#9;" is
  // decoded by the XML reader to the text "&#9;", a tab that is still escaped within the value.
  // The names and the examples correspond by position, three of each.
  return "<?xml version=\"1.0\"?>\r\n<SearchState Version=\"1\" TabName=\"" + tabName + "\">\r\n"
         "\t<SearchUID>" + std::to_string(uid) + "</SearchUID>\r\n"
         "\t<SearchVersion>" + std::to_string(version) + "</SearchVersion>\r\n"
         "\t<IconIndex>15</IconIndex>\r\n"
         "\t<ServerSearch>\r\n"
         "\t\t<StructureNames>Name&#38;#9;Type&#38;#9;Path</StructureNames>\r\n"
         "\t\t<StructureExamples>String&#38;#9;String&#38;#9;String</StructureExamples>\r\n"
         "\t\t<DBLocation>" + host + "</DBLocation>\r\n"
         "\t\t<DBPort>" + std::to_string(port) + "</DBPort>\r\n"
         "\t\t<DBRoot>" + root + "</DBRoot>\r\n"
         "\t\t<DBCommand>" + command + "</DBCommand>\r\n"
         "\t\t<DBOrigin>" + origin + "</DBOrigin>\r\n"
         "\t\t<DBSSL>" + (ssl ? "Enabled" : "Disabled") + "</DBSSL>\r\n"
         "\t\t<DBOriginKind>1</DBOriginKind>\r\n"
         "\t\t<Path>Path</Path>\r\n"
         "\t\t<Name>Name</Name>\r\n"
         "\t</ServerSearch>\r\n"
         "\t<ColState Name=\"Name\">\r\n\t\t<Width>200</Width>\r\n\t</ColState>\r\n"
         "\t<ColState Name=\"Type\">\r\n\t\t<Width>50</Width>\r\n\t</ColState>\r\n"
         "\t<ColState Name=\"Path\">\r\n\t\t<Width>50</Width>\r\n\t\t<Visible>false</Visible>\r\n\t</ColState>\r\n"
         "</SearchState>\r\n";
}

// A test calls StartServer if it needs a live server, then MakeTab with the port that server got;
// a tab can also be made for a host where nothing listens.
class ServerSearchFixture : public TabTableTest {
 protected:
  void SetUp() override {
    TabTableTest::SetUp();
    // The thread that runs the test plays the program's main thread; TearDown withdraws the id.
    SetMainThreadId(std::this_thread::get_id());
    SetScanningLinks({});
    CreateVarConduits();
    InstallSavedSearchTabHost();
    savedSearches = platform::JoinPath(TestRoot(), "saved searches");
    StartValues().savedSearchesFolder = savedSearches;
    std::filesystem::create_directories(StoreDataFolder());
    UsageLogContext context;
    context.dataFolder = [] { return StoreDataFolder(); };
    SetUsageLogContext(context);
    InstallUserTabs();
    LoadTabTable(0);
    // Ignores the requested range and counts up from the member, so the first draw is 41, the next
    // 42.
    SetSearchRandomSource([this](uint32_t) { return ++random; });
    // The client reads the member at each call, so a test moves time by changing "now".
    client.SetClock([this] { return now; });
    logFolder = platform::JoinPath(TestRoot(), "serverlog");
    std::filesystem::create_directories(logFolder);
  }
  void TearDown() override {
    // The server goes before the lookups, so that it does not handle a request with them already
    // gone.
    server.reset();
    SetServedSearchLookup({});
    SetPeerUidLookup({});
    // SetUp installs no credentials prompt; clearing it here covers the tests that do.
    SetCredentialsPrompt({});
    SetSearchRandomSource({});
    TabTableTest::TearDown();
    SetUserTabHost(nullptr);
    StartValues().savedSearchesFolder.clear();
    ResetUsageLogState();
    SetUsageLogContext({});
    SetMainThreadId(std::thread::id());
  }

  // Our search server, serving "Files" (Name, Type visible; Path hidden) of
  // the All database to this process's user.
  void StartServer() {
    // Names this process's user as the owner of whatever connection is asked about, so the
    // requests count as that user's own.
    SetPeerUidLookup([](const QHostAddress&, quint16, const QHostAddress&, quint16) { return getuid(); });
    // Gives null for a name other than "Files" and otherwise a new state that the caller owns.
    // Path is part of the search but hidden, like in the client's search file.
    SetServedSearchLookup([](const std::string& name) -> std::unique_ptr<TSearchState> {
      if (name != "Files") return nullptr;
      auto state = std::make_unique<TSearchState>();
      state->TabName = "Files";
      for (const auto& [caption, visible] : {std::pair{"Name", true}, {"Type", true}, {"Path", false}}) {
        auto column = std::make_unique<TColSearchState>();
        column->Name = caption;
        column->Visible = visible;
        state->AppendColState(std::move(column));
      }
      return state;
    });
    TServerConfig config;
    config.listen = true;
    // The system picks a free port; ask the running server for it before making the tab.
    config.port = 0;
    config.programFolder = SourcePath("search/data");
    config.logFolder = logFolder;
    server = std::make_unique<TServer>(config, std::make_unique<TSearchServerCommands>());
  }
  // With the access words of the file's readers (field 66); none: everyone
  // of the local group "Sx1x1x0".
  void AddFile(const std::string& name, const std::string& type, const std::string& body,
               const std::string& readers = "Sx1x1x0 ") {
    // Goes straight to the local database, not through the server. The path is made from the name:
    // "a.txt" is stored with "/docs/a.txt". The deny words in field 67 stay empty, so access
    // depends on the readers passed in. A failed ASSERT ends this helper but not the test.
    TDatabase* all = FindDatabase(kAllDatabaseId);
    ASSERT_NE(all, nullptr);
    Writer writer = all->GetWriter();
    ASSERT_TRUE(writer);
    TestItem item({{2, name}, {1, type}, {3, "/docs/" + name}, {6, body}, {66, readers}, {67, ""}});
    ASSERT_EQ(all->AddItem(writer, item, false), kTaken);
  }
  // A server-search tab from a search file in "saved searches/<host>/".
  TServerSearchDatabase* MakeTab(const std::string& host, int port, const std::string& root = "/",
                                 const std::string& command = "ondo", bool ssl = false,
                                 const std::string& origin = "Files") {
    // The folder is named after the host and the file after the origin, so a second call with the
    // same two overwrites the first file.
    const std::string folder = platform::JoinPath(savedSearches, host);
    std::filesystem::create_directories(folder);
    WriteTestFile(platform::JoinPath(folder, origin + ".Ondo"),
                  ServerSearchXml("ServerSearch5:" + origin, host, port, root, command, ssl, origin));
    TSearchState state;
    state.SetFolder(folder);
    state.SetFileName(origin + ".Ondo");
    // Loading is what creates the tab; FindTab then looks it up from the loaded state.
    EXPECT_TRUE(state.LoadFromFile());
    tab = state.FindTab();
    // Null means that there is no tab, or below that its database is of another kind, so callers
    // should check before using the result.
    if (!tab) return nullptr;
    return dynamic_cast<TServerSearchDatabase*>(TabDatabase(*tab));
  }
  // Polls the client until the request is collected, the hold-back of a
  // changed text passed first.
  TServerSearchReply Fetch(TServerSearchDatabase* db, const std::string& text,
                           std::map<int32_t, std::string> boxes = {}, const TSortSpec* sort = nullptr,
                           int32_t first = 0, int32_t count = 15, int32_t selected = -1) {
    // Nothing else in the fixture moves the clock. Without this step a changed text would stay
    // held back, however long the event loop spins.
    now += kServerHoldBackMs;
    return Collect(db, text, std::move(boxes), sort, first, count, selected);
  }
  // The same without moving the clock.
  TServerSearchReply Collect(TServerSearchDatabase* db, const std::string& text,
                             std::map<int32_t, std::string> boxes = {}, const TSortSpec* sort = nullptr,
                             int32_t first = 0, int32_t count = 15, int32_t selected = -1) {
    // Without boxes from the caller, the text is passed as box -1.
    if (boxes.empty()) boxes[-1] = text;
    // The first call puts the request; the same call with the same arguments, repeated below,
    // collects its answer.
    TServerSearchReply reply = client.RequestResults(db, text, boxes, sort, first, count, selected);
    SpinWhile([&] {
      // Checked before asking again, so that an answer which came at once is not requested a
      // second time.
      if (client.RequestKind() == kServerRequestNone) return false;
      reply = client.RequestResults(db, text, boxes, sort, first, count, selected);
      // Checked again after the call, which ends the wait in the same round in which the answer is
      // collected. If the time runs out, the last reply so far is returned, so the test's own
      // checks have to notice it.
      return client.RequestKind() != kServerRequestNone;
    });
    return reply;
  }
  // The tab's server-search scanner entry, whose reason the client sets.
  static void AddScannerEntry(TServerSearchDatabase* db) {
    const int32_t id = db->GetId();
    // The entry is added on the scanner's side of the conduit, under the scanner's thread role.
    // The sync after it carries the entry to the side of the user interface, where Reason reads
    // it.
    RunAsScannerThread([id] { GetScannerVarConduit(true)->AddCurScanState(id, kGenericScannerClient, -1); });
    SyncVarConduitToUI();
  }
  // Reads the copy for the user interface, so AddScannerEntry has to come first for this database.
  static std::string Reason(TServerSearchDatabase* db) {
    return GetScannerVarConduit(false)->GetCurScanState(db->GetId(), kGenericScannerClient).ScanStateWhy;
  }
  std::string ServerLog() const { return ReadTestFile(platform::JoinPath(logFolder, "server.log")); }
  // Reads from the data folder that SetUp gave to the usage log's context.
  std::string UsageLog() const { return ReadTestFile(platform::JoinPath(StoreDataFolder(), "usage.log")); }
  static std::vector<std::string> Names(TServerSearchDatabase& db) {
    std::vector<std::string> names;
    // Goes from row to item to text, so the names come in the order of the rows as the tab shows
    // them. Field 0 is the first of the StructureNames in the search file.
    for (int32_t row = 0; row < db.RowCount(); ++row) names.push_back(db.GetFieldText(0, db.ItemAtPosition(row)));
    return names;
  }

  std::string savedSearches;
  std::string logFolder;
  // The client's time in milliseconds; it stands still unless Fetch or a test advances it.
  uint32_t now = 100000;
  uint32_t random = 40;
  TServerSearch client;
  std::unique_ptr<TServer> server;
  // The tab of the latest MakeTab call, kept for tests that need more than its database; null if
  // none was found.
  TabInfoPtr tab;
};

}  // namespace ondo::test
