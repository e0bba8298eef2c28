#include "panes/dialogs/preloadform.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace ondo {

namespace {

const QColor kSplashBackground(46, 56, 75);
const QColor kSplashTextColour(191, 197, 207);

}  // namespace

TPreloadForm::TPreloadForm(bool stayOnTop, int edition, TSplashClock clock)
    : layout_(SplashLayoutFor(edition)), timing_(std::move(clock)) {
  Qt::WindowFlags flags = Qt::SplashScreen | Qt::FramelessWindowHint;
  if (stayOnTop) flags |= Qt::WindowStaysOnTopHint;
  setWindowFlags(flags);
  setWindowTitle("Preloading...");
  picture_ = QPixmap(layout_.picture);
  setFixedSize(layout_.width, layout_.height);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
  textLayer_ = QImage(kSplashTextWidth, kSplashTextHeight, QImage::Format_ARGB32_Premultiplied);
  textLayer_.fill(Qt::transparent);
}

void TPreloadForm::showEvent(QShowEvent* event) {
  backgroundCaptured_ = false;
  timing_.MarkShown();
  QWidget::showEvent(event);
}

bool TPreloadForm::CaptureBackground() {
  QScreen* screen = QGuiApplication::primaryScreen();
  const QPoint at = mapToGlobal(QPoint(0, 0));
  background_ = screen ? screen->grabWindow(0, at.x(), at.y(), width(), height()) : QPixmap();
  if (!background_.isNull()) return true;
  background_ = QPixmap(size());
  background_.fill(kSplashBackground);
  return false;
}

void TPreloadForm::paintEvent(QPaintEvent*) {
  if (!backgroundCaptured_) {
    CaptureBackground();
    backgroundCaptured_ = true;
  }
  QPainter painter(this);
  painter.drawPixmap(0, 0, background_);
  painter.drawPixmap(0, 0, picture_);
  painter.drawImage(layout_.textLeft, layout_.textTop, textLayer_);
}

void TPreloadForm::ShowProgressText(const std::string& text) {
  if (!isVisible()) return;
  if (!timing_.TextAllowed()) {
    hide();
    return;
  }
  textLayer_.fill(Qt::transparent);
  QPainter painter(&textLayer_);
  QFont font = painter.font();
  font.setPointSize(8);
  font.setStyleStrategy(QFont::NoAntialias);
  painter.setFont(font);
  painter.setPen(kSplashTextColour);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.drawText(QRect(0, 0, kSplashTextWidth, kSplashTextHeight), Qt::AlignLeft | Qt::AlignTop,
                   QString::fromStdString(text));
  painter.end();
  repaint();
}

}  // namespace ondo
