/*
 * Gives the slots of a browser pool a web view each and hands such pools to the web tabs. A slot
 * makes its view at the first real address; from then on the view's signals are passed to the pool
 * under the slot's number. Where the web engine cannot be used, the plain pool widgets take its
 * place.
 */
#include "panes/web/webpool.h"

#include <QUrl>
#include <QWebEngineHistory>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <stdexcept>

#include "core/browserhelpers.h"
#include "panes/web/mybrowser.h"
#include "store/tabs/columnsets.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {

class TWebSlotBrowser : public TFramedSlotBrowser {
 public:
  using TFramedSlotBrowser::TFramedSlotBrowser;

  void Navigate(const std::string& url) override {
    if (!frame_) throw std::runtime_error("the preview is gone");
    // A blank page needs no view, so an unused slot stays cheap; once a view exists, about:blank
    // is loaded in it like any other address.
    if (url == "about:blank" && !view_) {
      CompleteBlankLater();
      return;
    }
    // Strict parsing refuses a malformed address instead of repairing it, and it happens before
    // MakeView, so a bad or empty address creates no view.
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    if (!address.isValid()) throw std::invalid_argument("not an address: " + url);
    if (!view_) MakeView();
    view_->setUrl(address);
  }
  void Stop() override {
    if (view_) view_->stop();
  }
  void GoBack() override {
    if (view_) view_->back();
  }
  void GoForward() override {
    if (view_) view_->forward();
  }
  void Refresh() override {
    if (view_) view_->reload();
  }
  void Repaint() override {
    if (view_) view_->update();
  }
  // Empty both before the first view and on a blank page, so callers need not tell the two apart.
  std::string LocationUrl() override {
    if (!view_) return {};
    const std::string url = view_->url().toString().toStdString();
    return url == "about:blank" ? std::string() : url;
  }
  TMyBrowser* View() const { return view_; }

 private:
  // Runs before the first setUrl, so the signals of the first load are already connected.
  void MakeView() {
    view_ = new TMyBrowser(frame_);
    view_->SetScriptsEnabled(true);
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    frame_->SetBrowserWidget(view_);
    // The view announces the address while setUrl runs, before the pool
    // has marked the slot as navigating: the report waits for the loop.
    QObject::connect(
        view_, &QWebEngineView::urlChanged, frame_,
        [this](const QUrl& url) {
          pool_.BrowserNavigateComplete(slot_, url.toString().toStdString());
          CommandStates();
        },
        Qt::QueuedConnection);
    QObject::connect(view_, &QWebEngineView::loadProgress, frame_,
                     [this](int progress) { pool_.BrowserProgressChange(slot_, progress, 100); });
    // The success flag is ignored: a failed load is reported as complete too.
    QObject::connect(view_, &QWebEngineView::loadFinished, frame_, [this](bool) {
      CommandStates();
      pool_.BrowserDocumentComplete(slot_, view_->url().toString().toStdString());
    });
    QObject::connect(view_->page(), &QWebEnginePage::newWindowRequested, frame_,
                     [this](QWebEngineNewWindowRequest& request) {
                       // The request is never accepted: nothing opens in the preview.
                       if (pool_.BrowserNewWindow(slot_, request.isUserInitiated()))
                         StartNewWindow(request.requestedUrl().toString().toStdString());
                     });
    auto* events = new THTMLEvent(view_, {"keyup", "mouseup"});
    events->SetHandler([this](const std::string& type, int key) {
      // Of the keys, only Enter (13) and Space (32) count as input.
      if (type == "mouseup" || key == 13 || key == 32) pool_.BrowserUserInput(slot_);
    });
  }
  // Reports only changes against the last values sent, both false at first. When going back
  // becomes possible, the pool gets command 2 with true once, and the next call with the same
  // state sends nothing.
  void CommandStates() {
    const bool back = view_->history()->canGoBack();
    const bool forward = view_->history()->canGoForward();
    if (back != back_) {
      back_ = back;
      pool_.BrowserCommandStateChange(slot_, 2, back);
    }
    if (forward != forward_) {
      forward_ = forward;
      pool_.BrowserCommandStateChange(slot_, 1, forward);
    }
  }

  QPointer<TMyBrowser> view_;
  bool back_ = false;
  bool forward_ = false;
};

}  // namespace

std::unique_ptr<TSlotBrowser> TWebBrowserPoolParts::MakeBrowser(TMultiBrowser& pool, int32_t slot) {
  TBrowserPoolWidgets::MakeBrowser(pool, slot);  // registers the pool
  return std::make_unique<TWebSlotBrowser>(pool, slot, Panel());
}

// Null for another kind of browser, and also for a web slot that has no view yet.
TMyBrowser* SlotView(TSlotBrowser* browser) {
  auto* web = dynamic_cast<TWebSlotBrowser*>(browser);
  return web ? web->View() : nullptr;
}

std::unique_ptr<TBrowserPoolParts> MakeProgramBrowserPoolParts(QWidget* panel) {
  if (WebEngineUsable()) return std::make_unique<TWebBrowserPoolParts>(panel);
  return std::make_unique<TBrowserPoolWidgets>(panel);
}

void CreateWebTabBrowsers(int32_t window, QWidget* previewPanel) {
  for (const TabInfoPtr& tab : TabTable(window)) {
    // Tabs that already have a browser keep it, so calling this again only fills in the missing
    // ones.
    if (tab->TabId != kWebTabId || tab->Browser) continue;
    tab->Browser = MakeWebTabBrowserPool(MakeProgramBrowserPoolParts(previewPanel), previewPanel);
  }
}

}  // namespace ondo
