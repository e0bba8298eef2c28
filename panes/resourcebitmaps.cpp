/*
 * Turns a name into a lower-case PNG path among the Qt resources and throws when nothing loads.
 */
#include "panes/resourcebitmaps.h"

#include <QString>
#include <stdexcept>

namespace ondo {

QImage LoadResourceBitmap(const std::string& name) {
  const QString path = ":/bitmaps/" + QString::fromStdString(name).toLower() + ".png";
  QImage image(path);
  if (image.isNull()) throw std::runtime_error("Resource " + name + " not found");
  return image;
}

}  // namespace ondo
