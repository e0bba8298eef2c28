/*
 * Checks the helpers that read the selection, find frames, move the focus and print in a browser
 * control. They work through the TBrowserControl and THtmlDocument interfaces, so real
 * QTextBrowser widgets serve where text matters and fakes serve where a failure is needed that a
 * real widget does not give on demand. The fakes throw or return null on request, and the helpers
 * have to turn that into an empty, null or unchanged result, or into a message to the user.
 */
#include "core/widgets/browserhelpers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTimer>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cstdlib>
#include <vector>

#include "core/messages.h"
#include "platform/messagebox.h"

using namespace ondo;

namespace {

// Selects the first occurrence of a text in the browser.
void Select(QTextBrowser& browser, const QString& text) {
  QTextCursor cursor = browser.document()->find(text);
  // A fatal assertion leaves just this function, so the caller goes on with the old selection, and
  // its own checks then fail too.
  ASSERT_FALSE(cursor.isNull()) << text.toStdString();
  browser.setTextCursor(cursor);
}

TEST(BrowserHelpersTest, SelectionTextPlainAndWidened) {
  QTextBrowser browser;
  browser.setHtml("<p>one two three four five six seven eight nine</p><p>ten eleven</p>");
  TTextBrowserControl control(&browser);
  struct Case {
    const char* selected;
    const char* plain;
    const char* widened;
  };
  // Widening adds up to three words on each side and stops at the ends of the document. It crosses
  // paragraphs: from "eleven" the three words back are "ten", "nine" and "eight", with a line
  // break between the paragraphs.
  const Case cases[] = {
      {"four", "four", "one two three four five six seven"},
      {"five six", "five six", "two three four five six seven eight nine"},
      {"one", "one", "one two three four"},
      {"eleven", "eleven", "eight nine\nten eleven"},
      {"nine", "nine", "six seven eight nine\nten eleven"},
  };
  for (const Case& c : cases) {
    Select(browser, c.selected);
    EXPECT_EQ(BrowserSelectionText(&control, false), c.plain) << c.selected;
    EXPECT_EQ(BrowserSelectionText(&control, true), c.widened) << c.selected;
  }
  EXPECT_EQ(browser.textCursor().selectedText(), "nine");  // widening reads, the selection stays

  // A new cursor selects nothing. Widening must then give an empty text too, not the words around
  // the cursor.
  browser.setTextCursor(QTextCursor(browser.document()));
  EXPECT_EQ(BrowserSelectionText(&control, false), "");
  EXPECT_EQ(BrowserSelectionText(&control, true), "");
  EXPECT_EQ(DocumentSelectionText(nullptr, true), "");
  EXPECT_EQ(BrowserSelectionText(nullptr, true), "");
}

// A document whose selection range cannot be widened and that has one frame.
class FakeDocument : public THtmlDocument {
 public:
  std::string SelectionText(int widenWords) const override {
    // Fails for widened requests alone, so a caller can still get "picked" by asking again with 0
    // words.
    if (widenWords > 0) throw std::runtime_error("range cannot move");
    return "picked";
  }
  THtmlDocument* Frame(const std::string& name) override {
    // One name throws and unknown names give null, so both ways of not getting a frame can be
    // tried.
    if (name == "broken") throw std::runtime_error("no access");
    return name == "bodyPane" ? &body : nullptr;
  }
  bool HasFocus() const override { return view && view->hasFocus(); }
  // Needs view to be set first, whereas HasFocus also works without it.
  void FocusParentWindow() override { view->setFocus(); }
  QWidget* view = nullptr;

 private:
  struct Body : THtmlDocument {
    std::string SelectionText(int) const override { return {}; }
    THtmlDocument* Frame(const std::string&) override { return nullptr; }
    bool HasFocus() const override { return false; }
    void FocusParentWindow() override {}
  };
  Body body;
};

class FakeControl : public TBrowserControl {
 public:
  // The pointer refers to a member, so the control keeps ownership and must outlive its users.
  THtmlDocument* Document() override { return loaded ? &document : nullptr; }
  QWidget* Widget() const override { return widget; }
  void Print() override {
    // Throws before counting, so printed holds the successful prints.
    if (!loaded) throw TBrowserNotReady("not loaded");
    ++printed;
  }
  FakeDocument document;
  QWidget* widget = nullptr;
  bool loaded = true;
  int printed = 0;
};

TEST(BrowserHelpersTest, WideningFailureGivesPlainSelection) {
  FakeDocument document;
  EXPECT_EQ(DocumentSelectionText(&document, true), "picked");
}

TEST(BrowserHelpersTest, FrameDocumentByName) {
  FakeControl control;
  EXPECT_NE(BrowserFrameDocument(&control, "bodyPane"), nullptr);
  EXPECT_EQ(BrowserFrameDocument(&control, "other"), nullptr);
  // The exception from the frame lookup must not reach the caller; it becomes null like an unknown
  // name.
  EXPECT_EQ(BrowserFrameDocument(&control, "broken"), nullptr);
  control.loaded = false;
  EXPECT_EQ(BrowserFrameDocument(&control, "bodyPane"), nullptr);
  EXPECT_EQ(BrowserFrameDocument(nullptr, "bodyPane"), nullptr);

  QTextBrowser browser;
  browser.setHtml("<p>mail</p>");
  TTextBrowserControl text(&browser);
  EXPECT_EQ(BrowserFrameDocument(&text, "bodyPane"), nullptr);
}

TEST(BrowserHelpersTest, FocusMovesToDocumentOnlyFromInsideTheControl) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* outside = new QLineEdit;
  auto* control = new QWidget;
  auto* frame = new QLineEdit(control);
  auto* view = new QTextEdit(control);
  (new QVBoxLayout(control))->addWidget(frame);
  control->layout()->addWidget(view);
  layout->addWidget(outside);
  layout->addWidget(control);
  window.show();
  // Qt gives the keyboard focus to widgets of the active window, so without this the setFocus
  // calls below would not show in focusWidget.
  QApplication::setActiveWindow(&window);

  FakeControl browser;
  browser.widget = control;
  browser.document.view = view;
  struct Case {
    QWidget* focused;
    bool loaded;
    QWidget* after;
  };
  // The focus moves in the first case alone: it is inside the control and a document is loaded. It
  // stays where it is without a document, when it lies outside the control, and when the document
  // has it already.
  const Case cases[] = {{frame, true, view}, {frame, false, frame}, {outside, true, outside}, {view, true, view}};
  for (const Case& c : cases) {
    c.focused->setFocus();
    // Makes sure the case starts from the intended widget; otherwise the last check could pass by
    // accident.
    ASSERT_EQ(QApplication::focusWidget(), c.focused);
    browser.loaded = c.loaded;
    FocusBrowserDocument(&browser);
    EXPECT_EQ(QApplication::focusWidget(), c.after);
  }
}

TEST(BrowserHelpersTest, PrintingNotReadyTellsTheUser) {
  setenv("ONDO_HEADLESS", "0", 1);
  std::vector<std::string> shown;
  // Replaces the box by a function that records the text and answers OK at once, as nobody is
  // there to click. The earlier display is kept and put back at the end.
  const platform::MessageBoxDisplay before = platform::SetMessageBoxDisplay(
      [&shown](const platform::MessageBoxRequest& request) {
        shown.push_back(request.text);
        return platform::MessageBoxReply{platform::IDOK, false};
      });
  FakeControl ready;
  PrintBrowserDocument(&ready);
  EXPECT_EQ(ready.printed, 1);
  EXPECT_TRUE(shown.empty());

  QTextBrowser empty;
  // A browser that was given no content counts as not loaded, so printing leads to the message.
  TTextBrowserControl notLoaded(&empty);
  PrintBrowserDocument(&notLoaded);
  EXPECT_EQ(shown, std::vector<std::string>{kNotReadyToPrintText});

  platform::SetMessageBoxDisplay(before);
  setenv("ONDO_HEADLESS", "1", 1);
}

TEST(BrowserHelpersTest, PrintShowsTheTrackedPrintDialogExceptInServerMode) {
  ResetMessageState();
  QTextBrowser browser;
  browser.setHtml("<p>to paper</p>");
  TTextBrowserControl control(&browser);
  bool dialogShown = false;
  // The print call blocks until its dialog closes, so the checks are queued beforehand and run
  // inside the dialog's own event loop. Rejecting the dialog there lets the print call return.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), &browser);
    EXPECT_EQ(ModalDepth(), 1);
    dialogShown = true;
    dialog->reject();
  });
  PrintBrowserDocument(&control);
  EXPECT_TRUE(dialogShown);
  EXPECT_EQ(ModalDepth(), 0);

  MessageContext serverMode;
  serverMode.serverModeSetting = [] { return true; };
  SetMessageContext(serverMode);
  dialogShown = false;
  // Without a dialog this runs in processEvents below and finds no modal widget. If a dialog did
  // appear, the timer would fire in its loop and close it, so the test would fail and not hang.
  QTimer::singleShot(0, [&] {
    dialogShown = QApplication::activeModalWidget() != nullptr;
    if (dialogShown) QApplication::activeModalWidget()->close();
  });
  PrintBrowserDocument(&control);  // answers at once, nothing to wait for
  QApplication::processEvents();
  EXPECT_FALSE(dialogShown);
  ResetMessageState();
}

}  // namespace
