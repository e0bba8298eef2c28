#include "panes/web/webfilebrowser.h"

#include <QDesktopServices>
#include <QFileInfo>

#include "panes/preview/filebrowser.h"
#include "panes/web/mybrowser.h"

namespace ondo {
namespace {

bool IsWebAddress(const QUrl& url) { return url.scheme() == "http" || url.scheme() == "https"; }

class TWebFileBrowser : public TFileBrowser {
 public:
  explicit TWebFileBrowser(QWidget* parent) : view_(new TMyBrowser(parent)) {
    view_->SetAllowDownloads(false);  // offline: nothing from the network
    view_->SetBlockActiveX(true);
    view_->SetMediaAutoPlay(true);
    view_->SetNavigationRule([](const QUrl& url, bool programStarted, bool mainFrame) {
      if (programStarted || !mainFrame) return true;
      if (IsWebAddress(url)) QDesktopServices::openUrl(url);
      return url.isLocalFile() || url.scheme() == "about";
    });
    connections_[0] = QObject::connect(view_, &QWebEngineView::urlChanged, view_, [this](const QUrl&) {
      if (navigateComplete) navigateComplete();
    });
    connections_[1] = QObject::connect(view_, &QWebEngineView::loadFinished, view_, [this](bool) {
      if (documentComplete && view_->url().isLocalFile()) documentComplete(true);
    });
  }
  // The view (a child of the panel) outlives this object: its last signals
  // while it goes reach nothing.
  ~TWebFileBrowser() override {
    for (const QMetaObject::Connection& connection : connections_) QObject::disconnect(connection);
    view_->SetNavigationRule(nullptr);
  }
  QWidget* Widget() const override { return view_; }
  // A local page may show the files of its folder and below (its frames
  // and pictures), nothing else of the disk.
  void Navigate(const QUrl& address) override {
    view_->SetFileAccessBelow(address.isLocalFile() ? QFileInfo(address.toLocalFile()).absolutePath() : QString());
    view_->setUrl(address);
  }
  QUrl Location() const override { return view_->url(); }
  void Stop() override { view_->stop(); }
  void Print() override { view_->Print(); }
  std::string SelectionText(bool widen) override { return view_->SelectionText(widen ? 3 : 0); }
  void FocusDocument() override { view_->setFocus(); }

 private:
  TMyBrowser* view_;
  QMetaObject::Connection connections_[2];
};

}  // namespace

std::unique_ptr<TFileBrowser> CreateWebFileBrowser(QWidget* parent) { return std::make_unique<TWebFileBrowser>(parent); }

}  // namespace ondo
