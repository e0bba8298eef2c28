/*
 * Makes tool buttons from a window's tab table and keeps their pressed state in step with the
 * current tab. The object name built from the tab id is the link: buttons are found again by it
 * among the children of the header's tab bar. A click asks the header for the switch, then sets
 * the buttons from the tab that is current afterwards.
 */
#include "mainwindow/searchbar/tabbuttons.h"

#include <QToolButton>

#include "panes/header/customizepanel.h"
#include "panes/header/headerform.h"
#include "panes/panesinstall.h"
#include "search/tree/searchnodedata.h"
#include "store/tabs/tabdata.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {

constexpr int kTabButtonHeight = 22;

QString ButtonName(int32_t tabId) { return QStringLiteral("TabButton%1").arg(tabId); }

// A server-search tab is named "ServerSearch" + number + ":" + the served
// search's name: its button says which search on which server.
std::string ButtonCaption(const TTabInfo& tab, int32_t position, int32_t window) {
  if (tab.Kind != kServerSearchTab || !tab.TabData) return TabDisplayName(position, window);
  // "ServerSearch1:Invoices" gives "Invoices"; a name without a colon is used whole.
  const std::size_t colon = tab.Name.find(':');
  return SearchOnServerCaption(colon == std::string::npos ? tab.Name : tab.Name.substr(colon + 1),
                               tab.TabData->Location);
}

}  // namespace

QWidget* MakeTabButton(int32_t window, int32_t tabId) {
  int32_t position = -1;
  const std::vector<TabInfoPtr> tabs = TabTable(window);
  for (size_t i = 0; i < tabs.size(); ++i) {
    if (tabs[i]->TabId == tabId) position = static_cast<int32_t>(i);
  }
  if (position < 0) return nullptr;
  const TTabInfo& tab = *tabs[static_cast<size_t>(position)];
  // Made without a parent, so the caller has to place it in a widget or delete it.
  auto* button = new QToolButton;
  button->setObjectName(ButtonName(tabId));
  button->setText(QString::fromStdString(ButtonCaption(tab, position, window)));
  button->setCheckable(true);
  button->setAutoRaise(false);
  button->setFocusPolicy(Qt::NoFocus);
  // A text 60 pixels wide gives a button of 80, one of 20 the minimum of 48.
  const int width = button->fontMetrics().horizontalAdvance(button->text()) + 20;
  button->resize(std::max(48, width), kTabButtonHeight);
  QObject::connect(button, &QToolButton::clicked, button, [window, tabId] {
    if (THeaderForm* header = HeaderForm(window)) header->SelectTab(tabId, false);
    // A checkable button toggles on each click, so a click on the current tab would release it;
    // this presses it again.
    CheckTabButton(window, CurrentTabInfo(window) ? CurrentTabInfo(window)->TabId : -1);
  });
  return button;
}

void CheckTabButton(int32_t window, int32_t tabId) {
  THeaderForm* header = HeaderForm(window);
  if (!header || !header->TabBar()) return;
  for (QToolButton* button : header->TabBar()->findChildren<QToolButton*>()) {
    if (button->objectName().startsWith(QStringLiteral("TabButton"))) button->setChecked(button->objectName() == ButtonName(tabId));
  }
}

}  // namespace ondo
