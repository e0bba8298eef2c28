#include "panes/graphicspicture.h"

#include <QFile>
#include <QString>

namespace ondo {

QPixmap GraphicsPicture(const char* name) {
  for (const char* ext : {".png", ".bmp", ""}) {
    const QString path = QString(":/graphics/") + name + ext;
    if (QFile::exists(path)) return QPixmap(path);
  }
  return {};
}

}  // namespace ondo
