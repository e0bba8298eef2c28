#pragma once
// The widgets and loaders behind a browser pool (TMultiBrowser): each slot
// has a frame that fills the preview panel and holds the slot's browser
// under its snapshot picture, and a TWebLoader that posts its completion to
// a message window of the parts. The browser of a slot is made on its first
// real navigation (until then "about:blank" completes at once).
//
// TBrowserPoolWidgets makes plain text-browser slots (the page the loader
// fetched shown as rich text: no scripts, nothing fetched); the WebEngine
// parts (panes/web/) derive from it. User-interface thread only.
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "core/webloader.h"
#include "panes/preview/multibrowser.h"
#include "platform/winbus.h"

class QLabel;

namespace ondo {

// Where a page's new window opens: the desktop's browser, for http and
// https addresses only (others are dropped). Tests replace it.
using TNewWindowStarter = std::function<void(const std::string& url)>;
void SetNewWindowStarter(TNewWindowStarter starter);
void StartNewWindow(const std::string& url);

// A slot's frame: fills its parent, stacks the browser widget under the
// snapshot picture.
class TSlotFrame : public QWidget {
 public:
  explicit TSlotFrame(QWidget* parent);
  void SetBrowserWidget(QWidget* browser);
  QWidget* BrowserWidget() const { return browser_; }
  void ShowBrowser();
  void ShowPicture();
  void SendToBack();
  // Photographs the browser widget; false when nothing could be drawn.
  bool TakePicture();
  void FreePicture();
  bool HasPicture() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* browser_ = nullptr;
  QLabel* picture_;
};

// Base of the slot browsers: the frame, and the pool and slot to report to.
class TFramedSlotBrowser : public TSlotBrowser {
 public:
  TFramedSlotBrowser(TMultiBrowser& pool, int32_t slot, QWidget* parent);
  ~TFramedSlotBrowser() override;
  void BringToFront() override { frame_->ShowBrowser(); }
  void ShowSnapshot() override { frame_->ShowPicture(); }
  void SendToBack() override { frame_->SendToBack(); }
  bool TakeSnapshot() override { return frame_->TakePicture(); }
  void FreeSnapshot() override { frame_->FreePicture(); }
  void SetGeometry(int32_t, int32_t, int32_t) override {}
  TSlotFrame* Frame() const { return frame_; }

 protected:
  // Reports a blank page's completion after the current event.
  void CompleteBlankLater();
  TMultiBrowser& pool_;
  const int32_t slot_;
  QPointer<TSlotFrame> frame_;
};

class TBrowserPoolWidgets : public TBrowserPoolParts {
 public:
  explicit TBrowserPoolWidgets(QWidget* panel);
  ~TBrowserPoolWidgets() override;
  std::unique_ptr<TSlotBrowser> MakeBrowser(TMultiBrowser& pool, int32_t slot) override;
  std::unique_ptr<TSlotLoader> MakeLoader(TMultiBrowser& pool, int32_t slot) override;
  void SetTimerEnabled(bool on) override;
  // The pages the slot's loader fetched last (for the text browsers).
  std::string FetchedPage(int32_t slot, const std::string& url) const;
  QWidget* Panel() const { return panel_; }

 protected:
  QPointer<QWidget> panel_;

 private:
  platform::MessageWindow owner_;
  QTimer timer_;
  TMultiBrowser* pool_ = nullptr;
  std::vector<TWebLoader*> loaders_;
};

// The web tab's pool over a panel: made with the parts (null: text
// browsers), sized from the settings and the machine, the web-tab handlers
// installed, switched off. The pool owns its parts.
std::shared_ptr<TMultiBrowser> MakeWebTabBrowserPool(std::unique_ptr<TBrowserPoolParts> parts, QWidget* panel);

}  // namespace ondo
