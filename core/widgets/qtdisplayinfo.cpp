/*
 * Hands the core three plain functions that look for a running QGuiApplication at every call, so
 * nothing about the display is fixed when they are installed.
 */
#include "core/widgets/qtdisplayinfo.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include "core/displayinfo.h"

namespace ondo {
namespace {

// False as well for a plain QCoreApplication, which has no fonts, screens or mouse state to ask
// for.
bool GuiRunning() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

QFontDatabase::WritingSystem WritingSystemOf(int fontCharset) {
  switch (fontCharset) {
    case 2: return QFontDatabase::Symbol;
    case 128: return QFontDatabase::Japanese;
    case 129: return QFontDatabase::Korean;
    case 134: return QFontDatabase::SimplifiedChinese;
    case 136: return QFontDatabase::TraditionalChinese;
    case 177: return QFontDatabase::Hebrew;
    case 178: return QFontDatabase::Arabic;
    case 161: return QFontDatabase::Greek;
    case 163: return QFontDatabase::Vietnamese;
    case 222: return QFontDatabase::Thai;
    case 204: return QFontDatabase::Cyrillic;
    case 0: case 162: case 186: case 238: return QFontDatabase::Latin;
    // A number not listed, such as 1, asks for all families, so FontCoversCharset is then true as
    // soon as one font is installed.
    default: return QFontDatabase::Any;
  }
}

bool LeftButtonDown() { return GuiRunning() && (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0; }

bool FontCoversCharset(int fontCharset) {
  return GuiRunning() && !QFontDatabase::families(WritingSystemOf(fontCharset)).isEmpty();
}

std::pair<int, int> PrimaryScreenSize() {
  QScreen* screen = GuiRunning() ? QGuiApplication::primaryScreen() : nullptr;
  if (!screen) return {0, 0};
  // Device-independent pixels: a 3840 x 2160 screen at a scale factor of 2 answers {1920, 1080}.
  const QSize size = screen->size();
  return {size.width(), size.height()};
}

}  // namespace

void InstallQtDisplayInfo() {
  TDisplayInfo info;
  info.leftButtonDown = &LeftButtonDown;
  info.fontCoversCharset = &FontCoversCharset;
  info.primaryScreenSize = &PrimaryScreenSize;
  SetDisplayInfo(info);
}

}  // namespace ondo
