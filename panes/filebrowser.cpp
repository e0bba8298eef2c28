#include "panes/filebrowser.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBrowser>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include "core/browserhelpers.h"
#include "core/widgets/browserhelpers.h"

namespace ondo {
namespace {

bool IsWebAddress(const QUrl& url) { return url.scheme() == "http" || url.scheme() == "https"; }

class TTextFileBrowser : public TFileBrowser {
 public:
  explicit TTextFileBrowser(QWidget* parent) : view_(new QTextBrowser(parent)), control_(view_) {
    view_->setOpenLinks(false);
    QObject::connect(view_, &QTextBrowser::anchorClicked, [](const QUrl& url) {
      if (IsWebAddress(url)) QDesktopServices::openUrl(url);
    });
  }
  QWidget* Widget() const override { return view_; }
  void Navigate(const QUrl& address) override {
    location_ = address;
    bool html = false;
    if (address.isLocalFile()) {
      QFile file(address.toLocalFile());
      const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
      const QString suffix = QFileInfo(file).suffix().toLower();
      view_->document()->setBaseUrl(address);
      html = suffix == "html" || suffix == "htm";
      if (html) view_->setHtml(QString::fromUtf8(bytes));
      else view_->setPlainText(QString::fromUtf8(bytes));
    } else {
      view_->clear();
    }
    if (navigateComplete) navigateComplete();
    if (documentComplete && address.isLocalFile()) documentComplete(html);
  }
  QUrl Location() const override { return location_; }
  void Stop() override {}
  void Print() override { PrintBrowserDocument(&control_); }
  std::string SelectionText(bool widen) override { return BrowserSelectionText(&control_, widen); }
  void FocusDocument() override { FocusBrowserDocument(&control_); }

 private:
  QTextBrowser* view_;
  TTextBrowserControl control_;
  QUrl location_;
};

// Nothing from the network for a previewed page.
class TLocalOnly : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const QString scheme = info.requestUrl().scheme();
    if (scheme != "file" && scheme != "about" && scheme != "data" && scheme != "qrc") info.block(true);
  }
};

// A page that hands every link and new window to the desktop's browser.
class TPreviewPage : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    if (type == NavigationTypeLinkClicked && isMainFrame) {
      if (IsWebAddress(url)) QDesktopServices::openUrl(url);
      return false;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
  }
  QWebEnginePage* createWindow(WebWindowType) override {
    auto* page = new TPreviewPage(profile(), this);
    connect(page, &QWebEnginePage::urlChanged, page, [page](const QUrl& url) {
      if (IsWebAddress(url)) QDesktopServices::openUrl(url);
      page->deleteLater();
    });
    return page;
  }
};

QWebEngineProfile* PreviewProfile() {
  static QWebEngineProfile* profile = [] {
    auto* p = new QWebEngineProfile();  // off the record: keeps nothing on disk
    p->setUrlRequestInterceptor(new TLocalOnly(p));
    return p;
  }();
  return profile;
}

class TWebFileBrowser : public TFileBrowser {
 public:
  explicit TWebFileBrowser(QWidget* parent) : view_(new QWebEngineView(parent)) {
    auto* page = new TPreviewPage(PreviewProfile(), view_);
    QWebEngineSettings* settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    view_->setPage(page);
    QObject::connect(page, &QWebEnginePage::urlChanged, [this](const QUrl&) {
      if (navigateComplete) navigateComplete();
    });
    QObject::connect(page, &QWebEnginePage::loadFinished, [this](bool) {
      if (documentComplete && view_->url().isLocalFile()) documentComplete(true);
    });
  }
  QWidget* Widget() const override { return view_; }
  void Navigate(const QUrl& address) override { view_->setUrl(address); }
  QUrl Location() const override { return view_->url(); }
  void Stop() override { view_->stop(); }
  void Print() override {
    QPrintDialog dialog(&printer_, view_);
    if (dialog.exec() == QDialog::Accepted) view_->print(&printer_);
  }
  std::string SelectionText(bool) override { return view_->selectedText().toStdString(); }
  void FocusDocument() override { view_->setFocus(); }

 private:
  QWebEngineView* view_;
  QPrinter printer_;
};

}  // namespace

std::unique_ptr<TFileBrowser> CreateTextFileBrowser(QWidget* parent) { return std::make_unique<TTextFileBrowser>(parent); }

std::unique_ptr<TFileBrowser> CreateFileBrowser(QWidget* parent) {
  if (WebEngineUsable()) return std::make_unique<TWebFileBrowser>(parent);
  return CreateTextFileBrowser(parent);
}

}  // namespace ondo
