#pragma once
// The general pages of the options dialog without widgets: the values the
// pages show (TGeneralOptions), where each is kept and when it is written,
// the data-folder choice, the server port check and the process priority.
// Main thread only.
//
// Stores (registry values are per-user values under the product key; the
// conduit is the UI copy of the scanner var conduit, saved with it):
//   LoadAtStartup, IconInSystemTray, ShowSplashScreen, ShowBanner
//       registry "Yes"/"No" (defaults Yes, No, Yes, Yes), written by Apply
//   VersionCheck  registry integer (1 on) and [Upgrades] DisableCheck;
//       written by OK only, never in beta builds
//   media autoplay, highlight, auto-scroll, carry-over and its click type,
//   indexing while minimised and on battery: the conduit
//   memory minimise and minutes: the main window and [General]
//       MemoryMinimize / MemoryMinutes
//   ServerProcessPriority  registry integer, default 2 (Normal)
//   port and access: the search server's settings (TOptionsServices)
//   newDataPath  registry text, written by Apply when a move is pending,
//       deleted by Apply when the current folder was chosen again
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace ondo {

// Where the general pages read and write; the program's registry and
// settings file, or a test's recording store.
class TOptionsStore {
 public:
  virtual ~TOptionsStore() = default;
  virtual std::optional<std::string> RegString(const std::string& name) = 0;
  virtual void SetRegString(const std::string& name, const std::string& value) = 0;
  virtual std::optional<std::int32_t> RegInteger(const std::string& name) = 0;
  virtual void SetRegInteger(const std::string& name, std::int32_t value) = 0;
  virtual void DeleteReg(const std::string& name) = 0;
  virtual bool IniBool(const std::string& section, const std::string& key, bool def) = 0;
  virtual void SetIniBool(const std::string& section, const std::string& key, bool value) = 0;
  virtual std::int32_t IniInteger(const std::string& section, const std::string& key, std::int32_t def) = 0;
  virtual void SetIniInteger(const std::string& section, const std::string& key, std::int32_t value) = 0;
};
// The product key of the current user and the settings store.
TOptionsStore& ProgramOptionsStore();

// What the dialog asks of the parts around it: the main window and the
// search server until they provide these, the usage upload. Each empty
// member has the fallback named.
struct TOptionsServices {
  // The main window (fallbacks: images allowed, no memory minimising with 30
  // minutes, nothing done).
  std::function<bool()> allowEmailImages;
  std::function<void(bool)> setAllowEmailImages;
  std::function<bool()> memoryMinimize;
  std::function<int()> memoryMinutes;
  std::function<void(bool on, int minutes)> setMemoryMinimize;
  std::function<void(bool on)> setStartupShortcut;        // an XDG autostart entry
  std::function<void(bool on)> setTrayStartupShortcut;
  std::function<void()> signalSystray;
  std::function<void(bool show)> showLogoImage;
  std::function<void()> updateWidthConstraint;
  std::function<void()> showAppInTaskbar;
  std::function<void(bool on)> enableDataFolderWatch;
  // The search server (fallbacks: port 8118, local only, not listening).
  std::function<int()> serverPort;
  std::function<void(int)> setServerPort;
  std::function<bool()> serverLocal;
  std::function<void(bool)> setServerLocal;
  std::function<bool()> serverListening;
  std::function<void(bool on)> setServerMode;
  // The portal services (fallbacks: no ID dialog, which counts as cancelled;
  // the messenger not archiving). The ID dialog for purpose 1 (address book)
  // or 2 (messenger): false when cancelled.
  std::function<bool(int purpose, bool indexNow)> portalIdDialog;
  std::function<bool()> messengerArchiving;
  // The Notes password dialog; nothing when empty.
  std::function<void()> openLotusPassword;
  // Counts a click of the main window's "Rescan Button: " counter.
  std::function<void()> countRescanClick;
  // The opener of the tab manager ("Set Visible Tabs"); nothing when empty.
  std::function<void(int windowIndex)> openTabManager;
};
void SetOptionsServices(const TOptionsServices& services);
const TOptionsServices& OptionsServices();

struct TGeneralOptions {
  bool loadAtStartup = true;
  bool iconInSystemTray = false;
  bool showSplashScreen = true;
  bool versionCheck = false;
  bool versionCheckEnabled = true;  // the box is shown and enabled
  bool disableHtmlImages = false;
  bool uploadUsage = false;
  bool uploadUsageLocked = false;
  bool autoPlay = false;
  bool showBanner = true;
  bool indexMinimized = true;
  bool indexBattery = false;
  bool storeEmailBodies = false;
  bool highlight = true;
  bool autoScroll = true;
  bool carryOver = true;
  int carryOverClickType = 0;
  bool memoryMinimize = false;
  int memoryMinutes = 30;
  int serverPort = 8118;
  bool serverAllowAccess = false;
  int serverPriority = 2;
  bool operator==(const TGeneralOptions&) const = default;
};

// Reads every value from its store (the conduit through a locked view).
// Writes nothing, except that a checked version check writes DisableCheck
// false again, as the stored choice already says.
TGeneralOptions LoadGeneralOptions(TOptionsStore& store);

// What Apply does with the general values.
struct TApplyContext {
  bool uploadBoxUsable = true;     // the usage box is visible and enabled
  bool standardEdition = true;     // the banner setting exists
  bool serverPageInUse = false;
  bool openedWhileHidden = false;  // the main window was hidden at opening
  bool mainWindowVisible = true;
};
// Writes the Basic Options, Display, Searching, Indexing (general part),
// Memory and (when in use) Server values; `before` is what the dialog showed
// at opening (the tray and upload switches act on a change only).
void ApplyGeneralOptions(TOptionsStore& store, const TGeneralOptions& before, const TGeneralOptions& now,
                         const TApplyContext& context);
// OK only, outside beta builds: VersionCheck and [Upgrades] DisableCheck.
void WriteVersionCheckChoice(TOptionsStore& store, bool checked);

// Writes the current usage-upload choice back (the main window's start-up).
void ReapplyUploadUsageSetting();

// The port text of the Server page: a number in 1..65535, else none (the
// stored port stays).
std::optional<int> ParseServerPort(const QString& text);

// Sets this process's priority: 0 high, 1 above normal, 2 normal, 3 below
// normal, 4 idle (nice -10, -5, 0, 10, 19); other levels change nothing.
// A refused raise is written to the usage log; false then.
bool SetProcessPriority(int level);
int NiceForPriority(int level);

// The data-folder choice (the folder button).
struct TDataFolderEnvironment {
  std::string dataFolder;                // in use now
  std::vector<std::string> tempFolders;  // the user's and the system's
  std::string localAppData;              // $XDG_DATA_HOME
  std::string productName;
  std::string loginName;
  std::function<bool(const std::string&)> isNetworkPath;
};
// The program's environment.
TDataFolderEnvironment ProgramDataFolderEnvironment();

struct TDataFolderChoice {
  enum Kind { Refused, Move, Revert } kind = Refused;
  std::string messageId;  // Refused: "IDS_1136", "IDS_68" or "IDS_69"
  std::string folder;     // Move: the new folder (created)
};
// Folders are compared canonically (symbolic links resolved, a missing tail
// kept as written). A folder outside the local application-data folder gets
// the product name and the login name appended as two levels, which are
// created.
TDataFolderChoice DecideDataFolder(const std::string& chosen, const TDataFolderEnvironment& env);

// The text shown after a move was chosen.
std::string RestartForDataFolderText(const std::string& productName);

}  // namespace ondo
