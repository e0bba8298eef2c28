// The Outlook bases over the writable store and the real index library,
// driven by the test kind: the store and folder walk (order, depth limits,
// excluded names, duplicate stores), full and incremental scans with the
// end-of-folder count check, the full-scan marker, listed .pst files that
// vanished, and the release after "Another application closed
// unexpectedly".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "core/settings/adminini.h"
#include "core/startupservices.h"
#include "core/tempfiles.h"
#include "platform/folders.h"
#include "platform/mapi/mapi.h"
#include "platform/registry.h"
#include "platform/mapi/profiles.h"
#include "platform/mapi/sqlitestore.h"
#include "platform/mapi/storedump.h"
#include "platform/mapi/storejson.h"
#include "platform/mapi/testhook.h"
#include "sources/outlook/mapilifecycle.h"
#include "sources/outlook/outlookprobes.h"
#include "sources/outlook/outlookrelease.h"
#include "sources/outlook/outlooksessions.h"
#include "sources/outlook/outlookstate.h"
#include "sources/outlook/pstlist.h"
#include "store/datafolder.h"
#include "tests/scanning/scanner_fixture.h"
#include "tests/support/outlook_testkind.h"

namespace ondo::test {
namespace {

using namespace platform;
using namespace platform::mapi;
namespace fs = std::filesystem;

constexpr char kStore[] = R"({"store": {"name": "Personal Folders"}, "root": {"folders": [
  {"name": "Top of Personal Folders", "role": "ipm_subtree", "folders": [
    {"name": "Inbox", "messages": [{"subject": "first"}, {"subject": "second"}, {"subject": "third"}],
     "folders": [{"name": "Projects", "messages": [{"subject": "plan"}],
                  "folders": [{"name": "Junk", "messages": [{"subject": "deep junk"}]}]}]},
    {"name": "Junk", "messages": [{"subject": "spam"}]},
    {"name": "Sent Items", "role": "sentmail", "messages": [{"subject": "sent"}]}]}]}})";

// Adds a store file as a service of `profile` (made when missing).
void AddStoreToProfile(const std::string& profile, const std::string& path, bool makeDefault) {
  ComPtr<IProfAdmin> admin;
  ASSERT_EQ(MAPIAdminProfiles(0, admin.ReleaseAndGetAddressOf()), S_OK);
  admin->CreateProfile(profile, {}, 0, 0);
  if (makeDefault) {
    ASSERT_EQ(admin->SetDefaultProfile(profile, 0), S_OK);
  }
  ComPtr<IMsgServiceAdmin> services;
  ASSERT_EQ(admin->AdminServices(profile, {}, 0, 0, services.ReleaseAndGetAddressOf()), S_OK);
  ProfileRecord before;
  FindProfile(profile, &before);
  ASSERT_EQ(services->CreateMsgService("MSUPST MS", fs::path(path).filename().string(), 0, 0), S_OK);
  ProfileRecord after;
  FindProfile(profile, &after);
  for (const ServiceRecord& s : after.services) {
    bool old = false;
    for (const ServiceRecord& b : before.services) old = old || b.uid == s.uid;
    if (!old) {
      ASSERT_EQ(services->ConfigureMsgService(s.uid, 0, 0, {SPropValue::Bytes(PR_PST_PATH, path)}), S_OK);
    }
  }
}

class OutlookScanTest : public ScannerTest {
 protected:
  void SetUp() override {
    ScannerTest::SetUp();
    ini = std::make_unique<TAdminIni>(platform::JoinPath(StoreDataFolder(), "state.ini"));
    SetStateIni(ini.get());
    SetProfilesSupported(true);
    // Logons are queued to this (the user-interface) thread and run between
    // the scanner thread's rounds.
    SetOutlookLogonRunner([this](std::function<void()> logon) {
      std::lock_guard<std::mutex> hold(logonLock);
      logons.push_back(std::move(logon));
    });
    ResetOutlookFailureRelease();
    storePath = platform::JoinPath(TestRoot(), "mail.db");
    ASSERT_EQ(CreateSqliteStore(storePath, "Personal Folders"), S_OK);
    std::string error;
    ASSERT_EQ(ImportStoreJson(storePath, kStore, &error), S_OK) << error;
    AddStoreToProfile("Personal", storePath, true);
  }
  void TearDown() override {
    OnScanner([this] { scanner.reset(); });
    CleanupMAPI();
    UninitializeMAPI();
    OverrideMapiTestHook(TestHook{});
    SetOutlookReleased(false);
    SetOutlookLogonRunner(nullptr);
    SetProfilesSupported(false);
    ScannerTest::TearDown();
    ini.reset();
  }

  TOutlookTestScanner& MakeScanner(TOutlookTestOptions options = {}) {
    OnScanner([&] { scanner = std::make_unique<TOutlookTestScanner>(std::move(options)); });
    return *scanner;
  }
  // One scan to its end.
  std::uint8_t Scan() {
    OnScanner([&] { scanner->StartScan(); });
    return Run([] { return false; });
  }
  // Scanner rounds, with the queued logons run between them, while the
  // scanner scans and `stop` is false.
  std::uint8_t Run(const std::function<bool()>& stop) {
    std::uint8_t state = kScanScanning;
    for (int round = 0; round < 5000 && state == kScanScanning && !stop(); ++round) {
      OnScanner([&] {
        for (int i = 0; i < 100 && scanner->GetState().GetState() == kScanScanning && !stop(); ++i) {
          bool idle = true;
          scanner->Step(database.get(), idle);
        }
        state = scanner->GetState().GetState();
      });
      std::vector<std::function<void()>> queued;
      {
        std::lock_guard<std::mutex> hold(logonLock);
        queued.swap(logons);
      }
      for (auto& logon : queued) logon();
    }
    return state;
  }
  std::string Log() { return ReadAll(platform::JoinPath(dataFolder, "emailscan.log")); }
  // Subject -> folder of every live row of the source.
  std::multimap<std::string, std::string> Rows() {
    std::multimap<std::string, std::string> rows;
    std::shared_ptr<IItemResults> all = database->FindByField(1, "Outlook Email", 0);
    std::shared_ptr<IItemList> list = all ? all->Sort(nullptr) : nullptr;
    for (std::int32_t i = 0; list && i < list->Count(); ++i) {
      const std::int32_t item = list->ItemAt(i);
      rows.emplace(database->GetFieldText(2, item), database->GetFieldText(10, item));
    }
    return rows;
  }
  // The entry id (hex) of the message with `subject`.
  std::string MessageId(const std::string& subject) {
    ComPtr<IMsgStore> store;
    EXPECT_EQ(OpenStoreFile(storePath, store.ReleaseAndGetAddressOf()), S_OK);
    std::ostringstream dump;
    DumpStore(store.Get(), dump);
    std::istringstream lines(dump.str());
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("message\t", 0) == 0 && line.find("\t" + subject) != std::string::npos)
        return line.substr(8, line.find('\t', 8) - 8);
    }
    return "";
  }
  // ondo-mapi COMMAND STORE ARGUMENT.
  int Tool(const std::string& command, const std::string& argument) {
    return std::system((BuildPath("lib/ondo/ondo-mapi") + " " + command + " '" + storePath + "' " + argument).c_str());
  }

  std::unique_ptr<TAdminIni> ini;
  std::mutex logonLock;
  std::vector<std::function<void()>> logons;
  std::unique_ptr<TOutlookTestScanner> scanner;
  std::string storePath;
};


// A walker of the test kind logged on to `profile`, walked with a limit.
std::unique_ptr<TOutlookTestWalker> Walked(const std::string& profile, int depthLimit, TOutlookTestOptions options = {},
                                           bool shares = false) {
  TOutlookWalkerSetup setup;
  setup.sharesEmailStores = shares;
  auto walker = std::make_unique<TOutlookTestWalker>(setup, std::move(options));
  walker->Logon(profile);
  walker->WalkAll(depthLimit);
  return walker;
}

std::vector<std::string> Paths(const TOutlook& walker) {
  std::vector<std::string> paths;
  for (const auto& folder : walker.Folders()) paths.push_back(folder->path + "@" + std::to_string(folder->depth));
  return paths;
}

TEST_F(OutlookScanTest, WalkListsRootsThenSubfoldersBreadthFirstWithinItsDepthLimit) {
  struct Case {
    int limit;
    std::vector<std::string> paths;
  };
  const std::vector<Case> cases = {
      {-1, {"@1", "\\Inbox@2", "\\Junk@2", "\\Sent Items@2", "\\Inbox\\Projects@3", "\\Inbox\\Projects\\Junk@4"}},
      {1, {"@1"}},
      {2, {"@1", "\\Inbox@2", "\\Junk@2", "\\Sent Items@2"}},
  };
  for (const Case& c : cases) {
    auto walker = Walked("", c.limit);
    EXPECT_EQ(walker->State(), 5) << c.limit;
    EXPECT_EQ(Paths(*walker), c.paths) << c.limit;
  }
  TOutlookTestOptions junk;
  junk.excludedRootNames = {"Junk"};
  EXPECT_EQ(Paths(*Walked("", -1, junk)),
            (std::vector<std::string>{"@1", "\\Inbox@2", "\\Sent Items@2", "\\Inbox\\Projects@3",
                                      "\\Inbox\\Projects\\Junk@4"}))
      << "only the Junk under the root is left out";
  EXPECT_NE(Log().find("AddSubFoldersStep: not adding: Junk"), std::string::npos);
}

TEST_F(OutlookScanTest, AStoreReachedThroughTwoProfilesIsWalkedOncePerLogon) {
  AddStoreToProfile("Second", storePath, false);
  ResetEmailStoreList();
  auto first = Walked("Personal", -1, {}, true);
  auto second = Walked("Second", -1, {}, true);
  EXPECT_EQ(first->Stores().size(), 1u);
  EXPECT_EQ(second->Stores().size(), 0u);
  EXPECT_NE(Log().find("Not adding duplicate store: Personal Folders"), std::string::npos) << Log();
  ResetEmailStoreList();
  EXPECT_EQ(Walked("Second", -1, {}, true)->Stores().size(), 1u) << "a new logon takes it again";
}

TEST_F(OutlookScanTest, WalkingWithoutASessionEndsInsteadOfSpinning) {
  TOutlookTestWalker walker({}, {});
  walker.Logon("No such profile");
  EXPECT_FALSE(walker.IsConnected());
  walker.WalkTopFolders();  // returns: nothing to walk
  std::vector<std::unique_ptr<TMapiFolder>> folders;
  walker.WalkStore(0, folders, -1);
  EXPECT_TRUE(folders.empty());
  auto connected = Walked("", 1);
  SetProgramClosing(true);
  connected->WalkAll(-1);  // closing: no step
  SetProgramClosing(false);
  EXPECT_EQ(connected->Folders().size(), 1u) << "closing: the walk did not start";
}

TEST_F(OutlookScanTest, ASecondScanRepassesAFolderWhoseCountsDisagreeAndTheIndexMatchesTheStore) {
  MakeScanner();
  ASSERT_EQ(Scan(), kScanComplete) << Log();
  const std::multimap<std::string, std::string> first = {
      {"first", "\\Inbox"}, {"second", "\\Inbox"}, {"third", "\\Inbox"}, {"plan", "\\Inbox\\Projects"},
      {"deep junk", "\\Inbox\\Projects\\Junk"}, {"spam", "\\Junk"}, {"sent", "\\Sent Items"}};
  EXPECT_EQ(Rows(), first);
  EXPECT_NE(Log().find("Scan finished"), std::string::npos);
  ASSERT_EQ(Tool("rm", MessageId("second")), 0);
  ASSERT_EQ(Tool("touch", MessageId("third")), 0);
  ASSERT_EQ(Scan(), kScanComplete) << Log();
  std::multimap<std::string, std::string> second = first;
  second.erase("second");
  EXPECT_EQ(Rows(), second);
  const std::string log = Log();
  EXPECT_NE(log.find("Folder count mismatch in \"Inbox\""), std::string::npos) << log;
  EXPECT_NE(log.find("Skipping folder: Sent Items"), std::string::npos) << "an unchanged folder costs a count";
}

TEST_F(OutlookScanTest, TheFullScanMarkerComesADayAfterTheLastFullScanAndGoesAtItsEnd) {
  MakeScanner();
  clock.SetNow(46000.0);
  ASSERT_EQ(Scan(), kScanComplete);
  const std::string marker = platform::JoinPath(dataFolder, "allfullscan-Outlook.dat");
  EXPECT_FALSE(fs::exists(marker));
  clock.SetNow(46000.0 + 23.0 / 24);
  OnScanner([&] { scanner->ResetScanProgress(); });
  EXPECT_FALSE(fs::exists(marker)) << "23 hours";
  clock.SetNow(46000.0 + 25.0 / 24);
  OnScanner([&] { scanner->ResetScanProgress(); });
  EXPECT_TRUE(fs::exists(marker)) << "25 hours";
  EXPECT_NE(Log().find("Forcing full scan after at least 24 hours"), std::string::npos);
  ASSERT_EQ(Scan(), kScanComplete);
  EXPECT_FALSE(fs::exists(marker));
  const std::string log = Log();
  EXPECT_LT(log.rfind("Forcing full scan"), log.rfind("Scan finished"));
}

TEST_F(OutlookScanTest, AVanishedPstLeavesTheListAndTheIndexUnlessItsFolderIsGoneToo) {
  const std::string shelf = platform::JoinPath(TestRoot(), "shelf");
  fs::create_directories(shelf);
  const std::string pst = platform::JoinPath(shelf, "archive.pst");
  ASSERT_EQ(CreateSqliteStore(pst, "Archive"), S_OK);
  std::string error;
  ASSERT_EQ(ImportStoreJson(pst, R"({"root": {"folders": [{"name": "Top", "role": "ipm_subtree",
    "folders": [{"name": "Old", "messages": [{"subject": "archived"}]}]}]}})", &error), S_OK) << error;
  const std::string unmounted = "/nonexistent-ondo-share/mail/away.pst";
  SavePstFileList({pst, unmounted});
  MakeScanner();
  ASSERT_EQ(Scan(), kScanComplete) << Log();
  EXPECT_EQ(Rows().count("archived"), 1u) << Log();
  fs::remove(pst);
  ASSERT_EQ(Scan(), kScanComplete) << Log();
  EXPECT_EQ(Rows().count("archived"), 0u) << Log();
  EXPECT_EQ(LoadPstFileList(), std::optional<PstList>(PstList{unmounted}));
  EXPECT_NE(Log().find("keeping it: " + unmounted), std::string::npos);
}

TEST_F(OutlookScanTest, AProfileWhoseOnlyStoreIsExcludedLosesItsRows) {
  MakeScanner();
  ASSERT_EQ(Scan(), kScanComplete);
  ASSERT_EQ(Rows().size(), 7u);
  TOutlookTestOptions options;
  options.ownSelection = true;
  auto probe = Walked("", 1);
  options.selection.excludedFolders = {FolderKey(*probe->Stores()[0])};
  probe.reset();
  OnScanner([&] { scanner.reset(); });
  MakeScanner(options);
  ASSERT_EQ(Scan(), kScanComplete) << Log();
  EXPECT_NE(Log().find("No stores found and no folders selected, skipping: Personal"), std::string::npos);
  EXPECT_TRUE(Rows().empty());
}

TEST_F(OutlookScanTest, OutlookClosingUnexpectedlyReleasesOnceAndAPersistingFaultPauses) {
  TestHook hook;
  hook.faults = {{PR_IPM_SUBTREE_ENTRYID, MAPI_E_EXTENDED_ERROR}};
  hook.faultText = "Another application closed unexpectedly";
  hook.faultContext = 0x10050901;
  OverrideMapiTestHook(hook);
  MakeScanner();
  OnScanner([&] { scanner->StartScan(); });
  Run([] { return OutlookReleased(); });
  ASSERT_TRUE(OutlookReleased()) << Log();
  EXPECT_EQ(scanner->GetState().GetState(), kScanScanning) << "restarted";
  for (const char* name : {"emailscan.log", "contactscan.log", "calendarscan.log", "journalscan.log", "notescan.log",
                           "otaskscan.log"}) {
    const std::string text = ReadAll(platform::JoinPath(dataFolder, name));
    EXPECT_NE(text.find("Outlook release"), std::string::npos) << name;
    EXPECT_NE(text.find("Outlook restart"), std::string::npos) << name;
  }
  EXPECT_NE(Log().find("(Bug 8262)"), std::string::npos);
  // The fault persists: the next logon meets it again within ten minutes.
  Run([] { return false; });
  EXPECT_EQ(scanner->GetState().GetState(), kScanPaused);
  EXPECT_NE(scanner->GetState().GetStatusText().find(kErrorClickToTryAgain), std::string::npos);
  const std::string log = Log();
  EXPECT_EQ(log.find("Outlook release", log.find("Outlook release") + 1), std::string::npos) << "released once";
  // Fixed: the user's click scans again.
  OverrideMapiTestHook(TestHook{});
  SetOutlookReleased(false);
  OnScanner([&] { scanner->Rescan(false); });
  ASSERT_EQ(Run([] { return false; }), kScanComplete) << Log();
  EXPECT_EQ(Rows().size(), 7u);
}

TEST_F(OutlookScanTest, AttachmentsOfNestedMessagesAreNumberedAcrossAllLevelsAndExtractedComplemented) {
  std::string error;
  ASSERT_EQ(ImportStoreJson(storePath, R"({"root": {"folders": [{"name": "Top of Personal Folders",
    "role": "ipm_subtree", "folders": [{"name": "Attached", "messages": [{"subject": "outer", "attachments": [
      {"name": "report.txt", "data_base64": "aGVsbG8="},
      {"name": "Fwd", "message": {"subject": "middle", "attachments": [
        {"name": "@", "data_base64": "YXJjaGl2ZQ=="},
        {"name": "Inner", "message": {"subject": "inner", "attachments": [
          {"name": "../../x.txt", "data_base64": "eHg="}]}}]}}]}]}]}]}})", &error), S_OK) << error;
  std::vector<std::unique_ptr<TAttachment>> queued;
  TOutlookTestOptions options;
  options.attachments = &queued;
  MakeScanner(options);
  ASSERT_EQ(Scan(), kScanComplete) << Log();
  std::vector<std::string> seen;
  for (const auto& item : queued) seen.push_back(item->number + " " + item->fileName);
  EXPECT_EQ(seen, (std::vector<std::string>{"1 report.txt", "2 middle.htm", "3 Archived Attachment(s)", "4 inner.htm",
                                            "5 ../../x.txt"}));
  ASSERT_EQ(queued.size(), 5u);
  const std::string temp = ProductTempFolder();
  for (std::size_t i : {std::size_t{0}, std::size_t{4}}) {
    ASSERT_TRUE(queued[i]->tempFile) << queued[i]->fileName;
    const std::string path = queued[i]->tempFile->Path();
    EXPECT_EQ(fs::weakly_canonical(path).string().rfind(fs::weakly_canonical(temp).string(), 0), 0u) << path;
    std::string expected = i == 0 ? "hello" : "xx";
    for (char& c : expected) c = static_cast<char>(~static_cast<unsigned char>(c));
    EXPECT_EQ(ReadAll(path), expected) << path;
  }
  EXPECT_EQ(fs::path(queued[4]->tempFile->Path()).filename(), "x.txt");
}

TEST_F(OutlookScanTest, TheProgressIsCountedBeforeTheFirstItemAndMovesOnceToTheEnd) {
  MakeScanner();
  struct Seen {
    bool openEnded;
    std::uint64_t total;
    double percent;
  };
  std::vector<Seen> seen;
  OnScanner([&] { scanner->StartScan(); });
  Run([&] {
    const TScanProgress& p = scanner->GetProgress();
    if (scanner->GetState().GetState() == kScanScanning) seen.push_back({p.IsOpenEnded(), p.GetTotal(), p.GetPercent()});
    return false;
  });
  // Open-ended from the logon while folders are found, then closed.
  std::vector<Seen> closed;
  bool enumerating = false;
  for (const Seen& s : seen) {
    enumerating = enumerating || s.openEnded;
    if (enumerating && !s.openEnded) closed.push_back(s);
  }
  ASSERT_FALSE(closed.empty()) << Log();
  double last = 0;
  for (const Seen& s : closed) {
    EXPECT_EQ(s.total, 7u) << "the seven messages, known before the first is read";
    EXPECT_GE(s.percent, last);
    last = s.percent;
  }
  EXPECT_LT(closed.front().percent, 5.0) << "it starts from the beginning";
  EXPECT_GE(last, 80.0);
  EXPECT_LT(Log().find("Total item count = 7"), Log().find("Scanning \""));
}

TEST_F(OutlookScanTest, ALogonAbandonedWhileTheProgramClosesIsTriedAgain) {
  int logonsRun = 0;
  SetOutlookLogonRunner([&](std::function<void()> logon) {
    std::lock_guard<std::mutex> hold(logonLock);
    logons.push_back([&logonsRun, logon] {
      // The first logon meets a closing program (which then stays open).
      if (logonsRun++ == 0) SetProgramClosing(true);
      logon();
      SetProgramClosing(false);
    });
  });
  MakeScanner();
  ASSERT_EQ(Scan(), kScanComplete) << Log();
  EXPECT_EQ(logonsRun, 2);
  EXPECT_EQ(Rows().size(), 7u);
  const std::string log = Log();
  const std::size_t first = log.find("Starting Incremental Outlook Scan");
  EXPECT_NE(log.find("Successfully logged on", first), std::string::npos);
  EXPECT_NE(log.find("Starting Incremental Outlook Scan", first + 1), std::string::npos);
}

// One store of one folder with one message: "<name>.db", folder `name`.
std::string OneFolderStore(const std::string& name) {
  const std::string path = platform::JoinPath(TestRoot(), name + ".db");
  EXPECT_EQ(CreateSqliteStore(path, name), S_OK);
  std::string error;
  EXPECT_EQ(ImportStoreJson(path, R"({"root": {"folders": [{"name": "Top", "role": "ipm_subtree", "folders": [
    {"name": ")" + name + R"(", "messages": [{"subject": "in )" + name + R"("}]}]}]}})", &error), S_OK) << error;
  return path;
}

TEST_F(OutlookScanTest, WalkersRunDefaultProfileThenPstFilesThenOtherProfilesEachToItsEnd) {
  AddStoreToProfile("Other", OneFolderStore("Other Box"), false);
  SavePstFileList({OneFolderStore("Listed.pst")});
  MakeScanner();
  ASSERT_EQ(Scan(), kScanComplete) << Log();
  const std::string log = Log();
  const std::size_t personal = log.rfind("Scanning \"Sent Items\"");
  const std::size_t pst = log.find("Scanning \"Listed.pst\"");
  const std::size_t other = log.find("Scanning \"Other Box\"");
  ASSERT_NE(personal, std::string::npos) << log;
  ASSERT_NE(pst, std::string::npos) << log;
  ASSERT_NE(other, std::string::npos) << log;
  EXPECT_LT(log.find("Scanning \"Inbox\""), personal);
  EXPECT_LT(personal, pst) << "the default profile's folders all come first";
  EXPECT_LT(pst, other) << "then the .pst file's, then the other profile's";
  EXPECT_EQ(Rows().count("in Listed.pst"), 1u);
  EXPECT_EQ(Rows().count("in Other Box"), 1u);
}

TEST_F(OutlookScanTest, AFullPassCutShortByAReleaseDeletesNothing) {
  MakeScanner();
  ASSERT_EQ(Scan(), kScanComplete);
  ASSERT_EQ(Tool("rm", MessageId("second")), 0);
  // A release in the middle of the Inbox's next full pass: the scan ends and
  // starts again, and only the completed pass after it removes the row.
  const std::size_t before = Log().size();
  OnScanner([&] {
    scanner->GetState().SetLastFullTime(0);  // a full pass
    scanner->StartScan();
  });
  Run([&] { return Log().find("Scanning \"Inbox\"", before) != std::string::npos; });
  ASSERT_NE(Log().find("Scanning \"Inbox\"", before), std::string::npos);
  OnScanner([] { ReleaseOutlook(); });
  EXPECT_EQ(Rows().count("second"), 1u) << "the released pass deleted nothing";
  OnScanner([] { RestartOutlook(); });
  SetOutlookReleased(false);
  ASSERT_EQ(Run([] { return false; }), kScanComplete) << Log();
  EXPECT_EQ(Rows().count("second"), 0u) << "the completed pass removed it";
}

TEST_F(OutlookScanTest, APublicStoreIsWalkedOnlyForTheFoldersTheUserIncluded) {
  const std::string mailbox = OneFolderStore("Mailbox");
  const std::string shared = platform::JoinPath(TestRoot(), "public.db");
  ASSERT_EQ(CreateSqliteStore(shared, "Public Folders"), S_OK);
  std::string error;
  ASSERT_EQ(ImportStoreJson(shared, R"({"root": {"folders": [{"name": "All Public Folders", "role": "ipm_subtree",
    "folders": [{"name": "Shared", "messages": [{"subject": "for all"}]}, {"name": "Private"}]}]}})", &error), S_OK)
      << error;
  // An Exchange profile: its mailbox and the public store beside it.
  ComPtr<IProfAdmin> admin;
  ASSERT_EQ(MAPIAdminProfiles(0, admin.ReleaseAndGetAddressOf()), S_OK);
  ASSERT_EQ(admin->CreateProfile("Exchange", {}, 0, 0), S_OK);
  ComPtr<IMsgServiceAdmin> services;
  ASSERT_EQ(admin->AdminServices("Exchange", {}, 0, 0, services.ReleaseAndGetAddressOf()), S_OK);
  ASSERT_EQ(services->CreateMsgService("MSEMS", "Exchange", 0, 0), S_OK);
  ProfileRecord record;
  ASSERT_TRUE(FindProfile("Exchange", &record));
  ASSERT_EQ(record.services.size(), 1u);
  ASSERT_EQ(services->ConfigureMsgService(record.services[0].uid, 0, 0, {SPropValue::Bytes(PR_PST_PATH, mailbox)}), S_OK);
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKey(std::string(kProfilesKey) + "\\Exchange\\" + HexOf(record.services[0].uid), false));
  reg.WriteString("PublicPath", shared);
  reg.CloseKey();

  auto probe = Walked("Exchange", 1);
  std::string publicHex;
  for (const auto& store : probe->Stores())
    if (store->isPublicStore) publicHex = store->GetEntryIdHex();
  ASSERT_FALSE(publicHex.empty()) << Log();
  EXPECT_TRUE(probe->IsExchange());
  probe.reset();
  auto publicPaths = [&](const TOutlook& walker) {
    std::vector<std::string> paths;
    for (const auto& folder : walker.Folders())
      if (folder->StoreItem()->GetEntryIdHex() == publicHex) paths.push_back(folder->path);
    return paths;
  };
  OutlookSessionList().Clear();
  SetExchangeProfileName("");
  EXPECT_EQ(publicPaths(*Walked("Exchange", -1)), std::vector<std::string>{""}) << "nothing included: the root alone";
  TOutlookTestOptions included;
  included.ownSelection = true;
  included.selection.includedFolders = {publicHex + "\\\\Shared"};
  OutlookSessionList().Clear();
  SetExchangeProfileName("");
  EXPECT_EQ(publicPaths(*Walked("Exchange", -1, included)), (std::vector<std::string>{"", "\\Shared"}));
}

TEST_F(OutlookScanTest, BodiesNamedPropertiesAndEnumTextsOfAMessage) {
  const std::string big(40000, 'b');
  std::string error;
  ASSERT_EQ(ImportStoreJson(storePath, R"({"root": {"folders": [{"name": "Top of Personal Folders",
    "role": "ipm_subtree", "folders": [{"name": "Bodies", "messages": [
      {"subject": "html", "body": "plain", "html_base64": "PGI+aGk8L2I+"},
      {"subject": "plain only", "body": "just text"},
      {"subject": "big", "body": ")" + big + R"(",
       "named": [{"guid": "00062008-0000-0000-c000-000000000046", "lid": 34096, "type": "string",
                  "value": "Follow up"}]}]}]}]}})", &error), S_OK) << error;
  ComPtr<IMsgStore> store;
  ASSERT_EQ(OpenStoreFile(storePath, store.ReleaseAndGetAddressOf()), S_OK);
  auto open = [&](const std::string& subject) {
    TMapiItem id;
    id.SetEntryIdHex(MessageId(subject));
    ComPtr<IUnknown> object;
    ComPtr<IMessage> message;
    ULONG type = 0;
    EXPECT_EQ(store->OpenEntry(id.EntryId(), &IMessage::kIid, 0, &type, object.ReleaseAndGetAddressOf()), S_OK);
    if (object) object.As(&message);
    return message;
  };
  std::string text;
  bool html = false;
  GetMessageBody(open("html").Get(), text, html);
  EXPECT_TRUE(html);
  EXPECT_EQ(text, "<b>hi</b>");
  GetMessageBody(open("plain only").Get(), text, html);
  EXPECT_FALSE(html);
  EXPECT_EQ(text, "just text");
  GetMessageBody(open("big").Get(), text, html);
  EXPECT_EQ(text, big) << "too big for one read: read as a stream";

  TOutlookTestWalker walker({}, {});
  ComPtr<IMessage> tagged = open("big");
  walker.GetNamedPropertyTags(tagged.Get());
  EXPECT_EQ(walker.NamedTags().flagText & 0xFFFF, PT_STRING8);
  EXPECT_NE(walker.NamedTags().flagText >> 16, 0u);
  SPropValue flag;
  ASSERT_EQ(HrGetOneProp(tagged.Get(), walker.NamedTags().flagText, &flag), S_OK);
  EXPECT_EQ(flag.bin, "Follow up");
  EXPECT_EQ(walker.NamedTags().reminder, 0u) << "not in the store: tried again next time";

  EXPECT_EQ(ImportanceText(SPropValue::Long(PR_IMPORTANCE, 2)), "High");
  EXPECT_EQ(ImportanceText(SPropValue::Long(PR_IMPORTANCE, 3)), "");
  EXPECT_EQ(SensitivityText(SPropValue::Long(PR_SENSITIVITY, 3)), "Confidential");
  EXPECT_EQ(SensitivityText(SPropValue::Long(PR_IMPORTANCE, 1)), "") << "another tag";
}

TEST_F(OutlookScanTest, AMessageMovedToAnotherFolderIsIndexedThereOnceAfterTheRescan) {
  MakeScanner();
  ASSERT_EQ(Scan(), kScanComplete);
  ComPtr<IMsgStore> store;
  ASSERT_EQ(OpenStoreFile(storePath, store.ReleaseAndGetAddressOf()), S_OK);
  std::ostringstream dump;
  DumpStore(store.Get(), dump);
  std::string junk;
  std::istringstream lines(dump.str());
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("folder\t", 0) == 0 && line.find("\t\\Top of Personal Folders\\Junk\t") != std::string::npos)
      junk = line.substr(7, line.find('\t', 7) - 7);
  ASSERT_FALSE(junk.empty()) << dump.str();
  ASSERT_EQ(Tool("move", MessageId("first") + " " + junk), 0);
  clock.SetNow(clock.Now() + 0.1);
  ASSERT_EQ(Scan(), kScanComplete) << Log();
  std::vector<std::string> folders;
  for (auto [it, end] = Rows().equal_range("first"); it != end; ++it) folders.push_back(it->second);
  EXPECT_EQ(folders, std::vector<std::string>{"\\Junk"}) << Log();
}

}  // namespace
}  // namespace ondo::test
