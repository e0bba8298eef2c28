#include "install/widgets/installformhelpers.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include "core/graphicsmodule.h"

namespace ondo {

void FixAndCentre(QWidget& form) {
  form.adjustSize();
  form.setFixedSize(form.sizeHint().expandedTo(form.size()));
  if (QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    form.move(area.center() - QPoint(form.width() / 2, form.height() / 2));
  }
}

void MakeSilver(QWidget& widget) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  widget.setPalette(palette);
  widget.setAutoFillBackground(true);
}

QPixmap GraphicsPicture(const char* name) {
  return QPixmap(QString(":") + kGraphicsResourceRoot + "/" + name + ".png");
}

}  // namespace ondo
