#pragma once
// TScanningProgressBar: the small panel in the main window's header that
// shows the status of the scanner to display for the current tab: a grey bar
// filled to the scanner's percentage while it scans or is paused, and a blue,
// underlined label with the scanner's status text ("%p" replaced by the
// percentage, or "Yielding to another program..." while the index library has
// yielded for more than 500 ms). A left click on the label calls the owner's
// click event (the main window opens the indexing options).
//
// User-interface thread only. It reads the scanner's published state and
// status text from the shared scan state and its percentage directly.
#include <QFrame>

#include <cstdint>
#include <functional>
#include <string>

class QLabel;

namespace ondo {

class TScannerBase;

inline constexpr const char* kYieldingText = "Yielding to another program...";
inline constexpr std::uint32_t kProgressRefreshMs = 300;
inline constexpr std::uint32_t kYieldingShownAfterMs = 500;

class TScanningProgressBar : public QFrame {
 public:
  explicit TScanningProgressBar(QWidget* owner);

  // Called whenever the main window refreshes its status display, with its
  // current tab.
  void UpdateStatus(std::int32_t currentTabId);
  // The same for the scanner chosen to display (null hides the bar).
  void ShowScanner(TScannerBase* scanner);
  // The index library starts (true) or stops (false) yielding.
  void SetYielding(bool flag);

  std::function<void()> OnClick;

  QLabel* Label() const { return label_; }
  std::uint8_t StateShown() const { return stateShown_; }

  // The tab whose status a tab shows (the Attachments tab shows the e-mail tab's).
  static std::int32_t StatusTabId(std::int32_t tabId) { return tabId == 3 ? 2 : tabId; }
  // The label's text for a status text, the percentage, the tick at which
  // yielding began (0: none) and the tick now.
  static std::string LabelText(const std::string& status, double percent, std::uint32_t yieldingTick,
                               std::uint32_t now);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* label_;
  double progressShown_ = -1;
  std::uint8_t stateShown_ = 0;
  std::uint32_t lastUpdate_ = 0;
  bool updated_ = false;
  std::uint32_t yieldingTick_ = 0;
};

}  // namespace ondo
