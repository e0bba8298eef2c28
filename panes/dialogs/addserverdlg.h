#pragma once
// TAddServerDlg: "Add Server" takes another search server's address, adds
// it (its [Servers] entry and server folder) and follows its first check
// (search/tree/treedialogs.h) until "done", which closes the dialog 1000 ms later
// with the OK result, or "error", which removes the half-added server.
// User-interface thread.
#include <QDialog>
#include <QTimer>

#include "search/tree/treedialogs.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace ondo {

class TTreeManager;

class TAddServerDlg : public QDialog {
 public:
  // The saved-searches manager outlives the dialog.
  explicit TAddServerDlg(TTreeManager& savedSearches, QWidget* owner = nullptr);
  ~TAddServerDlg() override;

  // The dialog open now (the server check reports to it); null when none.
  static TAddServerDlg* Current();

  // True for the error state.
  bool SetState(TAddServerState state);
  void CancelAdd();
  TAddServerState State() const { return flow_.State(); }

  QLineEdit* UrlEdit() const { return urlEdit_; }
  QLabel* Feedback() const { return feedback_; }
  QLabel* StatusLabel() const { return status_; }
  QPushButton* AddButton() const { return addButton_; }
  QPushButton* CancelButton() const { return cancelButton_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void ServerURLEditChange();
  void AddServerButtonClick();
  void OnCancelButtonClick();
  void Finish();

  TTreeManager& manager_;
  TAddServerFlow flow_;
  QLineEdit* urlEdit_ = nullptr;
  QLabel* feedback_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* addButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QString feedbackFirstText_;
  QTimer doneTimer_;
};

// Makes the dialog open now the one the server folders' check reports to
// (SetAddServerDialogLink).
void InstallAddServerDialogLink();

}  // namespace ondo
