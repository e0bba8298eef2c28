#pragma once
// The main window's idle work. A pass runs once each time the thread's event
// loop is about to wait after it handled anything other than the driver's
// own idle timer (nested loops of modal windows included), and again at once
// only when a pass asks for it: an idle window never spins.
//
// The driver watches the dispatcher's aboutToBlock signal and, through an
// event filter on the application, whether any event went to another object
// since the last pass; the pass runs from a 0 ms single-shot timer armed
// there. Make it on the user-interface thread, after the application.
//
// TIdleGuard is the re-entry guard of the pass's main body: 0 until the
// window arms it, 1 while the body may run, 2 while it runs (so a modal loop
// inside does not enter it again) and for good once shutdown takes it.
#include <QObject>
#include <functional>

class QTimer;

namespace ondo {

class TIdleDriver : public QObject {
 public:
  // `pass` returns true when it wants another pass at once.
  explicit TIdleDriver(std::function<bool()> pass, QObject* parent = nullptr);
  ~TIdleDriver() override;

  int Passes() const { return passes_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AboutToBlock();
  void RunPass();

  std::function<bool()> pass_;
  QTimer* timer_ = nullptr;
  bool dirty_ = true;
  bool running_ = false;
  int passes_ = 0;
};

class TIdleGuard {
 public:
  void Arm() {
    if (value_ == 0) value_ = 1;
  }
  // True when the body may run; it holds the guard until Leave.
  bool Enter() {
    if (value_ != 1) return false;
    value_ = 2;
    return true;
  }
  void Leave() {
    if (!shutdown_) value_ = 1;
  }
  // The body never runs again.
  void Shutdown() {
    shutdown_ = true;
    value_ = 2;
  }
  int Value() const { return value_; }

 private:
  int value_ = 0;
  bool shutdown_ = false;
};

}  // namespace ondo
