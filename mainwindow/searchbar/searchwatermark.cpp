/*
 * Paints a picture into the background of a combo box's edit field through the field's palette. An
 * event filter, owned by the field, makes the background again when the field's size changes.
 */
#include "mainwindow/searchbar/searchwatermark.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>

#include "core/settings/buildidentity.h"
#include "panes/graphicspicture.h"

namespace ondo {

namespace {

class TWatermarkFilter : public QObject {
 public:
  TWatermarkFilter(QLineEdit* edit, QImage picture) : QObject(edit), edit_(edit), picture_(std::move(picture)) {
    edit->installEventFilter(this);
    Rebuild();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Returning false lets the field handle the resize itself as well.
    if (watched == edit_ && event->type() == QEvent::Resize && edit_->size() != built_) Rebuild();
    return false;
  }

 private:
  void Rebuild() {
    built_ = edit_->size();
    QPalette colors = edit_->palette();
    colors.setBrush(QPalette::Base, QBrush(SearchWatermarkImage(built_, picture_)));
    edit_->setPalette(colors);
  }

  QLineEdit* edit_;
  QImage picture_;
  QSize built_;
};

}  // namespace

QImage SearchWatermarkImage(QSize size, const QImage& picture) {
  // A painter cannot work on an empty image, so a 0 by 0 field gets 1 by 1.
  QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // In a field 200 wide, a picture 40 wide starts at 157.
  painter.drawImage(QPoint(image.width() - picture.width() - 3, 0), picture);
  return image;
}

void InstallSearchWatermark(QComboBox* box, int edition) {
  if (!box || !box->lineEdit() || edition == kEditionPortal) return;
  const QPixmap picture = GraphicsPicture("WatermarkImage");
  if (picture.isNull()) return;
  new TWatermarkFilter(box->lineEdit(), picture.toImage());
}

}  // namespace ondo
