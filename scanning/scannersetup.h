#pragma once
// The one-time scanner set-up of a start: which tabs' indexes are erased
// (their index build is newer than the one they were scanned with, or the
// document viewer came or went), which sources scan at once, which mail
// clients' sources become incremental or manual, and the scan order the
// sources start in.
//
// The user-interface thread fills a TSetupScannersStruct (the settings and
// the facts it alone may read) and queues SetupScannersOnScannerThread with
// it; the scanner thread runs it one second after taking it from the queue.
// SetupScanners is the procedure itself over a TSetupWorld, so the decisions
// run headless against a fake world in tests; the running program's world
// is the scanner manager, the databases and the desktop window's messages.
//
// Besides the rescans, every start resumes the first full scan of any All
// database source whose full scan never completed (a first run closed or
// killed early), unless the source is manual, paused by the user, scanning
// already or settled by this set-up (a source paused for a full disk or an
// error, or restored as paused because its state was never saved, is
// resumed); a files source whose full scan completed in an
// earlier run opens its index and starts monitoring.
#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ondo {

// Messages the set-up posts to the desktop main window.
// wParam the database id; lParam: high word the scan type, low word the source.
inline constexpr std::uint32_t WM_SET_INCREMENTAL_SCAN_TYPE = 0x5FC;
// wParam the tab id, lParam the source: that source's incremental timer on.
inline constexpr std::uint32_t WM_ENABLE_INCREMENTAL_TIMER = 0x5FD;
// lParam the tab id: the tab was erased at start-up and is scanned at this
// version now.
inline constexpr std::uint32_t WM_MARK_SCANNED_AT_VERSION = 0x600;
// The queued event of the rebuilt-indexes notice.
inline constexpr int kRebuiltIndexesEvent = 6;

// lParam of WM_SET_INCREMENTAL_SCAN_TYPE.
inline constexpr std::int64_t ScanTypeParam(std::int32_t type, std::int32_t source) {
  return (static_cast<std::int64_t>(type & 0xFFFF) << 16) | (source & 0xFFFF);
}

struct TSetupScannersStruct {
  bool calendarTab = false, journalTab = false, notesTab = false, tasksTab = false;
  bool firstTimeInstall = false;
  bool adminInstall = false;
  // Per All-database source (index = source): an administrator install made
  // it manual (sources 1 to 6, 10, 11 only).
  std::array<bool, 14> manual{};
  bool rescanFiles = false, rescanEmail = false, rescanAttachments = false, rescanContacts = false,
       rescanCalendar = false, rescanTasks = false, rescanIM = false;
  // Notes and journal follow their own markers.
  bool rescanNotes = false, rescanJournal = false;
  bool showRescanMessage = false;
  bool pruneAutoScans = false;
  // 0 nothing, 1 start the files scan, 2 erase the files index and start it.
  int forceFileScan = 0;
  // Mail clients 1 to 5 (index = client - 1) installed; the scanner thread
  // fills it before the set-up runs.
  std::array<bool, 5> presentClients{};
  std::vector<std::int32_t> tablesToReload;
  bool portalUser = false;
  bool workgroupServer = false;
  // The scan type of each All-database source (index = source) when the
  // struct was made, for the resumed first scans.
  std::array<int, 14> scanTypes{};
  // Per All-database source: an earlier run saved its scan state. A pause
  // restored without one (the save failed, on a full disk say) is not the
  // user's, and the unfinished first scan is resumed.
  std::array<bool, 14> stateSaved{};
};

// What the set-up reads and does.
class TSetupWorld {
 public:
  virtual ~TSetupWorld() = default;
  virtual bool HasScanner(std::int32_t databaseId, std::int32_t source) = 0;
  virtual std::uint8_t ScannerState(std::int32_t databaseId, std::int32_t source) = 0;
  virtual bool HasFullScanMarker(std::int32_t databaseId, std::int32_t source) = 0;
  // Paused by the user (a pause for a full disk or an error is not).
  virtual bool PausedByUser(std::int32_t databaseId, std::int32_t source) {
    return ScannerState(databaseId, source) == 2;
  }
  virtual bool IsOutlookInstalled() = 0;
  virtual bool LoadLotusNotes() = 0;
  // Whether the database of a built-in tab holds no item.
  virtual bool DatabaseIsEmpty(std::int32_t tab) = 0;
  virtual void MoveToFront(std::int32_t databaseId, std::int32_t source) = 0;
  virtual void MoveCompletedToEnd() = 0;
  virtual void CompleteScan(std::int32_t databaseId, std::int32_t source) = 0;
  virtual void StartScan(std::int32_t databaseId, std::int32_t source) = 0;
  // The files source after a full scan of an earlier run.
  virtual void StartFilesWithProgram() = 0;
  // Erases the database of a built-in tab with the reason "Startup".
  virtual void EraseTab(std::int32_t tab) = 0;
  virtual void Post(std::uint32_t message, std::int64_t wParam, std::int64_t lParam) = 0;
  virtual void PostNotice() = 0;
  virtual void LogUsage(const std::string& line) = 0;
  // A line to the scan log of the tab's kind ("Notes", "Journal").
  virtual void LogScan(std::int32_t tab, const std::string& line) = 0;
};

// Entries of both lists: the tab id shifted left 16 bits plus the source
// (0 for an erased tab).
struct TSetupResult {
  std::vector<std::int64_t> erased;
  std::vector<std::int64_t> started;
  bool noticePosted = false;
};

inline constexpr std::int64_t SetupEntry(std::int32_t tab, std::int32_t source) {
  return (static_cast<std::int64_t>(tab) << 16) + source;
}

// Whether Outlook is installed and Lotus Notes loads: the mail clients'
// answers, "not installed" while they leave them empty.
struct TSetupClientLink {
  std::function<bool()> isOutlookInstalled;
  std::function<bool()> loadLotusNotes;
};
void SetSetupClientLink(TSetupClientLink link);
const TSetupClientLink& SetupClientLink();

// The set-up's decisions and effects, in order.
TSetupResult SetupScanners(const TSetupScannersStruct& setup, TSetupWorld& world);

// The world of the running program (scanner thread).
TSetupWorld& ProgramSetupWorld();

// Scanner thread: waits one second on the scan clock, reads the scan-log
// detail levels, then SetupScanners over the program's world.
void SetupScannersOnScannerThread(const TSetupScannersStruct& setup);
// Queues it with the record; false without conduits.
bool QueueSetupScanners(TSetupScannersStruct setup);

}  // namespace ondo
