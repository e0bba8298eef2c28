/*
 * Builds the strip of web buttons and carries commands and reports between it and a browser pool.
 * A click is counted first and then asks pool_ for the pool of that moment, so a tab switch needs
 * no call here. Reports come back through SetUrlText and EnableBackForward, which change only what
 * the strip shows.
 */
#include "mainwindow/webbuttons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "mainwindow/clickcounters.h"
#include "panes/multibrowser.h"

namespace ondo {

namespace {

// The parent given here owns the button. Without a focus policy a click leaves the keyboard where
// it was.
QToolButton* Button(const char* name, const char* caption, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(caption);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

TWebButtonsPanel::TWebButtonsPanel(std::function<TMultiBrowser*()> pool, QWidget* parent)
    : QWidget(parent),
      pool_(std::move(pool)),
      back_(Button("BackButton", "Back", this)),
      forward_(Button("ForwardButton", "Forward", this)),
      refresh_(Button("RefreshButton", "Refresh", this)),
      url_(new QLineEdit(this)) {
  setObjectName("WebButtonsPanel");
  url_->setObjectName("UrlEdit");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(2);
  row->addWidget(back_);
  row->addWidget(forward_);
  row->addWidget(refresh_);
  row->addWidget(url_, 1);
  // There is no history to go through until EnableBackForward reports some.
  back_->setEnabled(false);
  forward_->setEnabled(false);
  connect(back_, &QToolButton::clicked, this, [this] { BackButtonClick(); });
  connect(forward_, &QToolButton::clicked, this, [this] { ForwardButtonClick(); });
  connect(refresh_, &QToolButton::clicked, this, [this] { RefreshButtonClick(); });
  connect(url_, &QLineEdit::returnPressed, this, [this] { UrlEditEnter(); });
  url_->installEventFilter(this);
}

void TWebButtonsPanel::BackButtonClick() {
  CountClick(kClickBack);
  // An empty pool_ must be tested before the call, since calling an empty std::function throws.
  if (TMultiBrowser* pool = pool_ ? pool_() : nullptr) pool->GoBack();
}

void TWebButtonsPanel::ForwardButtonClick() {
  CountClick(kClickForward);
  if (TMultiBrowser* pool = pool_ ? pool_() : nullptr) pool->GoForward();
}

void TWebButtonsPanel::RefreshButtonClick() {
  CountClick(kClickRefresh);
  if (TMultiBrowser* pool = pool_ ? pool_() : nullptr) pool->RefreshCurrent();
}

void TWebButtonsPanel::UrlEditEnter() {
  TMultiBrowser* pool = pool_ ? pool_() : nullptr;
  const QUrl address = QUrl::fromUserInput(url_->text().trimmed());
  if (pool && address.isValid()) pool->NavigateCurrent(address.toString().toStdString());
}

// setText does not emit returnPressed, so showing an address never starts a navigation.
void TWebButtonsPanel::SetUrlText(const std::string& url) { url_->setText(QString::fromStdString(url)); }

void TWebButtonsPanel::EnableBackForward(bool back, bool forward) {
  back_->setEnabled(back);
  forward_->setEnabled(forward);
}

bool TWebButtonsPanel::eventFilter(QObject* watched, QEvent* event) {
  // A click selects the whole address (after the edit has placed its caret).
  if (watched == url_ && event->type() == QEvent::MouseButtonRelease) QTimer::singleShot(0, url_, &QLineEdit::selectAll);
  // The release still goes on to the edit; the zero timer selects once that handling is over.
  return false;
}

}  // namespace ondo
