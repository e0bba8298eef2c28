#include "core/widgets/browserhelpers.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include "core/messages.h"
#include "core/widgets/messagewidgets.h"

namespace ondo {

std::string DocumentSelectionText(const THtmlDocument* document, bool widen) {
  if (!document) return {};
  constexpr int kWidenWords = 3;
  if (widen) {
    try {
      return document->SelectionText(kWidenWords);
    } catch (const std::exception&) {
      // Read the plain selection instead.
    }
  }
  return document->SelectionText(0);
}

std::string BrowserSelectionText(TBrowserControl* browser, bool widen) {
  return browser ? DocumentSelectionText(browser->Document(), widen) : std::string();
}

THtmlDocument* BrowserFrameDocument(TBrowserControl* browser, const std::string& frameName) {
  if (!browser) return nullptr;
  try {
    THtmlDocument* document = browser->Document();
    return document ? document->Frame(frameName) : nullptr;
  } catch (const std::exception&) {
    return nullptr;
  }
}

void FocusBrowserDocument(TBrowserControl* browser) {
  if (!browser || !browser->Widget() || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  QWidget* focused = QApplication::focusWidget();
  QWidget* control = browser->Widget();
  if (!focused || (focused != control && !control->isAncestorOf(focused))) return;
  THtmlDocument* document = browser->Document();
  if (document && !document->HasFocus()) document->FocusParentWindow();
}

void PrintBrowserDocument(TBrowserControl* browser) {
  if (!browser) return;
  try {
    browser->Print();
  } catch (const TBrowserNotReady&) {
    ShowMessageDialog(kNotReadyToPrintText, TMsgDlgType::Custom, mbOK, 0, mrOk);
  }
}

THtmlDocument* TTextBrowserControl::Document() {
  return browser_ && !browser_->document()->isEmpty() ? this : nullptr;
}

QWidget* TTextBrowserControl::Widget() const { return browser_; }

void TTextBrowserControl::Print() {
  if (!Document()) throw TBrowserNotReady("no document loaded");
  QPrinter printer;
  QPrintDialog dialog(&printer, browser_);
  TDialogForm form(&dialog);
  if (ShowModalTracked(form, mrCancel) == QDialog::Accepted) browser_->document()->print(&printer);
}

std::string TTextBrowserControl::SelectionText(int widenWords) const {
  if (!browser_) return {};
  const QTextCursor selection = browser_->textCursor();
  if (!selection.hasSelection()) return {};
  QTextCursor range(browser_->document());
  range.setPosition(selection.selectionStart());
  // A paragraph end is a stop of the word moves but no word: step over it.
  for (int word = 0; word < widenWords; ++word) {
    if (!range.movePosition(QTextCursor::PreviousWord)) break;
    if (range.atBlockEnd() && !range.atBlockStart()) range.movePosition(QTextCursor::PreviousWord);
  }
  const int start = range.position();
  range.setPosition(selection.selectionEnd());
  for (int word = 0; word < widenWords; ++word) {
    if (!range.movePosition(QTextCursor::NextWord)) break;
    range.movePosition(QTextCursor::EndOfWord);
  }
  range.setPosition(start, QTextCursor::KeepAnchor);
  QString text = range.selectedText();
  text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
  return text.toStdString();
}

THtmlDocument* TTextBrowserControl::Frame(const std::string&) { return nullptr; }

bool TTextBrowserControl::HasFocus() const { return browser_ && browser_->hasFocus(); }

void TTextBrowserControl::FocusParentWindow() {
  if (browser_) browser_->setFocus(Qt::OtherFocusReason);
}

}  // namespace ondo
