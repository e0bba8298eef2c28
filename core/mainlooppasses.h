#pragma once
// The passes of the user-interface thread's main loop. A pass runs from the
// moment the event loop wakes up until it is about to wait again (nested
// loops of modal windows make passes of their own). At the end of every pass
// the idle-time cache is cleared (so the next IdleTime() measures anew), the
// pass is counted into the idle metrics and the owner's per-pass work runs;
// the end of the first pass completes the start-up metrics.
//
// [General] "TimingCheckers" is asked once, at the first pass; when it is on,
// every pass is watched by a TTimingChecker of 200 ms.
//
// User-interface thread only: make it there, after the Qt application.
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace ondo {

class TTimingChecker;

class TMainLoopPasses : public QObject {
 public:
  // `timingCheckersOn`: the setting, asked once; `perPass`: the owner's work
  // at the end of each pass (may be empty).
  TMainLoopPasses(std::function<bool()> timingCheckersOn, std::function<void()> perPass, QObject* parent = nullptr);
  ~TMainLoopPasses() override;

  // Passes completed so far.
  int Passes() const { return passes_; }
  bool Watched() const { return watched_; }

 private:
  void BeginPass();
  void EndPass();

  std::function<bool()> timingCheckersOn_;
  std::function<void()> perPass_;
  std::chrono::steady_clock::time_point passStart_;
  std::unique_ptr<TTimingChecker> checker_;
  bool settingRead_ = false;
  bool watched_ = false;
  bool inEnd_ = false;
  int passes_ = 0;
};

}  // namespace ondo
