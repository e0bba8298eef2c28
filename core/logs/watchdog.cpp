/*
 * Times one stretch of work from a background thread and reports it at most once if it runs over
 * its limit. The clock starts when the thread begins to run; the loop then sleeps, checks for
 * termination and compares the elapsed time. Destruction sets the terminate flag and joins, so the
 * thread never outlives the members it uses.
 */
#include "core/logs/watchdog.h"

#include <pthread.h>
#include <sched.h>

#include <chrono>
#include <csignal>
#include <fstream>

#include "platform/eventlog.h"

namespace ondo {
namespace {

std::int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void DefaultBreak(std::int64_t elapsedMs) {
  if (TracerAttached()) {
    std::raise(SIGTRAP);
    return;
  }
  platform::LogEvent(platform::EventType::Warning,
                     "Timing check: a pass of the main loop has taken " + std::to_string(elapsedMs) + " ms");
}

// A thread above the normal priority where the system allows it; ordinary
// users may not raise it, and the watchdog then runs at the normal one.
void RaisePriority(std::thread& thread) {
  sched_param param{};
  param.sched_priority = sched_get_priority_min(SCHED_RR);
  pthread_setschedparam(thread.native_handle(), SCHED_RR, &param);
}

}  // namespace

bool TracerAttached(const std::string& statusPath) {
  std::ifstream in(statusPath);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("TracerPid:", 0) == 0) {
      // The prefix is 10 characters long, and strtol skips the blank after it: "TracerPid:", a tab
      // and "0" gives false, "4321" gives true.
      return std::strtol(line.c_str() + 10, nullptr, 10) != 0;
    }
  }
  return false;
}

TTimingThread::TTimingThread(int limitMs, TimingClock clock, BreakHandler onBreak)
    : limitMs_(limitMs), clock_(std::move(clock)), onBreak_(std::move(onBreak)) {
  // Defaults go in before the thread starts, because Execute calls all three without checking
  // them.
  if (!clock_.nowMs) clock_.nowMs = SteadyMs;
  if (!clock_.sleep) clock_.sleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  if (!onBreak_) onBreak_ = DefaultBreak;
  thread_ = std::thread([this] { Execute(); });
  RaisePriority(thread_);
}

TTimingThread::~TTimingThread() {
  Terminate();
  WaitFor();
}

void TTimingThread::WaitFor() {
  if (thread_.joinable()) thread_.join();
}

void TTimingThread::Execute() {
  const std::int64_t start = clock_.nowMs();
  while (!terminate_.load()) {
    clock_.sleep(10);
    // Checked again after the sleep, so a pass that ended meanwhile is neither counted nor
    // reported.
    if (terminate_.load()) break;
    const std::int64_t elapsed = clock_.nowMs() - start;
    polls_.fetch_add(1);
    // Strictly greater: with a limit of 200, 200 ms passes and 201 ms breaks.
    if (elapsed > limitMs_) {
      onBreak_(elapsed);
      break;
    }
  }
  finished_.store(true);
}

TTimingChecker::TTimingChecker(int limitMs, TimingClock clock, TTimingThread::BreakHandler onBreak)
    : thread_(limitMs, std::move(clock), std::move(onBreak)) {}

TTimingChecker::~TTimingChecker() = default;

}  // namespace ondo
