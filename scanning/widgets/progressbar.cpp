/*
 * Shows one scanner's progress as a bar with a clickable status label. A status refresh turns the
 * tab id into a database id, asks the scanner manager for the scanner to display and hands it on;
 * with no scanner the panel hides. The refresh stores percentage, state and tick, and the bar is
 * later painted from those stored values. Yielding is kept as a start tick, which takes effect on
 * the label at the next full refresh.
 */
#include "scanning/widgets/progressbar.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "scanning/scanclock.h"
#include "scanning/scanner.h"
#include "scanning/scannermanager.h"
#include "scanning/varconduit.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {

constexpr int kWidth = 240;

}  // namespace

TScanningProgressBar::TScanningProgressBar(QWidget* owner) : QFrame(owner), label_(new QLabel(this)) {
  setFrameShape(QFrame::NoFrame);
  setGeometry(0, 2, kWidth, owner ? owner->height() - 2 : 0);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  label_->setObjectName("ProgressLabelHint");
  label_->move(0, 1);
  label_->setAlignment(Qt::AlignCenter);
  label_->setAttribute(Qt::WA_TranslucentBackground);
  QPalette labelPalette = label_->palette();
  labelPalette.setColor(QPalette::WindowText, Qt::blue);
  label_->setPalette(labelPalette);
  QFont font = label_->font();
  font.setUnderline(true);
  label_->setFont(font);
  label_->setCursor(Qt::PointingHandCursor);
  label_->installEventFilter(this);
}

bool TScanningProgressBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == label_ && event->type() == QEvent::MouseButtonPress) {
    if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && OnClick) OnClick();
    // A press of another button is swallowed too, without calling OnClick.
    return true;
  }
  return QFrame::eventFilter(watched, event);
}

// Repeated true calls keep the first tick, so the elapsed time is not restarted. Since 0 means
// "not yielding", a clock that reads 0 is stored as 1.
void TScanningProgressBar::SetYielding(bool flag) {
  if (!flag) {
    yieldingTick_ = 0;
  } else if (yieldingTick_ == 0) {
    yieldingTick_ = ScanTickCount();
    if (yieldingTick_ == 0) yieldingTick_ = 1;
  }
}

std::string TScanningProgressBar::LabelText(const std::string& status, double percent, std::uint32_t yieldingTick,
                                            std::uint32_t now) {
  if (status.find("%p") == std::string::npos) return status;
  // Unsigned subtraction survives a wrap of the tick counter: from 0xFFFFFF00 to 0x00000200 it
  // gives 768, which is over 500.
  if (yieldingTick != 0 && now - yieldingTick > kYieldingShownAfterMs) return kYieldingText;
  const std::string shown = QString::number(percent, 'f', 2).toStdString() + "%";
  std::string text = status;
  // The search resumes behind the inserted text, because that text ends in "%": with 12.5, "%pp"
  // becomes "12.50%p", whose tail must not count as another placeholder.
  for (std::size_t at = text.find("%p"); at != std::string::npos; at = text.find("%p", at + shown.size())) {
    text.replace(at, 2, shown);
  }
  return text;
}

void TScanningProgressBar::UpdateStatus(std::int32_t currentTabId) {
  TScannerManager* manager = TScannerManager::Instance();
  TScannerBase* scanner = nullptr;
  if (manager) {
    if (TabInfoPtr tab = LookupTabInfo(0, StatusTabId(currentTabId))) {
      scanner = manager->GetDisplayScanner(tab->DatabaseId);
    }
  }
  ShowScanner(scanner);
}

void TScanningProgressBar::ShowScanner(TScannerBase* scanner) {
  if (!scanner || !scanner->GetProgress().Shown()) {
    hide();
    return;
  }
  show();
  const double progress = scanner->GetProgress().GetPercent();
  const std::uint32_t now = ScanTickCount();
  // A changed percentage passes at once; with an unchanged one, new status text or yielding waits
  // until 300 ms have gone by. updated_ lets the first call through.
  if (updated_ && progress == progressShown_ && now - lastUpdate_ < kProgressRefreshMs) return;
  TCurScanState state(0, 0);
  {
    IScannerVarConduit conduit = GetScannerVarConduit(true);
    // Returning here leaves the stored values and the label as they were.
    if (conduit->ScanOrderIndexOf(scanner->GetDatabaseId(), scanner->GetClientId()) >= conduit->ScanOrderCount()) {
      return;
    }
    state = conduit->GetCurScanState(scanner->GetDatabaseId(), scanner->GetClientId());
  }
  updated_ = true;
  lastUpdate_ = now;
  progressShown_ = progress;
  stateShown_ = state.ScannerState;
  label_->setToolTip(QString::fromStdString(
      stateShown_ == kScanComplete
          ? ScanText("ProgressComplete", "Search results are complete.  Click for indexing options.")
          : ScanText("ProgressIncomplete", "Search results are not yet complete.  Click for indexing options.")));
  label_->setText(QString::fromStdString(LabelText(state.StatusText, progress, yieldingTick_, now)));
  label_->adjustSize();
  // Needs the width that adjustSize has just set: a label 100 wide in a panel of 240 starts at x =
  // 70.
  label_->move((width() - label_->width()) / 2, 1);
  update();
}

void TScanningProgressBar::paintEvent(QPaintEvent* event) {
  if (parentWidget()) {
    QFont font = label_->font();
    font.setFamilies(parentWidget()->font().families());
    label_->setFont(font);
  }
  QFrame::paintEvent(event);
  if (stateShown_ != kScanScanning && stateShown_ != kScanPaused) return;
  QPainter painter(this);
  const int clientWidth = width();
  // At 50 percent and width 240 this is 0.5 * 239, rounded to 120, so the fill covers x = 1 to
  // 119. At 0 percent the minimum of 1 yields an empty rectangle.
  const int barWidth = std::max(1, static_cast<int>(std::lround(progressShown_ * 0.01 * (clientWidth - 1))));
  painter.fillRect(QRect(QPoint(1, 1), QPoint(barWidth - 1, height() - 2)), QColor(0x99, 0x99, 0x99));
  painter.fillRect(QRect(QPoint(0, 0), QPoint(clientWidth - 2, 0)), QColor(0x66, 0x66, 0x66));
  painter.fillRect(QRect(QPoint(0, 1), QPoint(0, height() - 2)), QColor(0x66, 0x66, 0x66));
}

}  // namespace ondo
