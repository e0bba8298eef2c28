/*
 * Supplies the widget side of the browser pool: a frame per slot, a text browser inside it, a page
 * loader and the pool's timer. A loader fetches a page and tells the pool; Navigate then takes the
 * fetched copy through FetchedPage, shows it as rich text and reports completion from a later turn
 * of the event loop. The slot objects hold plain references to the pool and the parts, so both
 * must outlive them, which the deleter in MakeWebTabBrowserPool arranges.
 */
#include "panes/preview/browserpoolparts.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QTextBrowser>
#include <QUrl>
#include <stdexcept>

#include "core/shell.h"
#include "panes/preview/multibrowsertab.h"

namespace ondo {

namespace {

// A function-local static, so the starter exists at its first use, whatever the order in which
// other static objects are set up.
TNewWindowStarter& Starter() {
  static TNewWindowStarter starter;
  return starter;
}

class TLoaderSlot : public TSlotLoader {
 public:
  TLoaderSlot(TMultiBrowser& pool, int32_t slot, platform::HWND owner) : loader(owner) {
    loader.SetFetchLinkedResources(false);
    loader.SetCheckPages(true);
    // The pool is captured by reference and the slot by value; the callback is valid only while
    // the pool lives.
    loader.SetCallback([&pool, slot](TWebLoader&) { pool.LoaderDone(slot); });
  }
  void Load(const std::string& url) override { loader.Load(url); }
  void Stop() override { loader.Stop(); }
  bool ActiveContent() override { return loader.NeedsSpecialHandling(); }
  bool ImmediateRedirect() override { return loader.ImmediateRefresh(); }
  bool AuthenticationNeeded() override { return loader.AuthenticationNeeded(); }
  TWebLoader loader;
};

// A text browser that loads nothing a page names (pictures, style sheets):
// the page is shown from the loader's copy alone.
class TOfflineTextBrowser : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;
  // An empty variant means "no such resource", so setHtml lays the page out without its pictures
  // and style sheets.
  QVariant loadResource(int, const QUrl&) override { return {}; }
};

// A slot over a plain text browser: the fetched page as rich text.
class TTextSlotBrowser : public TFramedSlotBrowser {
 public:
  TTextSlotBrowser(TMultiBrowser& pool, int32_t slot, TBrowserPoolWidgets& parts)
      : TFramedSlotBrowser(pool, slot, parts.Panel()), parts_(parts) {}

  void Navigate(const std::string& url) override {
    if (!frame_) throw std::runtime_error("the preview is gone");
    // Each navigation or stop takes a new number, which makes any completion still queued for an
    // earlier page stale.
    ++navigation_;
    location_ = url;
    // A blank page needs no view: an existing one is emptied, otherwise none is made, and the pool
    // still gets its completion.
    if (url == "about:blank") {
      if (view_) view_->clear();
      CompleteBlankLater();
      return;
    }
    if (!view_) {
      view_ = new TOfflineTextBrowser(frame_);
      view_->setOpenLinks(false);
      frame_->SetBrowserWidget(view_);
    }
    view_->setHtml(QString::fromStdString(parts_.FetchedPage(slot_, url)));
    const int navigation = navigation_;
    // Reported from the event loop, so the pool is not called back while it is still inside
    // Navigate. Example: page 1 is queued with number 1, Stop raises navigation_ to 2, and the
    // timer finds 1 != 2 and reports nothing. With frame_ as context, the call is dropped when the
    // frame is deleted.
    QTimer::singleShot(0, frame_, [this, navigation, url] {
      if (navigation != navigation_) return;
      pool_.BrowserNavigateComplete(slot_, url);
      pool_.BrowserProgressChange(slot_, 100, 100);
      pool_.BrowserDocumentComplete(slot_, url);
    });
  }
  void Stop() override { ++navigation_; }
  void GoBack() override {}
  void GoForward() override {}
  void Refresh() override {}
  void Repaint() override {
    if (view_) view_->viewport()->update();
  }
  std::string LocationUrl() override { return location_ == "about:blank" ? std::string() : location_; }

 private:
  TBrowserPoolWidgets& parts_;
  QPointer<QTextBrowser> view_;
  std::string location_;
  int navigation_ = 0;
};

}  // namespace

void SetNewWindowStarter(TNewWindowStarter starter) { Starter() = std::move(starter); }

void StartNewWindow(const std::string& url) {
  const QString scheme = QUrl(QString::fromStdString(url)).scheme().toLower();
  if (scheme != "http" && scheme != "https") return;
  if (Starter()) {
    Starter()(url);
  } else {
    OpenUrlInDefaultBrowser(url);
  }
}

// ---- TSlotFrame -------------------------------------------------------------------

TSlotFrame::TSlotFrame(QWidget* parent) : QWidget(parent), picture_(new QLabel(this)) {
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  picture_->setAutoFillBackground(true);
  picture_->setPalette(white);
  picture_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  picture_->hide();
  if (parent) {
    // The frame sits in no layout; it follows the panel's size by watching the panel's resize
    // events.
    parent->installEventFilter(this);
    setGeometry(parent->rect());
  }
  hide();
}

void TSlotFrame::SetBrowserWidget(QWidget* browser) {
  browser_ = browser;
  browser_->setGeometry(rect());
  browser_->show();
  // A newly added child widget lies above its older siblings, so the picture is raised again to be
  // able to cover the browser.
  picture_->raise();
}

void TSlotFrame::ShowBrowser() {
  picture_->hide();
  show();
  // The slots' frames share one panel and cover the same area; the one raised last is the one
  // seen.
  raise();
}

void TSlotFrame::ShowPicture() {
  picture_->setGeometry(rect());
  picture_->show();
  picture_->raise();
  show();
  raise();
}

void TSlotFrame::SendToBack() { hide(); }

// Returns false without a browser or when the grab yields nothing; a picture taken earlier is then
// kept.
bool TSlotFrame::TakePicture() {
  if (!browser_) return false;
  const QPixmap shot = browser_->grab();
  if (shot.isNull()) return false;
  picture_->setPixmap(shot);
  return true;
}

void TSlotFrame::FreePicture() {
  picture_->clear();
  picture_->hide();
}

bool TSlotFrame::HasPicture() const { return !picture_->pixmap().isNull(); }

bool TSlotFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  // False lets the panel go on to handle the event itself.
  return false;
}

void TSlotFrame::resizeEvent(QResizeEvent*) {
  if (browser_) browser_->setGeometry(rect());
  picture_->setGeometry(rect());
}

// ---- TFramedSlotBrowser --------------------------------------------------------------

TFramedSlotBrowser::TFramedSlotBrowser(TMultiBrowser& pool, int32_t slot, QWidget* parent)
    : pool_(pool), slot_(slot), frame_(new TSlotFrame(parent)) {}

// The panel owns the frame as its child and may have deleted it first; the pointer is then null
// and the delete does nothing.
TFramedSlotBrowser::~TFramedSlotBrowser() { delete frame_.data(); }

void TFramedSlotBrowser::CompleteBlankLater() {
  if (!frame_) return;
  // The lambda uses this, which is valid because the destructor deletes the frame and with it the
  // pending timer call.
  QTimer::singleShot(0, frame_, [this] { pool_.BrowserDocumentComplete(slot_, "about:blank"); });
}

// ---- TBrowserPoolWidgets ----------------------------------------------------------------

TBrowserPoolWidgets::TBrowserPoolWidgets(QWidget* panel)
    : panel_(panel), owner_([](platform::Msg& msg) {
        // Loader events arrive as window messages at this owner window, whose handle MakeLoader
        // gives to every loader; other messages are answered with false.
        if (msg.message != WM_WEBLOADER_EVENT) return false;
        DispatchWebLoaderEvent(msg);
        return true;
      }) {
  timer_.setInterval(TMultiBrowser::kTimerMs);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    // pool_ stays null until the first MakeBrowser or MakeLoader call, so an early tick does
    // nothing.
    if (pool_) pool_->Tick();
  });
}

TBrowserPoolWidgets::~TBrowserPoolWidgets() = default;

std::unique_ptr<TSlotBrowser> TBrowserPoolWidgets::MakeBrowser(TMultiBrowser& pool, int32_t slot) {
  pool_ = &pool;
  return std::make_unique<TTextSlotBrowser>(pool, slot, *this);
}

std::unique_ptr<TSlotLoader> TBrowserPoolWidgets::MakeLoader(TMultiBrowser& pool, int32_t slot) {
  pool_ = &pool;
  auto loader = std::make_unique<TLoaderSlot>(pool, slot, owner_.Handle());
  // Slots may be made in any order: asking for slot 3 first grows the list to 4 entries, with 0 to
  // 2 null, which FetchedPage takes as having no page.
  if (static_cast<size_t>(slot) >= loaders_.size()) loaders_.resize(static_cast<size_t>(slot) + 1, nullptr);
  // A borrowed pointer into the object returned to the caller; it must not be used once that
  // loader is destroyed.
  loaders_[static_cast<size_t>(slot)] = &loader->loader;
  return loader;
}

void TBrowserPoolWidgets::SetTimerEnabled(bool on) {
  if (on) {
    timer_.start();
  } else {
    timer_.stop();
  }
}

std::string TBrowserPoolWidgets::FetchedPage(int32_t slot, const std::string& url) const {
  if (slot < 0 || static_cast<size_t>(slot) >= loaders_.size() || !loaders_[static_cast<size_t>(slot)]) return {};
  const auto pages = loaders_[static_cast<size_t>(slot)]->Pages();
  for (const auto& page : pages)
    if (page->url == url || page->finalUrl == url) return page->content;
  return pages.empty() ? std::string() : pages.front()->content;
}

std::shared_ptr<TMultiBrowser> MakeWebTabBrowserPool(std::unique_ptr<TBrowserPoolParts> parts, QWidget* panel) {
  if (!parts) parts = std::make_unique<TBrowserPoolWidgets>(panel);
  TBrowserPoolParts* held = parts.release();
  auto* pool = new TMultiBrowser(*held);
  std::shared_ptr<TMultiBrowser> shared(pool, [held](TMultiBrowser* p) {
    // The pool was built on a reference to the parts, so it has to go first, while they still
    // exist.
    delete p;
    delete held;
  });
  if (panel) {
    pool->SetLeft(0);
    pool->SetTop(0);
    pool->SetHeight(panel->height());
  }
  pool->CreateBrowsers(MaxActiveBrowsers(), MaxBrowsersPerPool());
  pool->SetEvents(WebTabBrowserEvents());
  pool->SetActive(false);
  return shared;
}

}  // namespace ondo
