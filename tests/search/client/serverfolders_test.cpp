// Server folders of the saved-searches tree against a test server: the first
// check downloads what is published (nothing outside the server's folder,
// nothing that does not read), later checks follow renames, new versions and
// removals, a server that cannot be reached shows so, and removing a server
// moves the later [Servers] entries down with their commands.
#include "search/client/serverfolders.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

#include <filesystem>

#include "core/mainwindowhandlers.h"
#include "core/settings/adminini.h"
#include "platform/winbus.h"
#include "search/tree/searchnodedata.h"
#include "search/tree/searchnodevalues.h"
#include "search/saved/searchselection.h"
#include "search/tree/searchtree.h"
#include "search/tree/searchtrees.h"
#include "search/client/serverlist.h"
#include "search/tree/treemanager.h"
#include "store/tabs/tabdata.h"
#include "tests/core/loopback_http.h"
#include "tests/search/serversearch_fixture.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

std::string Arg(const std::string& path, const std::string& name) {
  const std::size_t question = path.find('?');
  QString query = QString::fromStdString(question == std::string::npos ? "" : path.substr(question + 1));
  query.replace('+', ' ');
  return QUrlQuery(query).queryItemValue(QString::fromStdString(name), QUrl::FullyDecoded).toStdString();
}

struct Published {
  std::string name;
  uint32_t uid;
  uint32_t version;
  std::string xml;  // empty: a good search of that name
};

class ServerFolders : public ServerSearchFixture {
 protected:
  void SetUp() override {
    ServerSearchFixture::SetUp();
    peer = std::make_unique<LoopbackHttpServer>([this](const HttpSeen& seen) { return Answer(seen); });
    manager = std::make_unique<TTreeManager>(tree);
    manager->serverCheckRate = 3600000;
    SetProgramTreeManagers(manager.get(), nullptr);
    folders = std::make_unique<TServerFolders>(*manager, client);
    folders->SetClock([this] { return now; });
  }
  void TearDown() override {
    folders.reset();
    SetProgramTreeManagers(nullptr, nullptr);
    manager.reset();
    peer.reset();
    FreeServerSearches();
    CurSearchSelectionInfo().Clear();
    ServerSearchFixture::TearDown();
  }
  HttpAnswer Answer(const HttpSeen& seen) {
    HttpAnswer a;
    const std::string cmd = Arg(seen.path, "cmd");
    if (cmd == "publishednames") {
      a.body = std::to_string(published.size()) + "\r\n";
      for (const Published& p : published)
        a.body += std::to_string(p.uid) + "," + std::to_string(p.version) + ":" + p.name + "\r\n";
    } else if (cmd == "publishedsearches") {
      a.body = "0\r\n";
      const QStringList uids = QString::fromStdString(Arg(seen.path, "uids")).split("\r\n");
      for (const Published& p : published) {
        if (!uids.contains(QString::number(p.uid))) continue;
        a.body += (p.xml.empty() ? ServerSearchXml("ServerSearch9:" + p.name, "far.example", 9, "/x", "y", true,
                                                   "Files", p.uid, p.version)
                                 : p.xml) +
                  ".\r\n";
      }
    }
    return a;
  }
  void WriteEntry(int n, const std::string& host, int port, const std::string& command = "ondo") {
    const std::string i = std::to_string(n);
    ini_.WriteString("Servers", "Name" + i, host);
    ini_.WriteString("Servers", "Loc" + i, host);
    ini_.WriteInteger("Servers", "Port" + i, port);
    ini_.WriteString("Servers", "Root" + i, "/");
    ini_.WriteString("Servers", "Command" + i, command);
  }
  TTreeNode* AddServer(int n, const std::string& host, int port) {
    WriteEntry(n, host, port);
    return folders->AddServerFolder(*manager, host, n);
  }
  // Runs the check of the folder to its end.
  void Check(TTreeNode* folder) {
    ASSERT_TRUE(folders->StartServerCheck(folder));
    ASSERT_TRUE(SpinWhile([&] {
      folders->Poll();
      return folders->FolderUnderCheck() != nullptr;
    }));
  }
  std::vector<std::string> Children(TTreeNode* folder) const {
    std::vector<std::string> names;
    for (TTreeNode* child : folder->Children()) names.push_back(child->Caption());
    return names;
  }
  int ServerTabs() const {
    int count = 0;
    for (const TabInfoPtr& t : TabTable(0)) count += t->Kind == kServerSearchTab ? 1 : 0;
    return count;
  }
  std::vector<std::string> FilesUnder(const std::string& folder) const {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder).string());
    std::sort(files.begin(), files.end());
    return files;
  }

  std::vector<Published> published;
  std::unique_ptr<LoopbackHttpServer> peer;
  TSearchTree tree;
  std::unique_ptr<TTreeManager> manager;
  std::unique_ptr<TServerFolders> folders;
};

TEST_F(ServerFolders, AFirstCheckStoresOnlyTheGoodSearchesInsideTheServersFolder) {
  published = {{"Good", 1, 1, ""},
               {"../x", 2, 1, ServerSearchXml("ServerSearch2:../x", "h", 1, "/", "c", false, "Files", 2, 1)},
               {"Broken", 3, 1, "<SearchState Version=\"0\">\r\n</SearchState>\r\n"},
               {"Other", 4, 1, ""}};
  TTreeNode* folder = AddServer(0, "127.0.0.1", peer->Port());
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(GetServerStatus(folder), kServerNotLoaded);
  EXPECT_EQ(Children(folder), (std::vector<std::string>{"Loading..."}));
  const int tabsBefore = ServerTabs();
  Check(folder);
  EXPECT_EQ(GetServerStatus(folder), kServerComplete);
  EXPECT_EQ(Children(folder), (std::vector<std::string>{"Good", "Other"}));
  EXPECT_EQ(FilesUnder(savedSearches), (std::vector<std::string>{"127.0.0.1/Good.Ondo", "127.0.0.1/Other.Ondo"}));
  EXPECT_FALSE(fs::exists(platform::JoinPath(TestRoot(), "x.Ondo")));
  EXPECT_EQ(ServerTabs(), tabsBefore + 2);
  // The client's own settings win over what the server wrote.
  TSearchNodeData* good = FindSearchNodeData(TSearchLocator{"Good", false, "127.0.0.1"});
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(good->SavedState()->ServerPart().Location, "127.0.0.1");
  EXPECT_EQ(good->SavedState()->ServerPart().Port, std::to_string(peer->Port()));
  EXPECT_FALSE(good->SavedState()->ServerPart().SSL);
  // Its columns bound to the tab made for it.
  EXPECT_EQ(good->SavedState()->ColStateCount(), 3);
  ASSERT_TRUE(good->SavedState()->FindTab());
  EXPECT_EQ(good->SavedState()->FindTab()->TabData->Location, "127.0.0.1");
  EXPECT_NE(UsageLog().find("was skipped"), std::string::npos);
  // The names, then one batch of the four searches.
  ASSERT_GE(peer->Requests().size(), 2u);
  EXPECT_EQ(peer->Requests()[0].path, "/ondo?cmd=publishednames&uids=1&uid=&v=1");
  EXPECT_EQ(peer->Requests()[1].path, "/ondo?cmd=publishedsearches&uids=1%0D%0A2%0D%0A3%0D%0A4&v=1");

  // Later: Other renamed, Good in a new version, the names' order followed.
  published = {{"Renamed", 4, 1, ""}, {"Good", 1, 2, ""}};
  now += 3600001;
  manager->Tree().Expand(folder);
  Check(folder);
  EXPECT_EQ(Children(folder), (std::vector<std::string>{"Renamed", "Good"}));
  EXPECT_EQ(FindSearchNodeData(TSearchLocator{"Good", false, "127.0.0.1"})->SavedState()->SearchVersion, 2u);
  EXPECT_EQ(ServerTabs(), tabsBefore + 2);  // the old version's tab went
  EXPECT_TRUE(fs::exists(platform::JoinPath(savedSearches, "127.0.0.1/Renamed.Ondo")));

  // Good no longer published while on screen: deleted locally, and the
  // main window told.
  std::vector<uint32_t> posted;
  platform::MessageWindow window([&posted](platform::Msg& msg) {
    posted.push_back(msg.message);
    return true;
  });
  SetDesktopMainWindow(window.Handle());
  CurSearchSelectionInfo().SetLocator(TSearchLocator{"Good", false, "127.0.0.1"});
  published = {{"Renamed", 4, 1, ""}};
  now += 3600001;
  Check(folder);
  QCoreApplication::processEvents();
  SetDesktopMainWindow(0);
  EXPECT_NE(std::find(posted.begin(), posted.end(), WM_INVALID_SEARCH_WARNING), posted.end());
  EXPECT_EQ(Children(folder), (std::vector<std::string>{"Renamed"}));
  EXPECT_FALSE(fs::exists(platform::JoinPath(savedSearches, "127.0.0.1/Good.Ondo")));
}

TEST_F(ServerFolders, AnEmptyListOrAnUnreachableServerShowsInTheStatusLine) {
  TTreeNode* empty = AddServer(0, "127.0.0.1", peer->Port());
  Check(empty);
  EXPECT_EQ(Children(empty), (std::vector<std::string>{"(no searches available)"}));
  TTreeNode* gone = AddServer(1, "localhost", 1);
  Check(gone);
  EXPECT_EQ(GetServerStatus(gone), kServerCannotConnect);
  EXPECT_EQ(Children(gone), (std::vector<std::string>{"(unable to connect to server)"}));
  // Expanding a folder whose check failed checks again at once; so does
  // collapsing and expanding it.
  manager->Tree().Expand(gone);
  EXPECT_EQ(folders->FolderUnderCheck(), gone);
  EXPECT_EQ(GetServerStatus(gone), kServerFirstCheck);
  ASSERT_TRUE(SpinWhile([&] {
    folders->Poll();
    return folders->FolderUnderCheck() != nullptr;
  }));
  EXPECT_EQ(GetServerStatus(gone), kServerCannotConnect);
  manager->Tree().Collapse(gone);
  EXPECT_EQ(GetServerStatus(gone), kServerNotLoaded);
  manager->Tree().Expand(gone);
  EXPECT_EQ(folders->FolderUnderCheck(), gone);
  folders->CancelServerRequests();
  // An expanded complete folder is asked again only after the check rate,
  // at the next tick of the check timer.
  manager->Tree().Collapse(gone);
  manager->Tree().Expand(empty);
  ASSERT_TRUE(SpinWhile([&] {
    folders->Poll();
    return folders->FolderUnderCheck() != nullptr;
  }));
  EXPECT_EQ(GetServerStatus(empty), kServerComplete);
  folders->CheckServerFolders();
  EXPECT_EQ(folders->FolderUnderCheck(), nullptr);
  now += 3600001;
  folders->CheckServerFolders();
  EXPECT_EQ(folders->FolderUnderCheck(), empty);
  EXPECT_EQ(GetServerStatus(empty), kServerRepeatCheck);
  folders->CancelServerRequests();
}

TEST_F(ServerFolders, RemovingAServerMovesTheLaterEntriesWithTheirCommands) {
  TTreeNode* first = AddServer(0, "alpha", 80);
  TTreeNode* second = AddServer(1, "beta", 81);
  TTreeNode* third = AddServer(2, "gamma", 82);
  ini_.WriteString("Servers", "Command1", "beta.cgi");
  const std::string alphaFolder = platform::JoinPath(savedSearches, "alpha");
  fs::create_directories(alphaFolder);
  WriteTestFile(platform::JoinPath(alphaFolder, "Old.Ondo"), "x");
  WriteTestFile(platform::JoinPath(alphaFolder, "Old.OndoB"), "x");
  WriteTestFile(platform::JoinPath(alphaFolder, "stray.txt"), "mine");
  manager->DeleteNode(first);
  EXPECT_EQ(ini_.ReadString("Servers", "Loc0", ""), "beta");
  EXPECT_EQ(ini_.ReadString("Servers", "Command0", ""), "beta.cgi");
  EXPECT_EQ(ini_.ReadInteger("Servers", "Port0", 0), 81);
  EXPECT_EQ(ini_.ReadString("Servers", "Loc1", ""), "gamma");
  EXPECT_EQ(ini_.ReadString("Servers", "Command1", ""), "ondo");
  EXPECT_EQ(ini_.ReadString("Servers", "Loc2", ""), "");
  EXPECT_EQ(ini_.ReadString("Servers", "Command2", ""), "");
  EXPECT_EQ(GetServerIniIndex(second), 0);
  EXPECT_EQ(GetServerIniIndex(third), 1);
  EXPECT_EQ(FilesUnder(savedSearches), (std::vector<std::string>{"alpha/stray.txt"}));
  EXPECT_EQ(GetServerLocations(), (std::vector<std::string>{"beta", "gamma"}));
}

TEST_F(ServerFolders, ALocationThatIsNoHostNameNamesNoFolder) {
  EXPECT_EQ(ServerSearchesFolder(savedSearches, ".."), "");
  EXPECT_EQ(ServerSearchesFolder(savedSearches, "a/b"), "");
  EXPECT_EQ(ServerSearchesFolder(savedSearches, "host"), platform::JoinPath(savedSearches, "host"));
  WriteTestFile(platform::JoinPath(TestRoot(), "keep.Ondo"), "x");
  fs::create_directories(savedSearches);
  RemoveServerFolderFiles(savedSearches, "..");
  EXPECT_TRUE(fs::exists(platform::JoinPath(TestRoot(), "keep.Ondo")));
  EXPECT_EQ(folders->AddServerFolder(*manager, "..", 0), nullptr);
}

TEST_F(ServerFolders, StartUpKeepsTheConfiguredFoldersAndSkipsAnEntryWithoutData) {
  WriteEntry(0, "alpha.example", 80);
  WriteEntry(1, "bad/host", 80);  // no server folder can stand for it
  TTreeNode* kept = folders->AddServerFolderNode(nullptr, "ALPHA.EXAMPLE", 5);
  folders->AddServerFolderNode(nullptr, "gone.example", 1);
  LoadServerSearches(StartValues().savedSearchesFolder);
  folders->ReconcileWithLocations(true);
  std::vector<std::string> captions;
  for (TTreeNode* node : tree.TopNodes()) captions.push_back(node->Caption());
  EXPECT_EQ(captions, (std::vector<std::string>{"ALPHA.EXAMPLE"})) << "the other folder's nodes go; the bad entry is skipped";
  EXPECT_EQ(GetServerIniIndex(kept), 0);
  ASSERT_EQ(kept->ChildCount(), 1);
  EXPECT_TRUE(IsServerStatusNode(kept->FirstChild()));
  folders->ReconcileWithLocations(false);
  EXPECT_TRUE(tree.Empty()) << "without server searches no server folder stays";
}

// A tree saved while a check ran is read back with that check's status; no
// check runs after a start, so the status is taken back, or the folder would
// never be checked again.
TEST_F(ServerFolders, AFolderSavedDuringACheckIsCheckedAgainAfterAStart) {
  WriteEntry(0, "alpha.example", 80);
  WriteEntry(1, "beta.example", 80);
  TTreeNode* first = folders->AddServerFolderNode(nullptr, "alpha.example", 0);
  TTreeNode* later = folders->AddServerFolderNode(nullptr, "beta.example", 1);
  SetNodeValue(first, "ServerStatus", kServerFirstCheck);
  SetNodeValue(later, "ServerStatus", kServerRepeatCheck);
  LoadServerSearches(StartValues().savedSearchesFolder);
  folders->ReconcileWithLocations(true);
  EXPECT_EQ(GetServerStatus(first), kServerNotLoaded) << "a first check is made again";
  EXPECT_EQ(GetServerStatus(later), kServerComplete) << "the last complete check stands";
  now = 3600001;
  EXPECT_TRUE(folders->StartServerCheck(later));
  folders->CancelServerRequests();
  EXPECT_TRUE(folders->StartServerCheck(first));
}

}  // namespace
}  // namespace ondo::test
