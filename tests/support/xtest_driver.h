#pragma once
// Input and pictures of a real X display for the tests, through XTest: the
// pointer moved, clicked and dragged, keys pressed and text typed as a
// person would, top-level windows found by their title, and the root
// window grabbed to a PNG file. Used from the tests themselves and from the
// xtest_driver helper program (tests/helpers/xtest_driver.cpp) that drives
// another process's windows. The display is $DISPLAY; every call does
// nothing (false) when it cannot be opened or lacks the XTest extension.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <functional>
#include <optional>
#include <string>

namespace ondo::test {

class XTestDriver {
 public:
  XTestDriver();
  ~XTestDriver();
  XTestDriver(const XTestDriver&) = delete;
  XTestDriver& operator=(const XTestDriver&) = delete;

  bool Ok() const { return display_ != nullptr; }

  // Root-window co-ordinates. Each call flushes its events.
  bool MoveTo(QPoint at);
  bool Press(int button, bool down);
  bool Click(QPoint at, int button = 1);
  bool DoubleClick(QPoint at);
  // A key by its X keysym name ("Return", "Down", "a", "F5"), with "ctrl+",
  // "shift+" and "alt+" in front for held modifiers ("ctrl+shift+Home").
  bool Key(const std::string& combination);
  // Types printable ASCII text (Shift where the character needs it).
  bool Type(const std::string& text);

  // The top-level window (a child of the root) whose WM_NAME is `title`
  // and that is mapped; its rectangle on the root.
  // `title`, or with `orTitledAfter` also a title that begins with `title`
  // followed by " - " (the main window names the search on screen).
  std::optional<QRect> FindWindow(const std::string& title, bool orTitledAfter = false);

  // The WM_NAME of the top-level window that holds the keyboard focus; none
  // while the focus follows the pointer (no window was given it) or the
  // window has no name.
  std::optional<std::string> FocusedTitle();

  QImage GrabRoot();
  bool GrabRootToPng(const std::string& path);

 private:
  bool KeyCodeOf(const std::string& name, unsigned& code);
  void* display_ = nullptr;  // Display*
};

// A drag with the real pointer: a thread of its own presses the first
// button on `from` (root co-ordinates), moves to `to` in steps and waits
// until `look` (called on the test's thread while the drag runs) returns
// true before it lets go. False when the display did not take the events or
// `look` never agreed.
bool XTestDrag(QPoint from, QPoint to, const std::function<bool()>& look);

}  // namespace ondo::test
