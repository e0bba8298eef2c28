#pragma once
// Start-up and responsiveness metrics: how long each phase of the start-up
// took, how long shutdown, tab switches and preview highlighting took, and
// how often a pass of the main loop was slow. Written and read on the
// user-interface thread; the block goes to "usage.log" when the usage
// session ends.
#include <array>
#include <cstdint>
#include <string>

namespace ondo {

inline constexpr int kStartupPhaseCount = 12;
// The phases, in the order of their lines.
enum TStartupPhase : int {
  kPhaseBeforeWindow, kPhaseInterface, kPhaseSearchObjects, kPhaseFileViewers, kPhaseMessageHandlers,
  kPhaseControls, kPhaseScanners, kPhaseTabs, kPhaseHeaderColumns, kPhaseLogFiles, kPhaseTempFiles,
  kPhaseAfterWindow,
};

struct TStartupMetrics {
  int startupTime = 0;                             // ms, process start to the end of the first pass
  std::array<int, kStartupPhaseCount> phases{};    // ms, in the order of kStartupPhaseLabels
  double shutdownTime = 0;                         // a day fraction
  std::int64_t tabSwitchTotal = 0;                 // ms
  int tabSwitchCount = 0;
  int idleTotal = 0, idleOver500 = 0, idleOver200 = 0, idleOver100 = 0;
  std::int64_t highlightTotal = 0;                 // ms
  int highlightCount = 0;
};

// The labels of the phase lines, padded as they are written.
extern const std::array<const char*, kStartupPhaseCount> kStartupPhaseLabels;

TStartupMetrics& StartupMetrics();

// Counts one main-loop pass of `milliseconds`: over 500 from 501 on, over 200
// above 200 up to 500, over 100 above 100 up to 200.
void CountIdlePass(int milliseconds);
void AddTabSwitchTime(int milliseconds);
void AddHighlightTime(int milliseconds);

// The time since the previous call (or since the mark), in milliseconds, on
// the tick clock of the usage log.
void SetLapMark(std::uint32_t tick);
void TakeLapTime(int& milliseconds);

// The start-up marks the process start on the lap clock: the first lap and
// the start-up time count from here.
void MarkStartupStart();
// At the end of the first completed main-loop pass: the start-up time (since
// MarkStartupStart) and the last phase ("After window"). Later calls do nothing.
void CompleteStartupMetrics();

// The metrics block, written to "usage.log" also outside a usage session.
void WriteMetrics();

}  // namespace ondo
