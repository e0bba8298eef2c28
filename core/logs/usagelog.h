#pragma once
// The program's general log, "usage.log" in the data folder, and the one
// writer that appends to it and to the few other logs of the data folder.
//
// Lines reach "usage.log" only while a usage session is on, unless the caller
// forces them; while the portal features are on nothing reaches "usage.log"
// at all. Every append happens under one lock, with up to 11 attempts 100 ms
// apart; a line that still cannot be written raises TFileStreamError.
//
// A line never carries a password or another secret: "name=value" and
// "name: value" pairs whose name speaks of a password, secret, token or
// credential keep their name and lose their value (RedactSecrets).
//
// Values that belong to other parts of the program (the data folder, the
// version text, the product's registry values, the [General] settings, the
// main window's click counters...) come through UsageLogContext, which the
// start-up fills; until then each has a stand-in (an in-memory store for the
// values, the default data folder, the real clock).
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/text/dates.h"

namespace ondo {

inline constexpr const char* kLogFormatVersion = "23";
inline constexpr const char* kUsageLogName = "usage.log";

// The client names of the scan counters, by the scanner's client index - 1.
inline constexpr std::array<const char*, 13> kScanClientNames = {
    "Outlook",         "OE",           "Eudora",          "Mozilla",   "Lotus",
    "ContactsOutlook", "ContactsOE",   "ContactsEudora",  "ContactsMozilla",
    "ContactsLotus",   "Files",        "ContactsTellan!", "IMTellan!"};

// The labels of the main window's click counters, in the order of its list.
inline constexpr std::array<const char*, 20> kClickCountLabels = {
    "Go Button: ",       "Stop Button: ",     "Clear Button: ",   "Suggest Button: ",
    "Back Button: ",     "Forward Button: ",  "Refresh Button: ", "Help Button: ",
    "Minimize Button: ", "Maximize Button: ", "Rename Button: ",  "Delete Button: ",
    "Rescan Button: ",   "Options Button: ",  "Unimplemented Button: ", "Quit Button: ",
    "Tell Friend Button: ", "Left Pane: ",    "Web Browser: ",    "Stellent Viewer: "};

struct UsageLogContext {
  std::function<std::string()> dataFolder;
  std::function<bool()> portalFeaturesOn;
  std::function<std::string()> versionText;
  std::function<std::string()> channelId;
  std::function<TDateTime()> now;             // local time
  std::function<std::uint32_t()> tickCount;   // milliseconds since the system started
  std::function<void(int milliseconds)> sleep;
  // Product values: machine-wide ("LogID") and per-user ("OndoSystrayLog",
  // "InitialInstallTime"); an absent value reads as "".
  std::function<std::string(const std::string& name)> readMachineValue;
  std::function<void(const std::string& name, const std::string& value)> writeMachineValue;
  std::function<std::string(const std::string& name)> readUserValue;
  std::function<void(const std::string& name, const std::string& value)> writeUserValue;
  // [General] settings of "state.ini".
  std::function<std::string(const std::string& key, const std::string& defaultValue)> readGeneral;
  std::function<void(const std::string& key, const std::string& value)> writeGeneral;
  std::function<bool()> emailMode;                 // the main window's e-mail mode
  std::function<std::vector<int>()> clickCounts;   // in the order of kClickCountLabels
  std::function<std::string(int kind)> tabName;    // a tab's name by its kind
  std::function<void(int kind)> countTabUse;       // the day's usage counter of a tab kind
};

// Installs the context; members left empty get their stand-in.
void SetUsageLogContext(UsageLogContext context);
// The context in force (every member set).
UsageLogContext CurrentUsageLogContext();

// Appends `line` + CR LF to `fileName` in the data folder (see the file's
// comment). `header`: a file that did not exist starts with "Version: 23",
// "LogID: ", "OS: " and an empty line. `scanCounts`: the scan counters
// that are not zero go first in a "Scan Counts: " line and are cleared.
void WriteLogLine(const std::string& line, bool force = false, const std::string& fileName = kUsageLogName,
                  bool header = true, bool scanCounts = true);
// WriteLogLine(line, true) for a caller that goes on without the line: a
// line that cannot be written (a full disk) is lost, nothing raised.
void WriteForcedLogLine(const std::string& line) noexcept;
// The same, the line prefixed by the time stamp with milliseconds and " - ".
void WriteStampedLogLine(const std::string& line, bool force = false,
                         const std::string& fileName = kUsageLogName, bool header = true,
                         bool scanCounts = true);

// "m/dd/yyyy", "m/dd/yyyy h:nn:ss AM/PM" or "m/dd/yyyy h:nn:ss:zzz AM/PM".
std::string TimestampText(bool dateOnly, bool withMilliseconds);

// The machine's log id; drawn (below 2000000000) and stored on first use.
std::string LogId();

// The line with the values of secret-looking names blanked out.
std::string RedactSecrets(const std::string& line);
// Whether a setting's name names a secret (password, secret, token, ...).
bool IsSecretName(const std::string& name);

// A line beginning with "[lock]" or "[remove]" loses the tag and is used as a
// format with two texts: the version text and the current call stack.
std::string ExpandLogTag(const std::string& line);
void LogLargeRemoval(int count, bool later);

// Usage sessions.
bool UsageSessionOn();
void LogSessionStart();
void LogSessionEnd();
void LogSessionInfo();
void LogClickCounts();
void LogNewDay();
void LogUninstalled();
void LogStartTime();
void LogDirectoryDump(const std::string& folder);
void LogFileType(const std::string& formatName, const std::string& extension);
void LogUserComment(const std::string& text);
void LogAppLaunch(const std::string& file);

// Scan counters, by the scanner's client index (1 to 13); safe from any thread.
void CountScanStart(int clientIndex);
void CountScanStop(int clientIndex);

// The databases whose item counts LogIndexedCounts writes; the implementer
// holds the UI database access lock for the time of the calls.
class TIndexedCountSource {
 public:
  virtual ~TIndexedCountSource() = default;
  virtual int DatabaseCount() = 0;
  virtual int DatabaseId(int index) = 0;
  virtual std::string DatabaseCaption(int index) = 0;
  virtual bool DatabaseLoaded(int index) = 0;
  // Scanners of the All database (client indexes 1 to the count).
  virtual int AllScannerCount() = 0;
  // The name of the database's scanner for a client index; "" when none.
  virtual std::string ScannerName(int databaseId, int clientIndex) = 0;
  // Items of the database; clientIndex 0: all of them, else those of that client.
  virtual std::int64_t ItemCount(int index, int clientIndex) = 0;
};
inline constexpr int kAllDatabaseId = 100;
void LogIndexedCount(TIndexedCountSource& source, int databaseId, const std::string& caption, int clientIndex,
                     const std::string& count);
void LogIndexedCounts(TIndexedCountSource& source);

// Search engagement: lines such as "Disk Entry", "Web Active", "Email Search",
// at most once per level per tab visit. User-interface thread only.
void BeginTabSession(int kind, bool start);
void SetSessionLevel(int level);
void LogSessionLevel();
void NoteListPaneEntered();
void NoteSearchActivity(bool searchRan, int searchLength);
void ResetSearchEngagement();

// Makes the usage log the place where other parts' usage lines go (the
// shell's launch lines).
void InstallUsageLog();

// Back to the start state (no session, counters and engagement cleared),
// for tests and a fresh start.
void ResetUsageLogState();

}  // namespace ondo
