/*
 * Shows a page in a QTextBrowser, with no script engine behind it. Navigate reads a local file
 * whole, sets it as HTML or plain text by its suffix, and calls both completion callbacks before
 * it returns, so they must be set beforehand. Clicked web links leave for the desktop's browser.
 */
#include "panes/preview/filebrowser.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>

#include "core/browserhelpers.h"
#include "core/widgets/browserhelpers.h"

namespace ondo {
namespace {

bool IsWebAddress(const QUrl& url) { return url.scheme() == "http" || url.scheme() == "https"; }

class TTextFileBrowser : public TFileBrowser {
 public:
  explicit TTextFileBrowser(QWidget* parent) : view_(new QTextBrowser(parent)), control_(view_) {
    // The view must not follow links itself; anchorClicked still arrives, and addresses other than
    // http and https are dropped there.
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
      // Set before the content, because relative addresses in the page are resolved against it.
      view_->document()->setBaseUrl(address);
      html = suffix == "html" || suffix == "htm";
      if (html) view_->setHtml(QString::fromUtf8(bytes));
      else view_->setPlainText(QString::fromUtf8(bytes));
    } else {
      view_->clear();
    }
    // A file that fails to open shows as empty text and still gets both calls; "about:blank" gets
    // only this one.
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

}  // namespace

std::unique_ptr<TFileBrowser> CreateTextFileBrowser(QWidget* parent) { return std::make_unique<TTextFileBrowser>(parent); }

std::unique_ptr<TFileBrowser> CreateFileBrowser(QWidget* parent) { return CreateTextFileBrowser(parent); }

}  // namespace ondo
