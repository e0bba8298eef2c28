#pragma once
// The program's HTML preview browser over Qt WebEngine. Every view shares
// one off-the-record profile without a cache. The host decides what a shown
// page may do:
//   - downloads (DownloadControlFlags, panes/preview/browserhost.h): allowed (or
//     never set) loads pictures and media; not allowed forces the page
//     offline: a request interceptor of the page refuses every request but
//     file:, data:, qrc:, about: and blob: (read at each request, so a change
//     applies from the next request on);
//   - scripts and file access: off unless the caller turns them on; local
//     pages never reach remote addresses; no plug-ins; a page opens no
//     window by itself; file access can be kept to one folder and what is
//     below it (the interceptor refuses every other file: request);
//   - colours from the option key (PrepareBrowserOptionKey): white page
//     background unless the user changed it; nothing can be dropped on it.
// User-interface thread only.
#include <QWebEngineView>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/widgets/browserhelpers.h"

class QWebEngineProfile;

namespace ondo {

// The profile every preview view shares (made on first use, owned by the
// application).
QWebEngineProfile* PreviewProfile();

// Whether a request to this scheme stays allowed while a page is offline.
bool OfflineSchemeAllowed(const std::string& scheme);

class TMyBrowser : public QWebEngineView, public TBrowserControl, public THtmlDocument {
  Q_OBJECT
 public:
  explicit TMyBrowser(QWidget* parent = nullptr);
  ~TMyBrowser() override;

  void SetAllowDownloads(bool allowed);
  void SetBlockActiveX(bool blocked);
  void SetScriptsEnabled(bool on);
  void SetFileAccess(bool on);
  // File access on for the files in the folder and below it only (a page's
  // frames and pictures beside it); an empty folder turns file access off.
  void SetFileAccessBelow(const QString& folder);
  // Media start without a click (previews of sound and video files).
  void SetMediaAutoPlay(bool on);
  // Decides every navigation of the page and its frames: true loads it.
  // `programStarted` marks a load the program asked for (setUrl, load);
  // unset, every navigation loads. Called on the user-interface thread.
  using NavigationRule = std::function<bool(const QUrl& url, bool programStarted, bool mainFrame)>;
  void SetNavigationRule(NavigationRule rule);
  // The view's settings, shared with its page and request interceptor.
  struct Host;
  // The download-control answer now in force.
  uint32_t DownloadControl() const;
  bool Offline() const;

  // TBrowserControl
  THtmlDocument* Document() override;
  QWidget* Widget() const override;
  void Print() override;
  // THtmlDocument
  std::string SelectionText(int widenWords) const override;
  THtmlDocument* Frame(const std::string& name) override;
  bool HasFocus() const override;
  void FocusParentWindow() override;

 private:
  void ApplySettings();
  std::shared_ptr<Host> host_;
};

// Key and mouse events inside a view's page, read by an event filter on the
// view's render widget (the focus proxy, which the view replaces at times;
// it is hooked again when it changes). No page script is involved. Types:
// "keyup", "keydown", "mouseup", "mousedown"; the key code is 13 for Enter,
// 32 for Space, the upper-case letter or digit, else 0. Lives as long as
// the view (a child of it).
class THTMLEvent : public QObject {
 public:
  using Handler = std::function<void(const std::string& type, int keyCode)>;
  THTMLEvent(QWebEngineView* view, std::vector<std::string> types);
  // A null handler drops events without a call.
  void SetHandler(Handler handler) { handler_ = std::move(handler); }
  // Hooks the view's current render widget.
  void Attach();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWebEngineView* view_;
  std::vector<std::string> types_;
  Handler handler_;
  QObject* hooked_ = nullptr;
};

}  // namespace ondo
