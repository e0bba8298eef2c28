#pragma once
// A picture of the loaded graphics module (core/graphicsmodule.h) by name,
// as .png, .bmp or without an extension; null when the module has none.
#include <QPixmap>

namespace ondo {

QPixmap GraphicsPicture(const char* name);

}  // namespace ondo
