#pragma once
// The main window's status bar: white, Tahoma 11 pixels, three panels of
// 150, 150 and 50 pixels (the result count, a web result's title, the status
// text with its link), the scanning progress bar after them.
//
// The third panel draws its text centred (less the progress bar's width, at
// least 5 pixels in): the plain part in black, the link in blue, underlined
// (black while pressed). A press and a release inside the link open the
// options at the link's page (mainwindow/window/statustext.h) through the handler;
// over the link the cursor is a hand and the hint tells why. User-interface
// thread.
#include <QRect>
#include <QStatusBar>
#include <QWidget>
#include <functional>
#include <string>

class QLabel;

namespace ondo {

// The options dialog opened at a start page (the options dialog's opener
// sets it; until then a page asked for is only remembered).
void SetShowOptions(std::function<void(int page)> show);
void ShowOptions(int page);
int LastOptionsPageAsked();  // 0: none

class TStatusLinkPanel : public QWidget {
 public:
  explicit TStatusLinkPanel(QWidget* parent = nullptr);
  void SetText(const std::string& text);
  const std::string& Text() const { return text_; }
  // The options opener (the page code); empty: the click does nothing.
  void SetOpenOptions(std::function<void(int page)> open) { openOptions_ = std::move(open); }
  // The width of the scanning progress bar the text is centred without.
  void SetProgressWidth(int width) { progressWidth_ = width; }
  QRect LinkRect() const { return linkRect_; }
  bool LinkPressed() const { return !notPressed_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  bool InLink(const QPoint& point) const;

  std::string text_;
  std::function<void(int)> openOptions_;
  int progressWidth_ = 0;
  QRect linkRect_;
  char code_ = 0;
  bool notPressed_ = true;
};

// Fills `bar` with the three panels (object names "StatusPanel0" to
// "StatusPanel2").
class TMainStatusBar {
 public:
  explicit TMainStatusBar(QStatusBar* bar);
  void SetPanelText(int panel, const std::string& text);
  std::string PanelText(int panel) const;
  TStatusLinkPanel* LinkPanel() const { return link_; }

 private:
  QLabel* count_ = nullptr;
  QLabel* title_ = nullptr;
  TStatusLinkPanel* link_ = nullptr;
};

}  // namespace ondo
