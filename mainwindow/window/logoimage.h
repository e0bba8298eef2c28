#pragma once
// The logo at the right end of the desktop window's menu bar ("LogoImage",
// 30 pixels wide, no caption): the graphics module's picture "MAIN_LOGO".
// The workgroup editions never show it; the standard edition shows it while
// the user's "ShowBanner" value (default "Yes") is "Yes" (the options
// dialog's "Show banner" switches it at once); the portal edition always.
// A click opens the maker's product page of the edition in the default
// browser. User-interface thread.
#include <string>

class QMenuBar;
class QToolButton;

namespace ondo {

// Whether an edition shows the logo at start with that "ShowBanner" value.
bool LogoShownAtStart(int edition, const std::string& showBanner);
// The maker's product page of an edition (a build setting).
std::string MakerProductPageUrl(int edition);

// Puts the logo into the menu bar's right corner; its visibility as said.
QToolButton* CreateLogoImage(QMenuBar& menuBar);
// The options dialog's switch: the logo shown or not (never in the
// workgroup editions).
void ShowLogoImage(QMenuBar& menuBar, bool show);
// The click: the product page in the default browser; returns the address.
std::string LogoImageClick();

}  // namespace ondo
