/*
 * Decodes a picture file into one held image and paints it scaled down to its box; a failed load
 * leaves no picture, so Draw then paints just the white box.
 */
#include "panes/preview/quickpix.h"

#include <QImageReader>
#include <QPainter>

#include <exception>

namespace ondo {

// The width is fitted first, then the height, which may shrink the width again. 400 x 300 in a box
// of 200 x 100 becomes 200 x 150, then 134 x 100: 200 * 400 / 300 truncates to 266, which is taken
// from 400.
QSize FitPictureSize(QSize natural, QSize box) {
  int width = natural.width(), height = natural.height();
  if (width <= 0 || height <= 0) return {0, 0};
  if (box.width() < width) {
    height = natural.height() - static_cast<int>(static_cast<long long>(natural.width() - box.width()) *
                                                 natural.height() / natural.width());
    width = box.width();
  }
  if (box.height() < height) {
    width = natural.width() - static_cast<int>(static_cast<long long>(natural.height() - box.height()) *
                                               natural.width() / natural.height());
    height = box.height();
  }
  return {width, height};
}

TQuickPix::TQuickPix(std::function<void(const std::string& file)> decoderCrashed)
    : decoderCrashed_(std::move(decoderCrashed)) {}

bool TQuickPix::Load(const std::string& path) {
  picture_ = QImage();
  ++loads_;
  try {
    QImageReader reader(QString::fromStdString(path));
    reader.setAutoTransform(true);
    picture_ = reader.read();
  } catch (const std::exception&) {
    // The callback runs just for an exception; a file that merely cannot be read gives a null
    // image and false.
    picture_ = QImage();
    if (decoderCrashed_) decoderCrashed_(path);
    return false;
  }
  return !picture_.isNull();
}

void TQuickPix::Draw(QPainter& painter, int boxWidth, int boxHeight) const {
  painter.fillRect(0, 0, boxWidth, boxHeight, Qt::white);
  if (picture_.isNull()) return;
  const QSize size = FitPictureSize(picture_.size(), {boxWidth, boxHeight});
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRect(QPoint(0, 0), size), picture_);
}

}  // namespace ondo
