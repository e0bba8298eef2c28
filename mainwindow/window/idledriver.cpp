/*
 * Defers idle work to a timer tick, so the pass runs from an ordinary loop turn and not inside the
 * dispatcher's signal. The event filter sets dirty_, AboutToBlock clears it and starts the timer,
 * and RunPass calls the callback. A callback that returns true restarts the timer directly,
 * without waiting for another event.
 */
#include "mainwindow/window/idledriver.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>

namespace ondo {

TIdleDriver::TIdleDriver(std::function<bool()> pass, QObject* parent) : QObject(parent), pass_(std::move(pass)) {
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  timer_->setInterval(0);
  connect(timer_, &QTimer::timeout, this, [this] { RunPass(); });
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread())) {
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { AboutToBlock(); });
  }
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

TIdleDriver::~TIdleDriver() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool TIdleDriver::eventFilter(QObject* watched, QEvent* event) {
  // The idle timer's own tick and what the pass itself causes do not count as
  // work the loop handled; everything else does.
  if (watched != timer_ && !running_) dirty_ = true;
  (void)event;
  return false;
}

void TIdleDriver::AboutToBlock() {
  if (!dirty_ || timer_->isActive()) return;
  dirty_ = false;
  timer_->start();
}

void TIdleDriver::RunPass() {
  // The timer may fire again in a nested loop that the callback opens; that tick is dropped.
  if (running_) return;
  running_ = true;
  ++passes_;
  const bool again = pass_ && pass_();
  running_ = false;
  if (again) timer_->start();
}

}  // namespace ondo
