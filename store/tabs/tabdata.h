#pragma once
// The data a tab record owns (TTabInfo::TabData). TTabRowData is the index
// item of one row of a user tab: one value per column, read back by column
// position. TTabData adds what the tab's definition gives: the data file,
// the data source's host and port, a saved search's further server texts,
// flags and preview template, and whether the tab's scanner starts
// disabled; and the tab data store's state: the open data source, the read
// positions, the row counter of a socket source, the incremental-scan
// timers (one per scanner client of the tab's database) and the tab's
// scanner.
//
// The definition fields are made and changed on the user-interface thread.
// Lock guards the source, the positions, the pending operation, the row
// counter and the row values, on whichever thread uses them. The timers
// belong to the user-interface thread (destroying the tab data elsewhere
// hands them back to it).
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "store/tabs/buffereddata.h"
#include "store/indexitem.h"

class QTimer;

namespace ondo {

class TTabRowData : public TIndexItem {
 public:
  TTabRowData(int32_t tabId, int32_t databaseId) : TabId(tabId), DatabaseId(databaseId) {}

  // The value at the column position; the field after the last column (the
  // "cols" field) holds every value, separated by blanks; empty beyond.
  std::string GetFieldText(int32_t field) override;
  bool HasFormattedText(int32_t) override { return false; }
  std::string GetFormattedText(int32_t) override { return {}; }
  int32_t MaxBodySize() override { return kMaxRowBodySize; }
  // Every value becomes empty; the row keeps its length.
  void Clear() override;

  static constexpr int32_t kMaxRowBodySize = 1048576;

  int32_t TabId;
  int32_t DatabaseId;
  std::vector<std::string> RowValues;
};

class TScanner;

// Pending operations of the tab data store.
inline constexpr uint8_t kPendingInsert = 0;  // the held row's insert is retried
inline constexpr uint8_t kReadNextRow = 1;
inline constexpr uint8_t kPendingUpdate = 2;  // the held row's update is retried

class TTabData : public TTabRowData {
 public:
  TTabData(int32_t tabId, int32_t databaseId, bool disableScanner, std::string dataFile);
  // Under the lock: the source freed and the row values cleared; the timers
  // freed (on their thread).
  ~TTabData() override;
  TTabData(const TTabData&) = delete;
  TTabData& operator=(const TTabData&) = delete;

  const std::string& GetFileName() const { return DataFile; }

  // Full path of the data (definition) file; empty for built-in tabs.
  std::string DataFile;
  bool DisableScanner;
  // Host and port of the tab's data source or server ("INet" "DBLocation"
  // and "DBPort" of the companion file, or the saved search's server).
  std::string Location;
  std::string Port;
  // A saved search's further server texts (empty for table tabs); the third
  // is the path below the server that its pages are addressed from.
  std::array<std::string, 3> ServerTexts;
  // A saved search's two flags; the second is the search kind (1 files,
  // 2 Internet).
  std::array<uint8_t, 2> Flags{0, 0};
  // The tab's preview template text.
  std::string Template;

  // The tab data store (see the file comment for the lock).
  std::recursive_mutex Lock;
  std::unique_ptr<TBufferedData> Source;
  // Read position after the last row taken (a file's byte offset, a
  // source's row id) and the unique value of that row.
  int64_t SavedPosition = 0;
  int32_t SavedLastId = 0;
  uint8_t PendingOperation = kReadNextRow;
  // While a row is held: the source's position and last id before it.
  int64_t HeldPosition = 0;
  int32_t HeldLastId = 0;
  // Rows taken from a socket source.
  int64_t RowCounter = 0;
  // The open has been asked of the user-interface thread and not yet done.
  bool OpenRequested = false;
  // The tab's index was erased while no source was open: the next open
  // reads from the start, whatever positions the settings still hold (the
  // zero positions posted with the erase may not be stored yet).
  bool ReadFromStart = false;
  // The progress total the open found, for the scanner thread to apply.
  std::optional<uint64_t> OpenedTotal;
  // One per scanner client (client n at n - 1), each firing the scan timer
  // tick of (database, n). User-interface thread.
  std::vector<std::unique_ptr<QTimer>> ScanTimers;
  // The registered scanner of the database (null until it exists); the
  // scanner thread keeps it.
  std::atomic<TScanner*> Scanner{nullptr};
};

using TabDataPtr = std::shared_ptr<TTabData>;

// What the scanning framework adds to each new tab data (its timers and its
// scanner); set at start-up, empty before.
using TabDataStarter = std::function<void(const TabDataPtr&)>;
void SetTabDataStarter(TabDataStarter starter);
// A new tab data, started by the starter in force. User-interface thread.
TabDataPtr CreateTabData(int32_t tabId, int32_t databaseId, bool disableScanner, std::string dataFile);

}  // namespace ondo
