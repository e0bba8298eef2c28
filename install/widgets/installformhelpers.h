#pragma once
// What the installer's forms share: a fixed size centred on the screen, the
// silver face, and pictures from the graphics module by resource name.
#include <QPixmap>

class QWidget;

namespace ondo {

// Fixes the form at its laid-out size and centres it on its screen.
void FixAndCentre(QWidget& form);
// Paints the widget's face silver.
void MakeSilver(QWidget& widget);
// A picture of the loaded graphics module (":/graphics/<name>.png"); null
// when the module has none.
QPixmap GraphicsPicture(const char* name);

}  // namespace ondo
