/*
 * Turns the event dispatcher's signals into passes: awake restarts the clock and, if watching is
 * on, starts a checker; aboutToBlock runs the end-of-pass work and frees the checker. Both
 * handlers share the start time and the checker.
 */
#include "core/mainlooppasses.h"

#include <QAbstractEventDispatcher>
#include <QThread>

#include "core/idletime.h"
#include "core/logs/metrics.h"
#include "core/logs/watchdog.h"

namespace ondo {

TMainLoopPasses::TMainLoopPasses(std::function<bool()> timingCheckersOn, std::function<void()> perPass,
                                 QObject* parent)
    : QObject(parent),
      timingCheckersOn_(std::move(timingCheckersOn)),
      perPass_(std::move(perPass)),
      passStart_(std::chrono::steady_clock::now()) {
  // With no dispatcher on this thread nothing is connected, and no pass is ever counted.
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread())) {
    connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] { BeginPass(); });
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { EndPass(); });
  }
}

TMainLoopPasses::~TMainLoopPasses() = default;

void TMainLoopPasses::BeginPass() {
  passStart_ = std::chrono::steady_clock::now();
  if (!settingRead_) {
    settingRead_ = true;
    watched_ = timingCheckersOn_ && timingCheckersOn_();
  }
  if (watched_) checker_ = std::make_unique<TTimingChecker>(kTimingCheckLimitMs);
}

void TMainLoopPasses::EndPass() {
  // The owner's work may itself run events (and so end a nested pass).
  if (inEnd_) return;
  inEnd_ = true;
  ClearIdleTimeCache();
  if (perPass_) perPass_();
  const auto elapsed = std::chrono::steady_clock::now() - passStart_;
  CountIdlePass(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
  // The old value is tested, so only the pass that raises the count from 0 to 1 completes the
  // metrics.
  if (passes_++ == 0) CompleteStartupMetrics();
  // Freed last, so the owner's work is watched too; this joins the checker's thread.
  checker_.reset();
  inEnd_ = false;
}

}  // namespace ondo
