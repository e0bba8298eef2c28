// The web tab's results in the desktop window (TMainForm members, declared
// in mainwindow/window/mainform.h): Go on the web tab marks web results awaited
// (the wait cursor) and the header's fetch ends in WebResultsArrived;
// ShowWebResults reads the fetched pages into the web rows
// (FillWebResults), hands the tab's browser pool one page per record (keys:
// the record indexes in decimal; sponsored pages never preloaded), shows the
// first ordinary record's page and selects its row. The pages lie in a panel
// over the e-mail browser; the web buttons (mainwindow/preview/webbuttons.h) act on
// the pool. User-interface thread.
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QLineEdit>

#include "mainwindow/window/mainform.h"
#include "mainwindow/preview/webbuttons.h"
#include "mainwindow/results/webrows.h"
#include "panes/header/headerform.h"
#include "panes/list/listpane.h"
#include "panes/preview/multibrowser.h"
#include "panes/web/webpool.h"
#include "panes/header/webresultsfetch.h"
#include "scanning/usersearch/searchstate.h"
#include "scanning/usersearch/searchvarconduit.h"
#include "search/web/websearch.h"
#include "store/tabs/columnsets.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {

// Keeps a widget on the geometry of another (its sibling).
class TFollowGeometry : public QObject {
 public:
  TFollowGeometry(QWidget* follower, QWidget* watched) : QObject(watched), follower_(follower) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (follower_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
      follower_->setGeometry(static_cast<QWidget*>(watched)->geometry());
    return false;
  }

 private:
  QPointer<QWidget> follower_;
};

}  // namespace

// ---- TMainForm: the web tab's results and pages ----

void TMainForm::CreateWebPanels() {
  // The pool's pages lie over the e-mail browser, in its place.
  webPagesPanel_ = new QWidget(viewPanePanel_);
  webPagesPanel_->setObjectName("WebPagesPanel");
  webPagesPanel_->hide();
  if (emailBrowser_) {
    webPagesPanel_->setGeometry(emailBrowser_->geometry());
    emailBrowser_->installEventFilter(new TFollowGeometry(webPagesPanel_, emailBrowser_));
  }
  CreateWebTabBrowsers(interfaceIndex_, webPagesPanel_);
}

void TMainForm::ShowWebPanels(bool on) {
  if (webButtonsPanel_) webButtonsPanel_->setVisible(on);
  if (!webPagesPanel_) return;
  webPagesPanel_->setVisible(on);
  if (on) webPagesPanel_->raise();
}

TMultiBrowser* TMainForm::CurrentTabBrowser() const {
  const TabInfoPtr tab = CurrentTabInfo(interfaceIndex_);
  return tab ? tab->Browser.get() : nullptr;
}

void TMainForm::SetUrlBoxText(const std::string& url) {
  auto* buttons = findChild<TWebButtons*>("WebButtons", Qt::FindDirectChildrenOnly);
  if (buttons && buttons->UrlEdit()) buttons->UrlEdit()->setText(QString::fromStdString(url));
}

void TMainForm::EnableBackForward(bool back, bool forward) {
  if (auto* buttons = findChild<TWebButtons*>("WebButtons", Qt::FindDirectChildrenOnly)) {
    buttons->CommandStateChange(2, back);
    buttons->CommandStateChange(1, forward);
  }
}

void TMainForm::AwaitWebResults() {
  if (!webResultsPending_) QApplication::setOverrideCursor(Qt::WaitCursor);
  webResultsPending_ = true;
}

void TMainForm::WebResultsArrived() { ShowWebResults(true); }

int32_t TMainForm::FillWebResults(TWebResults* list) {
  auto* header = static_cast<THeaderForm*>(headerForm_);
  TListPane* pane = ResultList();
  if (!header || !pane || webEngine_ < 0) return 0;
  TWebResults records;
  const int32_t first = ondo::FillWebResults(GetSearchEngine(webEngine_), header->WebFetch().Pages(),
                                             GetSearchVarConduit().GetUserSearch(), pane->State(), &records);
  if (records.empty()) SetUrlBoxText("");
  if (list) list->insert(list->end(), records.begin(), records.end());
  return first;
}

void TMainForm::ShowWebResults(bool refresh) {
  if (!webResultsPending_) return;
  webResultsPending_ = false;
  QApplication::restoreOverrideCursor();
  const TabInfoPtr tab = CurrentTabInfo(0);
  if (!Desktop() || !tab || tab->TabId != kWebTabId) return;
  TWebResults records;
  const int32_t first = FillWebResults(&records);
  TListPane* pane = ResultList();
  if (TMultiBrowser* pool = tab->Browser.get()) {
    std::vector<std::string> urls;
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < records.size(); ++i) {
      const std::string url = WebAddressToOpen(WebResultUrl(records[i].get()));
      urls.push_back(url.empty() ? "about:blank" : url);
      keys.push_back(std::to_string(i));
    }
    if (refresh) {
      pool->SetPages(urls, keys);
    } else {
      pool->UpdatePages(urls, keys);
    }
    for (std::size_t i = 0; i < records.size(); ++i)
      if (records[i] && records[i]->kind != kNormalWebResult) pool->MarkNoPreload(keys[i]);
    if (refresh && !records.empty()) {
      pool->ShowPage(std::to_string(first));
    } else if (!refresh) {
      TUserSearch& search = GetSearchVarConduit().GetUserSearch();
      for (std::size_t i = 0; i < records.size() && static_cast<int32_t>(i) < search.WebRowCount(); ++i) {
        TWebRow& row = search.WebRow(static_cast<int32_t>(i));
        if (pool->IsPageComplete(keys[i]) || pool->HasSnapshot(keys[i])) row.state = 2;
        row.progress = pool->PageProgress(keys[i]);
      }
    }
  }
  if (refresh && pane) {
    // The row that shows the record (the web tab's rows may run backwards).
    pane->State().SelectRow(pane->State().RowOfItem(first, nullptr), nullptr, -1, 0, true);
    if (pane->State().TotalRows() > 0) {
      listFocus_ = true;
      previewFocus_ = false;
      pane->setFocus();
    }
  }
  UpdateResultCountStatus();
}

}  // namespace ondo
