#pragma once
// The web tab's preview buttons: "WebButtonsPanel" right above the page
// in the preview, shown by the web tab's switch, with Back, Forward,
// Refresh and Print for the page the tab's browser pool shows and the URL box
// ("UrlEdit": Enter goes to its address, a click selects its text). Back,
// Forward and Refresh are counted as clicks ("Back Button", "Forward
// Button", "Refresh Button"). The e-mail browser's history tells Back and
// Forward whether they can act (CommandStateChange: command 1 Forward, 2
// Back).
//
// User-interface thread; owned by (a child of) its main window.
#include <QObject>
#include <QPointer>

class QLineEdit;
class QToolButton;
class QWidget;

namespace ondo {

class TMainForm;
class TMultiBrowser;

class TWebButtons : public QObject {
 public:
  explicit TWebButtons(TMainForm& form);
  // The panel (hidden until the web tab shows it); null without a preview.
  QWidget* Panel() const { return panel_; }
  QLineEdit* UrlEdit() const { return url_; }

  void BackButtonClick();
  void ForwardButtonClick();
  void RefreshButtonClick();
  void WebpagePrintButtonClick();
  // Enter in the URL box.
  void UrlEditKeyPress();
  void UrlEditClick();
  void CommandStateChange(int command, bool enable);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TMultiBrowser* Pool() const;

  TMainForm& form_;
  QPointer<QWidget> panel_;
  QToolButton* back_ = nullptr;
  QToolButton* forward_ = nullptr;
  QLineEdit* url_ = nullptr;
};

}  // namespace ondo
