#pragma once
// What the headless core asks of the display: the mouse, the fonts and the
// screen. The core links no GUI library; the widget layer installs the Qt
// answers (core/widgets/qtdisplayinfo.h, InstallQtDisplayInfo). Until then,
// and in programs without a display, every question gets the answer of a
// machine without one.
//
// Install before the threads that ask start; the answers themselves run on
// the user-interface thread (the installed Qt ones need it).
#include <utility>

namespace ondo {

struct TDisplayInfo {
  // Whether the left mouse button is down.
  bool (*leftButtonDown)() = nullptr;
  // Whether an installed font covers the script of a font charset number
  // (0 Western, 128 Japanese, 204 Cyrillic, ...).
  bool (*fontCoversCharset)(int fontCharset) = nullptr;
  // The size of the primary screen in pixels; {0, 0} when there is none.
  std::pair<int, int> (*primaryScreenSize)() = nullptr;
};

void SetDisplayInfo(const TDisplayInfo& info);

// The answers, with the display-less defaults: false, false, {0, 0}.
bool DisplayLeftButtonDown();
bool DisplayFontCoversCharset(int fontCharset);
std::pair<int, int> DisplayPrimaryScreenSize();

}  // namespace ondo
