#pragma once
// The Qt answers of the core's display questions (core/displayinfo.h): the
// mouse buttons, the font database and the primary screen of the running
// QGuiApplication. Each answers as a machine without a display while no
// QGuiApplication exists.
namespace ondo {

void InstallQtDisplayInfo();

}  // namespace ondo
