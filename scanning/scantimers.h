#pragma once
// The timers of scheduled scans and the scan priority.
//
// Incremental timers belong to the tab data of the desktop window's tabs
// (store/tabs/tabdata.h): one per source of the tab's database, its tag (the
// "Tag" property) the tab id shifted left 16 bits plus the source, each tick
// running IncrementalScanTimerTimer with that tag. A source of the All
// database has a timer under every tab that shows the database; the
// scheduling uses the one of the tab that owns the source (OwnerTab).
//
// The daily check and the scan completion read the scan clock
// (scanning/scanclock.h), so tests drive them on a manual clock.
//
// Threads: everything here runs on the user-interface thread except
// TScanPriority::Apply, which runs on the scanner thread.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/text/dates.h"

class QTimer;

namespace ondo {

inline constexpr const char* kScanTimerTagProperty = "Tag";

// The tab that owns a source of the All database: e-mail sources 1 to 5
// tab 2, contact sources 6 to 10 and 12 tab 6, source 11 tab 0, source 13
// tab 11; -1 for any other.
std::int32_t OwnerTab(std::int32_t source);

// The timer of the source in the tab's tab data; null when the tab has no
// tab data or fewer sources. A negative tab raises std::invalid_argument.
QTimer* GetIncrementalScanTimer(std::int32_t tab, std::int32_t source);
// Nothing without a timer. On: the timer starts over with the source's
// interval and the interval start becomes now; off: it stops and the
// interval start becomes 0 (both stored).
void EnableIncrementalScanTimer(bool on, std::int32_t tab, std::int32_t source);
// A timer's tick: the interval start of (tab, source) becomes now, then a
// scan of the source starts when its scan type is incremental (a scanning or
// paused source only gets its interval start moved). True when a scan was
// requested.
bool IncrementalScanTimerTimer(std::int32_t tag);
// On or off: the owned timers of the All database's sources (tab 2 with 1
// to 5, tab 6 with 6 to 10 and 12, tab 0 with 11, tab 11 with 13) and, for
// tabs 7 to 10, sources 1 and 5 where the tab's database has that many.
void EnableOwnedIncrementalScanTimers(bool on);

// One tick of the daily timer at `now` (0: the clock could not be read, and
// nothing starts): for each tab of the desktop window whose database exists
// and each of its sources of scan type 2, a scan starts when the last daily
// scan is more than 10 minutes ago and the time of day lies less than 10
// minutes after the daily scan time (across midnight too); a started scan
// stores its last daily scan. Returns the (tab, source) pairs started.
std::vector<std::pair<std::int32_t, std::int32_t>> DailyScanCheck(TDateTime now);

// The All database's source sets, with the owning tab, as the write-back and
// the timers visit them.
struct TOwnedSource {
  std::int32_t tab;
  std::int32_t source;
};
std::vector<TOwnedSource> OwnedSources();

// Writes each owned source's scan type, daily time and interval back through
// the setters (so that they land where the administrator area is read).
void WriteBackScanSettings();

// The record the priority timer sends to the scanner thread every second:
// the desktop window's current tab with its column names and, for each
// column, the text of its search field in lower case.
struct TScanPriorityStruct {
  bool force = false;
  std::int32_t tab = -1;
  std::int32_t databaseId = -1;
  std::vector<std::string> columnNames;
  std::vector<std::string> columnTexts;
};

// What the priority record re-orders; the running program's goes to the
// scanner manager.
class TScanOrderPort {
 public:
  virtual ~TScanOrderPort() = default;
  // Moves the database's scan states (only the listed sources' when the
  // list is not empty) to the front of the shared scan order.
  virtual void MoveToFront(std::int32_t databaseId, const std::vector<std::int32_t>& sources) = 0;
  // The source group the user looks at ("" for none).
  virtual void SetScanFocus(const std::string& group) = 0;
  // The display name of the All database's source ("" when it has no
  // scanner).
  virtual std::string DisplayName(std::int32_t source) = 0;
};
TScanOrderPort& ManagerScanOrderPort();

// The scanner thread's side of the priority records: re-orders on a new
// tab, a forced record or every fourth record for the same tab.
class TScanPriority {
 public:
  // True when the record re-ordered.
  bool Apply(const TScanPriorityStruct& record, TScanOrderPort& port);

 private:
  std::int32_t lastTab_ = -1;
  int count_ = 0;
};
// The process's one (scanner thread).
TScanPriority& ScannerScanPriority();
// Queues the record to the scanner thread, where ScannerScanPriority takes
// it; false without conduits.
bool QueueScanPriority(TScanPriorityStruct record);

// The idle handler's scan-completion step: remembers each watched source's
// last scanner state and count of scans ended; a source that has just
// completed (state 3, before not 3 or with a scan ended since) and is
// incremental gets its owned timer restarted, so its next scan follows one
// interval after the scan ended. Watched: the All
// database's sources 1 to 13 and the scanner of every user tab (not a
// server-search tab) of the desktop window.
class TScanCompletion {
 public:
  // Returns the (tab, source) pairs whose timer was restarted.
  std::vector<std::pair<std::int32_t, std::int32_t>> Step();

 private:
  struct TSeen {
    std::uint8_t state = 0;
    std::int32_t ended = 0;
  };
  std::map<std::pair<std::int32_t, std::int32_t>, TSeen> last_;
};

}  // namespace ondo
