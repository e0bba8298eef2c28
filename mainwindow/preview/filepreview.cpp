/*
 * Completes the caller's links with two callbacks that look up the search terms and the current
 * tab's database at each call, so the viewer follows later tab changes; without a current tab the
 * database is null.
 */
#include "mainwindow/preview/filepreview.h"

#include <QLayout>
#include <QWidget>

#include "panes/preview/fileviewer.h"
#include "scanning/usersearch/searchvarconduit.h"
#include "store/database.h"
#include "store/tabs/tabtable.h"

namespace ondo {

std::unique_ptr<TFileViewer> CreateFilePreview(QWidget* viewPanePanel, int32_t window, TFileViewerLinks links) {
  auto* panel = new QWidget(viewPanePanel);
  panel->setObjectName("FileViewPanel");
  panel->hide();
  if (viewPanePanel->layout()) viewPanePanel->layout()->addWidget(panel);
  links.viewer.terms = [] { return &GetSearchVarConduit().GetUserSearch().GetTerms(); };
  links.viewer.database = [window]() -> TDatabase* {
    const TabInfoPtr tab = CurrentTabInfo(window);
    return tab ? FindDatabase(tab->DatabaseId) : nullptr;
  };
  return std::make_unique<TFileViewer>(panel, links);
}

}  // namespace ondo
