/*
 * Wraps a Qt web view whose permissions live in one shared Host. The setters write to Host and
 * ApplySettings turns it into engine settings, while the page and the request interceptor read it
 * at navigations and requests; they hold it weakly, as they can outlive it. Browsers share one
 * off-the-record profile, but each has its own page and interceptor. Printing and reading a
 * widened selection both depend on asynchronous engine calls. THTMLEvent stands apart and reports
 * key and mouse events from the widget that takes the view's focus.
 */
#include "panes/web/mybrowser.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <algorithm>
#include <memory>

#include "panes/preview/browserhost.h"

namespace ondo {

struct TMyBrowser::Host {
  std::atomic<bool> allowDownloads{true};
  std::atomic<bool> allowDownloadsSet{false};
  std::atomic<bool> blockActiveContent{false};
  bool scripts = false;
  bool fileAccess = false;
  QString fileRoot;  // with a trailing "/"; empty: any file
  bool autoPlay = false;
  TMyBrowser::NavigationRule rule;
};

namespace {

// The file's canonical path, or its cleaned one when it does not exist.
QString CanonicalPath(const QString& path) {
  // Links are resolved too, so a link inside a folder that leads out of it is compared by its
  // target.
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

class TOfflineInterceptor : public QWebEngineUrlRequestInterceptor {
 public:
  TOfflineInterceptor(std::weak_ptr<TMyBrowser::Host> host, QObject* parent)
      : QWebEngineUrlRequestInterceptor(parent), host_(std::move(host)) {}
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const auto host = host_.lock();
    if (!host) return;
    const QUrl& url = info.requestUrl();
    // Offline needs an explicit SetAllowDownloads(false); until that setter is called, schemes are
    // not restricted.
    const bool offline = host->allowDownloadsSet && !host->allowDownloads;
    if (offline && !OfflineSchemeAllowed(url.scheme().toLower().toStdString())) {
      info.block(true);
    } else if (url.isLocalFile() && !host->fileRoot.isEmpty() &&
               !(CanonicalPath(url.toLocalFile()) + '/').startsWith(host->fileRoot)) {
      // The root ends in a slash and one is added to the path, so with root /a/b/ the folder /a/b
      // itself and /a/b/c.png pass, while /a/bc.png is blocked.
      info.block(true);
    }
  }

 private:
  std::weak_ptr<TMyBrowser::Host> host_;
};

// Gives the codes that key events have in a web page: 13 for both Enter keys, 32 for space. Qt's
// codes for letters and digits are the same as those, so A gives 65; other keys give 0.
int KeyCode(const QKeyEvent* key) {
  const int k = key->key();
  if (k == Qt::Key_Return || k == Qt::Key_Enter) return 13;
  if (k == Qt::Key_Space) return 32;
  if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) return k;
  return 0;
}

}  // namespace

// The view's page: each navigation through the host's rule; no window of
// its own (createWindow's default refuses).
class TMyBrowserPage : public QWebEnginePage {
 public:
  TMyBrowserPage(QWebEngineProfile* profile, std::weak_ptr<TMyBrowser::Host> host, QObject* parent)
      : QWebEnginePage(profile, parent), host_(std::move(host)) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    const auto host = host_.lock();
    if (!host || !host->rule) return true;
    return host->rule(url, type == NavigationTypeTyped, isMainFrame);
  }

 private:
  std::weak_ptr<TMyBrowser::Host> host_;
};

QWebEngineProfile* PreviewProfile() {
  // Made on first use, so the application object must exist by then; it owns the profile.
  static QWebEngineProfile* profile = [] {
    auto* made = new QWebEngineProfile(QCoreApplication::instance());  // no storage name: off the record
    made->setHttpCacheType(QWebEngineProfile::NoCache);
    made->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    return made;
  }();
  return profile;
}

// Compares exactly, so the scheme must come in lower case, as the interceptor passes it: http
// gives false, data gives true.
bool OfflineSchemeAllowed(const std::string& scheme) {
  return scheme == "file" || scheme == "data" || scheme == "qrc" || scheme == "about" || scheme == "blob";
}

TMyBrowser::TMyBrowser(QWidget* parent) : QWebEngineView(parent), host_(std::make_shared<Host>()) {
  std::weak_ptr<Host> host = host_;
  auto* page = new TMyBrowserPage(PreviewProfile(), host, this);
  // Set on the page and not on the profile, which the browsers share, so each browser's limits
  // stay its own.
  page->setUrlRequestInterceptor(new TOfflineInterceptor(host, page));
  setPage(page);
  setAcceptDrops(false);
  setContextMenuPolicy(Qt::DefaultContextMenu);
  const TBrowserColours colours = ReadBrowserColours();
  page->setBackgroundColor(colours.useDialogColours ? palette().color(QPalette::Base)
                                                    : QColor::fromRgb(static_cast<QRgb>(colours.background)));
  ApplySettings();
}

// host_ goes before the page, a child that the base class deletes later; from then on the weak
// pointers lock to null.
TMyBrowser::~TMyBrowser() = default;

void TMyBrowser::SetAllowDownloads(bool allowed) {
  host_->allowDownloads = allowed;
  host_->allowDownloadsSet = true;
  ApplySettings();
}

void TMyBrowser::SetBlockActiveX(bool blocked) {
  host_->blockActiveContent = blocked;
  ApplySettings();
}

void TMyBrowser::SetScriptsEnabled(bool on) {
  host_->scripts = on;
  ApplySettings();
}

void TMyBrowser::SetFileAccess(bool on) {
  host_->fileAccess = on;
  host_->fileRoot.clear();
  ApplySettings();
}

void TMyBrowser::SetFileAccessBelow(const QString& folder) {
  host_->fileAccess = !folder.isEmpty();
  host_->fileRoot = folder.isEmpty() ? QString() : CanonicalPath(folder) + '/';
  // The root folder would give two slashes, which a canonical path does not begin with.
  if (host_->fileRoot == "//") host_->fileRoot = "/";
  ApplySettings();
}

void TMyBrowser::SetMediaAutoPlay(bool on) {
  host_->autoPlay = on;
  ApplySettings();
}

// The page asks the rule at each navigation, so a new one needs no ApplySettings.
void TMyBrowser::SetNavigationRule(NavigationRule rule) { host_->rule = std::move(rule); }

uint32_t TMyBrowser::DownloadControl() const {
  return DownloadControlFlags(host_->allowDownloadsSet, host_->allowDownloads, host_->blockActiveContent);
}

bool TMyBrowser::Offline() const { return (DownloadControl() & kForcedOffline) != 0; }

// Sets the attributes anew from Host, so the setters may be called in whatever order. Plugins,
// windows opened by scripts, remote access from local pages and local storage stay off whatever
// the setters say.
void TMyBrowser::ApplySettings() {
  QWebEngineSettings* settings = page()->settings();
  const uint32_t flags = DownloadControl();
  settings->setAttribute(QWebEngineSettings::AutoLoadImages, (flags & kDownloadPictures) != 0);
  settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, !host_->autoPlay);
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  settings->setAttribute(QWebEngineSettings::JavascriptEnabled, host_->scripts);
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, host_->fileAccess);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
}

THtmlDocument* TMyBrowser::Document() { return url().isEmpty() ? nullptr : this; }

QWidget* TMyBrowser::Widget() const { return const_cast<TMyBrowser*>(this); }

void TMyBrowser::Print() {
  if (url().isEmpty()) throw TBrowserNotReady(kNotReadyToPrintText);
  // On the heap because print() returns before the job is done: the printer must live until
  // printFinished, or until the dialog is cancelled. The connection works once, so a second print
  // does not delete the first printer again.
  auto* printer = new QPrinter;
  QPrintDialog dialog(printer, this);
  if (dialog.exec() != QDialog::Accepted) {
    delete printer;
    return;
  }
  connect(this, &QWebEngineView::printFinished, this, [printer](bool) { delete printer; },
          Qt::SingleShotConnection);
  QWebEngineView::print(printer);
}

namespace {

// The selection widened by %1 words at each end, read as the selection's
// text; the selection itself is put back. Empty without a selection.
// A line break is a stop of the word moves but no word: a move that
// passes no letter is not counted.
constexpr char kWidenedSelectionScript[] = R"JS((function (n) {
  var s = window.getSelection();
  if (!s || !s.rangeCount || s.isCollapsed) return '';
  var kept = s.getRangeAt(0).cloneRange();
  function widen(container, offset, direction) {
    s.collapse(container, offset);
    for (var words = 0, moves = 0; words < n && moves < 4 * n; moves++) {
      var before = document.createRange();
      before.setStart(s.focusNode, s.focusOffset);
      s.modify('move', direction, 'word');
      var passed = document.createRange();
      if (direction === 'backward') {
        passed.setStart(s.focusNode, s.focusOffset);
        passed.setEnd(before.startContainer, before.startOffset);
      } else {
        passed.setStart(before.startContainer, before.startOffset);
        passed.setEnd(s.focusNode, s.focusOffset);
      }
      if (passed.collapsed) break;
      if (/\S/.test(passed.toString())) words++;
    }
    return [s.focusNode, s.focusOffset];
  }
  var from = widen(kept.startContainer, kept.startOffset, 'backward');
  var to = widen(kept.endContainer, kept.endOffset, 'forward');
  s.setBaseAndExtent(from[0], from[1], to[0], to[1]);
  var text = s.toString();
  s.removeAllRanges();
  s.addRange(kept);
  return text;
})(%1))JS";

constexpr int kWidenTimeoutMs = 1000;

}  // namespace

std::string TMyBrowser::SelectionText(int widenWords) const {
  const std::string plain = selectedText().toStdString();
  if (widenWords <= 0 || plain.empty()) return plain;
  // The page answers asynchronously: wait for it (at most a second), the
  // answer kept apart from this frame in case it comes later.
  struct Answer {
    QEventLoop loop;
    QString text;
    bool done = false;
  };
  auto answer = std::make_shared<Answer>();
  // This world is apart from the page's own scripts and works while JavascriptEnabled is off, as
  // that governs the main world.
  page()->runJavaScript(QString::fromLatin1(kWidenedSelectionScript).arg(widenWords), QWebEngineScript::ApplicationWorld,
                        [answer](const QVariant& result) {
                          answer->text = result.toString();
                          answer->done = true;
                          answer->loop.quit();
                        });
  // A quit sent before exec has no effect, so an answer that has already come must skip the loop,
  // or it would wait out the full second.
  if (!answer->done) {
    QTimer::singleShot(kWidenTimeoutMs, &answer->loop, &QEventLoop::quit);
    answer->loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  // Empty text covers both a timeout and a script without result; the unwidened selection then
  // serves.
  return answer->text.isEmpty() ? plain : answer->text.toStdString();
}

THtmlDocument* TMyBrowser::Frame(const std::string&) { return nullptr; }

// The web engine's inner widget takes the focus for the view, so the proxy is asked as well.
bool TMyBrowser::HasFocus() const { return hasFocus() || (focusProxy() && focusProxy()->hasFocus()); }

void TMyBrowser::FocusParentWindow() { setFocus(); }

// ---- THTMLEvent ---------------------------------------------------------------

THTMLEvent::THTMLEvent(QWebEngineView* view, std::vector<std::string> types)
    : QObject(view), view_(view), types_(std::move(types)) {
  view_->installEventFilter(this);
  Attach();
}

// The engine can put in a new inner widget, so this may be called repeatedly: the same proxy is
// left alone, and otherwise the filter moves from the old one to the new.
void THTMLEvent::Attach() {
  QWidget* proxy = view_->focusProxy();
  if (!proxy || proxy == hooked_) return;
  if (hooked_) hooked_->removeEventFilter(this);
  proxy->installEventFilter(this);
  hooked_ = proxy;
  connect(proxy, &QObject::destroyed, this, [this, proxy] {
    // A proxy already replaced must not clear the pointer to its successor.
    if (hooked_ == proxy) hooked_ = nullptr;
  });
}

bool THTMLEvent::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_) {
    // A new child may mean a new focus proxy, which may not be set yet, so Attach waits for the
    // event loop.
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished)
      QTimer::singleShot(0, this, [this] { Attach(); });
    return false;
  }
  std::string type;
  int key = 0;
  switch (event->type()) {
    case QEvent::KeyRelease:
      type = "keyup";
      key = KeyCode(static_cast<QKeyEvent*>(event));
      break;
    case QEvent::KeyPress:
      type = "keydown";
      key = KeyCode(static_cast<QKeyEvent*>(event));
      break;
    case QEvent::MouseButtonRelease:
      type = "mouseup";
      break;
    case QEvent::MouseButtonPress:
      type = "mousedown";
      break;
    default:
      return false;
  }
  // Mouse events pass 0 as the key. The false returned below lets the browser handle the event as
  // usual.
  if (handler_ && std::find(types_.begin(), types_.end(), type) != types_.end()) handler_(type, key);
  return false;
}

}  // namespace ondo
