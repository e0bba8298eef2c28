// TMainForm's full-width preview: the list and its splitter handle go and
// come back at the width the list had.
#include "mainwindow/window/mainform.h"
#include "mainwindow/window/splitter1.h"

namespace ondo {

void TMainForm::ToggleFullBrowserClick() {
  if (!fullBrowser_) {
    fullBrowserListWidth_ = listPanePanel_->width();
    listPanePanel_->hide();
    fullBrowser_ = true;
    return;
  }
  fullBrowser_ = false;
  listPanePanel_->show();
  const int side = splitter_->width() - splitter_->handleWidth();
  splitter_->setSizes({fullBrowserListWidth_, std::max(0, side - fullBrowserListWidth_)});
}

}  // namespace ondo
