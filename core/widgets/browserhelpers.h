#pragma once
// Helpers over the previews' browser controls: the selected text, a named
// frame's document, focus and printing. They work on two small interfaces so
// that any preview widget can take part; TTextBrowserControl is the one over
// a QTextBrowser.
#include <stdexcept>
#include <string>

class QTextBrowser;
class QWidget;

namespace ondo {

// A document shown in a browser control.
class THtmlDocument {
 public:
  virtual ~THtmlDocument() = default;
  // The text of the current selection, read over a range moved out by the
  // given number of words at each end (the selection itself stays); empty
  // when nothing is selected. May throw when the range cannot be moved.
  virtual std::string SelectionText(int widenWords) const = 0;
  // The document of the frame with that name; nullptr when there is none.
  virtual THtmlDocument* Frame(const std::string& name) = 0;
  // Whether the window the document is shown in has the keyboard focus.
  virtual bool HasFocus() const = 0;
  // Gives the keyboard focus to the window the document is shown in.
  virtual void FocusParentWindow() = 0;
};

// Thrown by a browser control that cannot print yet.
class TBrowserNotReady : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A browser control of a preview.
class TBrowserControl {
 public:
  virtual ~TBrowserControl() = default;
  // The document being shown; nullptr while none is loaded.
  virtual THtmlDocument* Document() = 0;
  // The widget of the control (the focus test asks whether it holds the focus).
  virtual QWidget* Widget() const = 0;
  // Prints the document after the print dialog; throws TBrowserNotReady when
  // there is nothing to print.
  virtual void Print() = 0;
};

// The text of the document's selection; with widen, read three words wider at
// each end (when that fails, the plain selection). Empty when nothing is
// selected or there is no document.
std::string DocumentSelectionText(const THtmlDocument* document, bool widen);
std::string BrowserSelectionText(TBrowserControl* browser, bool widen);

// The document of the named frame of the browser's document; nullptr when
// there is none or anything fails.
THtmlDocument* BrowserFrameDocument(TBrowserControl* browser, const std::string& frameName);

// When the keyboard focus is inside the browser control but not on its
// document's window, and a document is loaded, gives the document the focus.
void FocusBrowserDocument(TBrowserControl* browser);

// Prints the browser's document with the print dialog; when the control is
// not ready, tells the user so in a message dialog.
void PrintBrowserDocument(TBrowserControl* browser);

inline constexpr const char* kNotReadyToPrintText = "IE is not ready to print yet.";

// A browser control over a QTextBrowser: the whole text is one document
// without frames; a document is loaded when the browser shows any text.
class TTextBrowserControl : public TBrowserControl, public THtmlDocument {
 public:
  explicit TTextBrowserControl(QTextBrowser* browser) : browser_(browser) {}
  THtmlDocument* Document() override;
  QWidget* Widget() const override;
  void Print() override;
  std::string SelectionText(int widenWords) const override;
  THtmlDocument* Frame(const std::string& name) override;
  bool HasFocus() const override;
  void FocusParentWindow() override;

 private:
  QTextBrowser* browser_;
};

}  // namespace ondo
