/*
 * Gathers start-up, idle, tab-switch and highlight timings in one process-wide record and prints
 * them as a block of log lines. MarkStartupStart sets two marks from the usage log's tick clock.
 * TakeLapTime stores the distance from the lap mark and moves that mark on, so consecutive laps
 * join without gaps, while the start mark stays put for the total. CompleteStartupMetrics closes
 * the last lap and takes that total. The record and the marks have no lock, so callers must stay
 * on one thread.
 */
#include "core/logs/metrics.h"

#include <cstdio>

#include "core/logs/usagelog.h"

namespace ondo {
namespace {

std::uint32_t g_lapMark = 0;
std::uint32_t g_startMark = 0;
bool g_startupComplete = false;

// Forcing passes the session check only; WriteLogLine still drops "usage.log" lines while the
// portal features are on.
void Write(const std::string& line) { WriteLogLine(line, true); }

// The value goes to snprintf as it is, so its type must fit the format: int for "%d", double for
// "%.0f". Text beyond 159 characters is cut.
std::string FormatLine(const char* format, auto value) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

}  // namespace

const std::array<const char*, kStartupPhaseCount> kStartupPhaseLabels = {
    "  Before window:                ", "  Initializing interface:       ", "  Creating search objects:      ",
    "  Loading file viewers:         ", "  Registering message handlers: ", "  Initializing UI controls:     ",
    "  Initializing scanners:        ", "  Loading tabs:                 ", "  Initializing header columns:  ",
    "  Checking log files:           ", "  Clearing temp files:          ", "  After window:                 "};

TStartupMetrics& StartupMetrics() {
  static TStartupMetrics metrics;
  return metrics;
}

void CountIdlePass(int milliseconds) {
  TStartupMetrics& m = StartupMetrics();
  ++m.idleTotal;
  // Tested from the highest limit down, so a pass lands in at most one band: 600 counts as over
  // 500 only, and 100 just adds to the total.
  if (milliseconds > 500) {
    ++m.idleOver500;
  } else if (milliseconds > 200) {
    ++m.idleOver200;
  } else if (milliseconds > 100) {
    ++m.idleOver100;
  }
}

void AddTabSwitchTime(int milliseconds) {
  StartupMetrics().tabSwitchTotal += milliseconds;
  ++StartupMetrics().tabSwitchCount;
}

void AddHighlightTime(int milliseconds) {
  StartupMetrics().highlightTotal += milliseconds;
  ++StartupMetrics().highlightCount;
}

void SetLapMark(std::uint32_t tick) { g_lapMark = tick; }

void MarkStartupStart() {
  g_startMark = CurrentUsageLogContext().tickCount();
  g_lapMark = g_startMark;
  g_startupComplete = false;
}

void CompleteStartupMetrics() {
  // A second call would overwrite the last phase and the total with later times.
  if (g_startupComplete) return;
  g_startupComplete = true;
  TStartupMetrics& m = StartupMetrics();
  TakeLapTime(m.phases[kPhaseAfterWindow]);
  m.startupTime = static_cast<int>(CurrentUsageLogContext().tickCount() - g_startMark);
}

void TakeLapTime(int& milliseconds) {
  const std::uint32_t now = CurrentUsageLogContext().tickCount();
  // Unsigned subtraction survives a wrap of the 32-bit clock: a mark of 4294967290 and a reading
  // of 10 give 16 ms.
  milliseconds = static_cast<int>(now - g_lapMark);
  g_lapMark = now;
}

void WriteMetrics() {
  const TStartupMetrics& m = StartupMetrics();
  Write("<Metrics>");
  Write(FormatLine("Startup Time: %d mSec", m.startupTime));
  for (int i = 0; i < kStartupPhaseCount; ++i) {
    Write(std::string(kStartupPhaseLabels[i]) + FormatLine("%d mSec", m.phases[i]));
  }
  // A day has 86400 seconds, so a day fraction of 0.00005 prints as 4.3 seconds.
  Write(FormatLine("Shutdown Time: %.1f seconds", m.shutdownTime * 86400.0));
  // Without a switch there is no line, which also keeps the division away from zero. The cast
  // keeps the fraction for rounding: 500 ms over 3 switches prints 167.
  if (m.tabSwitchCount > 0) {
    Write(FormatLine("Average Tab Switch Time: %.0f mSec",
                     static_cast<double>(m.tabSwitchTotal) / m.tabSwitchCount));
  }
  char idles[160];
  std::snprintf(idles, sizeof idles, "Idles  Total: %d   >500ms: %d   >200ms: %d   >100ms: %d", m.idleTotal,
                m.idleOver500, m.idleOver200, m.idleOver100);
  Write(idles);
  if (m.highlightCount > 0) {
    Write(FormatLine("Average Stellent Highlights: %.0f mSec",
                     static_cast<double>(m.highlightTotal) / m.highlightCount));
  }
  Write("<End Metrics>");
}

}  // namespace ondo
