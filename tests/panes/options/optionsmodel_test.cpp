/*
 * Checks the options logic below the dialog: loading and applying the general values, parsing the
 * server port, mapping priorities and judging a chosen data folder. Values load from a recording
 * store and the scanner conduit into a TGeneralOptions. ApplyGeneralOptions then takes the state
 * before and after editing, writes to the same places and calls the installed services in a fixed
 * order. The folder tests pass a described environment to DecideDataFolder and work with real
 * directories under the test root.
 */
#include "panes/options/optionsmodel.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <filesystem>

#include "tests/panes/options_fixture.h"
#include "tests/panes/recording_store.h"

namespace ondo {
namespace {

using test::TRecordingOptionsStore;

class OptionsModelTest : public test::OptionsTest {};

// Every general value from its store with its default.
TEST_F(OptionsModelTest, DefaultsComeFromTheirStores) {
  TRecordingOptionsStore store;
  const TGeneralOptions o = LoadGeneralOptions(store);
  EXPECT_TRUE(o.loadAtStartup);
  EXPECT_FALSE(o.iconInSystemTray);
  EXPECT_TRUE(o.showSplashScreen);
  EXPECT_TRUE(o.showBanner);
  EXPECT_FALSE(o.versionCheck);
  EXPECT_TRUE(o.indexMinimized);
  EXPECT_FALSE(o.indexBattery);
  EXPECT_TRUE(o.highlight);
  EXPECT_TRUE(o.autoScroll);
  EXPECT_TRUE(o.carryOver);
  EXPECT_EQ(o.carryOverClickType, 0);
  EXPECT_EQ(o.serverPort, 8118);
  EXPECT_EQ(o.serverPriority, 2);
  EXPECT_TRUE(store.writes.empty()) << "reading writes nothing";

  // The store keeps these switches as the strings Yes and No, while the version check and the
  // priority are integers.
  store.strings = {{"LoadAtStartup", "No"}, {"IconInSystemTray", "Yes"}, {"ShowBanner", "No"}};
  store.integers = {{"VersionCheck", 1}, {"ServerProcessPriority", 4}};
  // The carry-over click type lives in the scanner conduit and not in the options store, so it has
  // to be set there.
  GetScannerVarConduit(true)->SetCarryOverClickType(1);
  const TGeneralOptions read = LoadGeneralOptions(store);
  EXPECT_FALSE(read.loadAtStartup);
  EXPECT_TRUE(read.iconInSystemTray);
  EXPECT_FALSE(read.showBanner);
  EXPECT_TRUE(read.versionCheck);
  EXPECT_EQ(read.serverPriority, 4);
  EXPECT_EQ(read.carryOverClickType, 1);
  // Loading is not purely a read: with VersionCheck at 1 it writes this one ini value, whereas the
  // load with defaults above wrote nothing.
  EXPECT_EQ(store.writes, (std::vector<std::string>{"ini Upgrades/DisableCheck=0"}))
      << "a checked version check writes DisableCheck false again";
}

TEST_F(OptionsModelTest, ApplyWritesEachValueToItsStore) {
  TRecordingOptionsStore store;
  std::vector<std::string> calls;
  TOptionsServices services;
  // Each service only logs its call, so the test can compare both which services ran and their
  // order. The lambdas refer to the local vector; the fixture puts empty services back in
  // TearDown, so no later test calls through them.
  services.setStartupShortcut = [&](bool on) { calls.push_back(std::string("startup ") + (on ? "on" : "off")); };
  services.signalSystray = [&] { calls.push_back("systray"); };
  services.showAppInTaskbar = [&] { calls.push_back("taskbar"); };
  services.setServerPort = [&](int port) { calls.push_back("port " + std::to_string(port)); };
  services.setServerLocal = [&](bool local) { calls.push_back(std::string("local ") + (local ? "yes" : "no")); };
  SetOptionsServices(services);
  // Apply needs both states, so the loaded one is kept untouched and the edits go into a copy.
  const TGeneralOptions before = LoadGeneralOptions(store);
  TGeneralOptions now = before;
  now.loadAtStartup = false;
  now.highlight = false;
  now.carryOverClickType = 1;
  now.memoryMinutes = 45;
  now.serverPort = 9000;
  now.serverAllowAccess = true;
  TApplyContext context;
  // Port and access calls depend on this flag; the second Apply below leaves it off and neither
  // call appears.
  context.serverPageInUse = true;
  ApplyGeneralOptions(store, before, now, context);
  EXPECT_EQ(store.strings["LoadAtStartup"], "No");
  // The tray, splash screen and banner values were not edited and are still written.
  EXPECT_EQ(store.strings["IconInSystemTray"], "No");
  EXPECT_EQ(store.strings["ShowSplashScreen"], "Yes");
  EXPECT_EQ(store.strings["ShowBanner"], "Yes");
  EXPECT_EQ(store.integers["ServerProcessPriority"], 2);
  EXPECT_EQ(store.ini["General/MemoryMinutes"], 45);
  EXPECT_EQ(store.integers.count("VersionCheck"), 0u) << "written by OK only";
  // The tray is signalled although its setting did not change. Allowing access turns into local
  // being false, so serverAllowAccess = true logs "local no".
  EXPECT_EQ(calls, (std::vector<std::string>{"startup off", "systray", "port 9000", "local no"}));
  // Highlighting and the click type are read back from the conduit, the place where Apply puts
  // them.
  auto view = GetScannerVarConduit(true);
  EXPECT_FALSE(view->GetHighlightRes());
  EXPECT_EQ(view->GetCarryOverClickType(), 1);

  // Switching the tray icon off after an opening from the tray, main window hidden.
  calls.clear();
  TGeneralOptions tray = now;
  tray.iconInSystemTray = true;
  TGeneralOptions off = now;
  // Resetting the context also clears serverPageInUse from the first round.
  context = {};
  context.openedWhileHidden = true;
  context.mainWindowVisible = false;
  ApplyGeneralOptions(store, tray, off, context);
  // The application goes back to the taskbar before the tray is signalled. The startup shortcut is
  // set again even though loadAtStartup is false in both states.
  EXPECT_EQ(calls, (std::vector<std::string>{"startup off", "taskbar", "systray"})) << "no server page: no port";

  // The two stored values have opposite senses: choosing the check stores VersionCheck 1 and
  // DisableCheck 0.
  WriteVersionCheckChoice(store, true);
  EXPECT_EQ(store.integers["VersionCheck"], 1);
  EXPECT_EQ(store.ini["Upgrades/DisableCheck"], 0);
}

// Ports run from 1 to 65535 with both ends included, and surrounding blanks are ignored.
// Everything else here, from empty text to 70000, yields no value instead of a clamped one.
TEST(ServerPort, OnlyPortsInRangeAreTaken) {
  const struct {
    const char* text;
    std::optional<int> port;
  } cases[] = {{"8118", 8118}, {" 1 ", 1}, {"65535", 65535}, {"70000", std::nullopt}, {"0", std::nullopt},
               {"-5", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(ParseServerPort(c.text), c.port) << c.text;
}

// A lower nice value means a higher priority, so level 0 is the most urgent, level 2 is the normal
// 0 and level 4 gives way the most.
TEST(ProcessPriority, LevelsMapToNiceValues) {
  EXPECT_EQ(NiceForPriority(0), -10);
  EXPECT_EQ(NiceForPriority(1), -5);
  EXPECT_EQ(NiceForPriority(2), 0);
  EXPECT_EQ(NiceForPriority(3), 10);
  EXPECT_EQ(NiceForPriority(4), 19);
  // Only an invalid level goes through the setter here. A valid one would change the priority of
  // the running process, and lowering a nice value usually needs extra rights.
  EXPECT_FALSE(SetProcessPriority(7)) << "other levels change nothing";
}

class DataFolderChoiceTest : public test::OptionsTest {
 protected:
  // Describes a machine whose local data folder is share/, whose data folder in use is share/Ondo
  // and whose temp folder is tmp/, all under the test root. The network test is a plain prefix
  // match on /mnt/share, so no mount is needed. The data and temp folders are created on disk, so
  // that paths through them can be resolved.
  TDataFolderEnvironment Env() {
    TDataFolderEnvironment env;
    env.dataFolder = platform::JoinPath(test::TestRoot(), "share/Ondo");
    env.tempFolders = {platform::JoinPath(test::TestRoot(), "tmp")};
    env.localAppData = platform::JoinPath(test::TestRoot(), "share");
    env.productName = "Ondo";
    env.loginName = "me";
    env.isNetworkPath = [](const std::string& p) { return p.rfind("/mnt/share", 0) == 0; };
    for (const auto& f : {env.dataFolder, env.tempFolders[0]}) std::filesystem::create_directories(f);
    return env;
  }
};

TEST_F(DataFolderChoiceTest, TempFoldersNetworkAndRelativePathsAreRefused) {
  const auto env = Env();
  const std::string root = test::TestRoot();
  std::filesystem::create_directories(root + "/tmp/deep");
  // link/deep does not contain the temp folder's name but leads to tmp/deep, so the refusal below
  // depends on links being resolved before the comparison.
  std::filesystem::create_symlink(root + "/tmp", root + "/link");
  // The message tells the reasons apart: IDS_1136 for a temp folder or anything inside it, IDS_68
  // for an empty or relative path, IDS_69 for a network path.
  const struct {
    std::string chosen;
    const char* message;
  } cases[] = {{root + "/tmp", "IDS_1136"},       {root + "/tmp/deep", "IDS_1136"},
               {root + "/link/deep", "IDS_1136"}, {"relative/path", "IDS_68"},
               {"", "IDS_68"},                    {"/mnt/share/x", "IDS_69"}};
  for (const auto& c : cases) {
    const auto choice = DecideDataFolder(c.chosen, env);
    EXPECT_EQ(choice.kind, TDataFolderChoice::Refused) << c.chosen;
    EXPECT_EQ(choice.messageId, c.message) << c.chosen;
  }
  // Comparing bare string prefixes would take tmpfolder for a folder inside tmp, so the match has
  // to end at a path separator.
  EXPECT_EQ(DecideDataFolder(root + "/tmpfolder", env).kind, TDataFolderChoice::Move) << "a name that only begins so";
}

TEST_F(DataFolderChoiceTest, OutsideLocalDataTheProductAndLoginAreAppended) {
  const auto env = Env();
  const std::string root = test::TestRoot();
  std::filesystem::create_directories(root + "/disk");
  auto choice = DecideDataFolder(root + "/disk", env);
  ASSERT_EQ(choice.kind, TDataFolderChoice::Move);
  // The chosen folder is extended by productName and then loginName, which gives disk/Ondo/me.
  EXPECT_EQ(choice.folder, root + "/disk/Ondo/me");
  EXPECT_TRUE(std::filesystem::is_directory(choice.folder)) << "created";
  choice = DecideDataFolder(root + "/share/Other", env);
  ASSERT_EQ(choice.kind, TDataFolderChoice::Move);
  EXPECT_EQ(choice.folder, root + "/share/Other") << "inside the local data folder: as chosen";
  // Choosing the folder already in use is neither a move nor an error, so it has its own kind.
  EXPECT_EQ(DecideDataFolder(root + "/share/Ondo", env).kind, TDataFolderChoice::Revert) << "the folder in use";
}

}  // namespace
}  // namespace ondo
