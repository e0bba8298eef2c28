/*
 * Creates the menu bar's logo button, decides when it is visible, and turns its click into an
 * edition-specific web address. The edition is tested both at start and on each later switch. The
 * button is owned by the menu bar and found again by its object name, so no pointer to it is kept
 * here.
 */
#include "mainwindow/window/logoimage.h"

#include <QMenuBar>
#include <QToolButton>

#include "core/settings/buildidentity.h"
#include "core/settings/productregistry.h"
#include "core/shell.h"
#include "mainwindow/commands/helppages.h"
#include "panes/graphicspicture.h"

namespace ondo {

namespace {

constexpr int kLogoWidth = 30;

bool WorkgroupEdition(int edition) { return edition == kEditionWorkgroupServer || edition == kEditionWorkgroupClient; }

}  // namespace

bool LogoShownAtStart(int edition, const std::string& showBanner) {
  // The edition test comes first, so the stored value has no say here.
  if (WorkgroupEdition(edition)) return false;
  return edition != kEditionStandard || showBanner == "Yes";
}

std::string MakerProductPageUrl(int edition) {
  switch (edition) {
    case kEditionPortal: return MakerWebHost() + "/products/portal/";
    case kEditionWorkgroupServer: return MakerWebHost() + "/products/workgroup-server/";
    case kEditionWorkgroupClient: return MakerWebHost() + "/products/workgroup-client/";
    // The standard edition and any unlisted value end up here.
    default: return MakerWebHost() + "/products/desktop/";
  }
}

QToolButton* CreateLogoImage(QMenuBar& menuBar) {
  auto* logo = new QToolButton(&menuBar);
  logo->setObjectName("LogoImage");
  logo->setAutoRaise(true);
  logo->setFixedWidth(kLogoWidth);
  logo->setFocusPolicy(Qt::NoFocus);
  logo->setIcon(QIcon(GraphicsPicture("MAIN_LOGO")));
  QObject::connect(logo, &QToolButton::clicked, logo, [] { LogoImageClick(); });
  menuBar.setCornerWidget(logo, Qt::TopRightCorner);
  logo->setVisible(LogoShownAtStart(Edition(), ReadProductRegString("ShowBanner", "Yes", true)));
  return logo;
}

void ShowLogoImage(QMenuBar& menuBar, bool show) {
  // The name must match the one set in CreateLogoImage; without a logo in the bar the call does
  // nothing.
  if (auto* logo = menuBar.findChild<QToolButton*>("LogoImage")) logo->setVisible(show && !WorkgroupEdition(Edition()));
}

std::string LogoImageClick() {
  const std::string url = MakerProductPageUrl(Edition());
  OpenUrlInDefaultBrowser(url);
  return url;
}

}  // namespace ondo
