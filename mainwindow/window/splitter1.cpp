#include "mainwindow/window/splitter1.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace ondo {

namespace {
constexpr int kPictureLength = 40;
}  // namespace

TPreviewSplitterHandle::TPreviewSplitterHandle(Qt::Orientation orientation, QSplitter* parent)
    : QSplitterHandle(orientation, parent) {
  setToolTip("Drag to Resize, Double Click to Change Splitter Orientation");
}

QRect TPreviewSplitterHandle::PictureRect() const {
  if (orientation() == Qt::Horizontal) return QRect(0, (height() - kPictureLength) / 2, width(), kPictureLength);
  return QRect((width() - kPictureLength) / 2, 0, kPictureLength, height());
}

void TPreviewSplitterHandle::paintEvent(QPaintEvent* event) {
  QSplitterHandle::paintEvent(event);
  QPainter painter(this);
  const QRect picture = PictureRect();
  painter.fillRect(picture, palette().color(QPalette::Mid));
  // An arrow towards the side the click moves the edge to.
  auto* splitter = static_cast<TPreviewSplitter*>(this->splitter());
  const bool towardsEnd = splitter->PreviewShownPicture();
  const QPoint c = picture.center();
  QPolygon arrow;
  if (orientation() == Qt::Horizontal) {
    const int d = towardsEnd ? 2 : -2;
    arrow << QPoint(c.x() - d, c.y() - 4) << QPoint(c.x() + d, c.y()) << QPoint(c.x() - d, c.y() + 4);
  } else {
    const int d = towardsEnd ? 2 : -2;
    arrow << QPoint(c.x() - 4, c.y() - d) << QPoint(c.x(), c.y() + d) << QPoint(c.x() + 4, c.y() - d);
  }
  painter.setBrush(palette().color(QPalette::Text));
  painter.drawPolygon(arrow);
}

void TPreviewSplitterHandle::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && PictureRect().contains(event->position().toPoint())) {
    static_cast<TPreviewSplitter*>(splitter())->SetClickState(2);
    event->accept();
    return;
  }
  QSplitterHandle::mousePressEvent(event);
}

void TPreviewSplitterHandle::mouseDoubleClickEvent(QMouseEvent* event) {
  static_cast<TPreviewSplitter*>(splitter())->DoubleClicked();
  event->accept();
}

TPreviewSplitter::TPreviewSplitter(QWidget* parent) : QSplitter(Qt::Horizontal, parent) {}

void TPreviewSplitter::SetPreviewShownPicture(bool shown) {
  previewShown_ = shown;
  if (handle(1)) handle(1)->update();
}

QSplitterHandle* TPreviewSplitter::createHandle() { return new TPreviewSplitterHandle(orientation(), this); }

}  // namespace ondo
