#pragma once
// The preview's keyboard rule: while the preview may not hold the keyboard
// (TMainForm::PreviewFocus off: the keyboard is in the result list or the
// search box), a widget inside ViewPanePanel that takes the focus by the
// program's doing (Qt::OtherFocusReason: a viewer control made or shown
// there, a page that focuses itself) gives it back to the widget that had
// it. The user's moves (a click, Tab, a shortcut) are never refused, and
// after a click into the preview the focus stays where it goes.
// User-interface thread.
#include <QObject>
#include <QPointer>

class QWidget;

namespace ondo {

class TMainForm;

class TPreviewFocusGuard : public QObject {
 public:
  explicit TPreviewFocusGuard(TMainForm& form);
  ~TPreviewFocusGuard() override;
  // Whether the widget may take the focus now (the rule above).
  bool MayTakeFocus(QWidget* widget, Qt::FocusReason reason) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TMainForm& form_;
  QPointer<QWidget> outside_;  // the last focus outside the preview
};

}  // namespace ondo
