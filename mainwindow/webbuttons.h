#pragma once
// The web tab's preview buttons ("WebButtonsPanel"), a strip above the web
// tab's pages: Back, Forward and Refresh act on the current tab's browser
// pool (its current page's browser) and count their clicks ("Back Button",
// "Forward Button", "Refresh Button" of the usage log); the URL box
// ("UrlEdit") shows the current page's address, Enter navigates the pool's
// current page to its text, a click selects the text. The panel holds no
// pool: `pool` gives the current tab's at each use (null: the buttons do
// nothing). Shown only on the web tab (the window's tab switch).
// User-interface thread.
#include <QWidget>
#include <functional>
#include <string>

class QLineEdit;
class QToolButton;

namespace ondo {

class TMultiBrowser;

class TWebButtonsPanel : public QWidget {
 public:
  TWebButtonsPanel(std::function<TMultiBrowser*()> pool, QWidget* parent);

  void BackButtonClick();
  void ForwardButtonClick();
  void RefreshButtonClick();
  // Enter in the URL box: the current page goes to the box's address (a
  // text without a scheme is read as the user would type it).
  void UrlEditEnter();
  // The pool's reports for its current page.
  void SetUrlText(const std::string& url);
  void EnableBackForward(bool back, bool forward);

  QToolButton* BackButton() const { return back_; }
  QToolButton* ForwardButton() const { return forward_; }
  QToolButton* RefreshButton() const { return refresh_; }
  QLineEdit* UrlEdit() const { return url_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<TMultiBrowser*()> pool_;
  QToolButton* back_;
  QToolButton* forward_;
  QToolButton* refresh_;
  QLineEdit* url_;
};

}  // namespace ondo
