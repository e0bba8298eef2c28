/*
 * Builds the button row inside the preview and forwards its actions to the browser pool of
 * whichever tab is current at that moment. No handler keeps a pool: each one asks for it and does
 * nothing when the tab has none. The enabled state of Back and Forward comes from outside, through
 * CommandStateChange.
 */
#include "mainwindow/preview/webbuttons.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLineEdit>
#include <QToolButton>

#include "core/widgets/browserhelpers.h"
#include "mainwindow/window/clickcounters.h"
#include "mainwindow/window/mainform.h"
#include "panes/preview/browserpoolparts.h"
#include "panes/preview/multibrowser.h"
#include "store/tabs/tabtable.h"

namespace ondo {

TWebButtons::TWebButtons(TMainForm& form) : QObject(&form), form_(form) {
  setObjectName("WebButtons");
  QWidget* view = form_.ViewPanePanel();
  // Without a preview the constructor ends here and the panel, the URL box and both history
  // buttons stay null, which is why CommandStateChange tests the buttons first.
  if (!view) return;
  panel_ = new QWidget(view);
  panel_->setObjectName("WebButtonsPanel");
  auto* row = new QHBoxLayout(panel_);
  row->setContentsMargins(2, 2, 2, 2);
  // The helper ties a button to a member function and returns it; only Back and Forward are kept,
  // since they alone are enabled and disabled later.
  const auto button = [this, row](const char* name, const char* caption, void (TWebButtons::*click)()) {
    auto* made = new QToolButton(panel_);
    made->setObjectName(name);
    made->setText(caption);
    connect(made, &QToolButton::clicked, this, [this, click] { (this->*click)(); });
    row->addWidget(made);
    return made;
  };
  back_ = button("BackButton", "Back", &TWebButtons::BackButtonClick);
  forward_ = button("ForwardButton", "Forward", &TWebButtons::ForwardButtonClick);
  button("RefreshButton", "Refresh", &TWebButtons::RefreshButtonClick);
  button("WebpagePrintButton", "Print", &TWebButtons::WebpagePrintButtonClick);
  url_ = new QLineEdit(panel_);
  url_->setObjectName("UrlEdit");
  url_->installEventFilter(this);
  connect(url_, &QLineEdit::returnPressed, this, [this] { UrlEditKeyPress(); });
  row->addWidget(url_, 1);
  panel_->hide();
  // One row, right above the page (below the preview's toolbar dock).
  panel_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  if (auto* box = qobject_cast<QBoxLayout*>(view->layout())) {
    // Inserting at the browser's index pushes the browser down: with the browser at 1, the panel
    // takes 1 and the browser moves to 2. No browser, or one outside this layout, gives -1 and the
    // panel goes to the top.
    const int browserAt = form_.EmailBrowser() ? box->indexOf(form_.EmailBrowser()) : -1;
    box->insertWidget(browserAt < 0 ? 0 : browserAt, panel_);
  }
}

TMultiBrowser* TWebButtons::Pool() const {
  // The returned pointer is borrowed from the tab, so use it at once and don't keep it over a tab
  // switch.
  const TabInfoPtr tab = CurrentTabInfo(form_.InterfaceIndex());
  return tab ? tab->Browser.get() : nullptr;
}

void TWebButtons::BackButtonClick() {
  // The click is counted before the pool is looked up, so it counts even when there is no page to
  // move.
  CountClick(kClickBack);
  if (TMultiBrowser* pool = Pool()) pool->GoBack();
}

void TWebButtons::ForwardButtonClick() {
  CountClick(kClickForward);
  if (TMultiBrowser* pool = Pool()) pool->GoForward();
}

void TWebButtons::RefreshButtonClick() {
  CountClick(kClickRefresh);
  if (TMultiBrowser* pool = Pool()) pool->RefreshCurrent();
}

void TWebButtons::WebpagePrintButtonClick() {
  TMultiBrowser* pool = Pool();
  // Each step down from the pool to the page's widget may yield null; printing happens only when
  // the innermost widget is a browser control.
  auto* slot = pool ? dynamic_cast<TFramedSlotBrowser*>(pool->CurrentBrowser()) : nullptr;
  QWidget* browser = slot && slot->Frame() ? slot->Frame()->BrowserWidget() : nullptr;
  if (auto* control = dynamic_cast<TBrowserControl*>(browser)) PrintBrowserDocument(control);
}

void TWebButtons::UrlEditKeyPress() {
  const std::string address = url_->text().trimmed().toStdString();
  if (TMultiBrowser* pool = Pool(); pool && !address.empty()) pool->NavigateCurrent(address);
}

void TWebButtons::UrlEditClick() { url_->selectAll(); }

void TWebButtons::CommandStateChange(int command, bool enable) {
  if (command == 1 && forward_) forward_->setEnabled(enable);
  if (command == 2 && back_) back_->setEnabled(enable);
}

bool TWebButtons::eventFilter(QObject* watched, QEvent* event) {
  // After the click has placed the cursor: the whole address selected.
  if (watched == url_ && event->type() == QEvent::MouseButtonRelease) UrlEditClick();
  return false;
}

}  // namespace ondo
