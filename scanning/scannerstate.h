#pragma once
// TScannerState: the state of one source scanner (idle, scanning, paused,
// complete, shut down), the explanation that replaces its standard status
// text, and its persisted times and flags. Every change of the state or of
// the status text is published into the scanner's shared scan state, which is
// all the user interface ever sees of a scanner.
//
// A full scan leaves a marker file in the data folder (database name + key
// name + "-fullscancomplete.dat"); its presence is what "this source was
// indexed once" means across runs.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "core/text/dates.h"

namespace ondo {

class TScannerBase;

inline constexpr std::uint8_t kScanIdle = 0;
inline constexpr std::uint8_t kScanScanning = 1;
inline constexpr std::uint8_t kScanPaused = 2;
inline constexpr std::uint8_t kScanComplete = 3;
inline constexpr std::uint8_t kScanShutDown = 4;

class TScannerState {
 public:
  explicit TScannerState(TScannerBase& scanner) : scanner_(scanner) {}

  std::uint8_t GetState() const { return state_.load(); }
  // Stores and publishes the state; becoming complete also raises the
  // shared state's count of scans ended.
  void SetState(std::uint8_t value);

  const std::string& GetExplanation() const { return explanation_; }
  // The text shown for the scanner (scanner thread only).
  std::string GetStatusText();
  // Explanation := text; then the full status text is published.
  void SetStatusText(const std::string& text);
  // Publishes the status text as it now reads (after a flag it depends on changed).
  void RepublishStatusText();

  // Whether the marker file exists. Read from the disk once; the marker's
  // own writes (SetFullScanComplete) keep the answer up to date.
  bool IsFullScanComplete();
  // Raises "TScannerState: Database not created yet" when the scanner's
  // database does not exist.
  std::string GetMarkerFileName();
  // True: the marker, the first-scan count, the last full time; false: all
  // of it gone (scanner thread only).
  void SetFullScanComplete(bool flag);

  TDateTime GetLastFullTime() const { return lastFull_; }
  // Also published.
  void SetLastFullTime(TDateTime time);
  TDateTime GetPostponedSince() const { return postponedSince_; }
  void SetPostponedSince(TDateTime time) { postponedSince_ = time; }
  TDateTime GetNotBefore() const { return notBefore_; }
  void SetNotBefore(TDateTime time) { notBefore_ = time; }
  bool GetInitiatedByUser() const { return initiatedByUser_; }
  void SetInitiatedByUser(bool flag) { initiatedByUser_ = flag; }

 private:
  std::string CompleteText();

  TScannerBase& scanner_;
  std::atomic<std::uint8_t> state_{kScanIdle};
  std::string explanation_;
  TDateTime lastFull_ = 0;
  TDateTime postponedSince_ = 0;
  TDateTime notBefore_ = 0;
  bool initiatedByUser_ = false;
  std::string markerFileName_;
  std::optional<bool> markerExists_;
};

// The translated text of an id, or `english` when the table lacks it.
std::string ScanText(const char* id, const char* english);
// A line to "usage.log"; one that cannot be written (a full disk) is lost.
void LogUsageQuietly(const std::string& line);

// A set of scan states, one bit per state.
using TScanStateSet = std::uint32_t;
constexpr TScanStateSet StateBit(std::uint8_t state) { return 1u << state; }

}  // namespace ondo
