// The "Add Server" dialog of the saved-searches tree.
#include "panes/dialogs/addserverdlg.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "search/tree/searchnodevalues.h"
#include "search/client/serverfolders.h"
#include "search/tree/treeinteraction.h"
#include "search/tree/treemanager.h"
#include "search/tree/treemanagertexts.h"

namespace ondo {

namespace {

constexpr int kDonePauseMs = 1000;

TAddServerDlg*& CurrentSlot() {
  static TAddServerDlg* current = nullptr;
  return current;
}

QString Text(const char* id, const char* english) { return QString::fromStdString(TreeText(id, english)); }

}  // namespace

TAddServerDlg::TAddServerDlg(TTreeManager& savedSearches, QWidget* owner)
    : QDialog(owner), manager_(savedSearches), flow_(savedSearches) {
  setWindowTitle(Text("ADD_SERVER", "Add Server"));
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(Text("SERVER_URL", "Server URL:")), 0, 0);
  urlEdit_ = new QLineEdit;
  layout->addWidget(urlEdit_, 0, 1);
  layout->addWidget(new QLabel("http://searchserver/Ondo"), 1, 1);
  layout->addWidget(new QLabel("https://searchserver:443/Ondo"), 2, 1);
  layout->addWidget(new QLabel(Text("SERVER_TO_ADD", "Server to add:")), 3, 0);
  feedback_ = new QLabel(Text("ENTER_URL", "(Enter URL above)"));
  feedbackFirstText_ = feedback_->text();
  layout->addWidget(feedback_, 3, 1);
  status_ = new QLabel;
  status_->setAlignment(Qt::AlignCenter);
  layout->addWidget(status_, 4, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  addButton_ = new QPushButton(Text("ADD_SERVER", "Add Server"));
  addButton_->setDefault(true);
  cancelButton_ = new QPushButton(Text("CANCEL", "Cancel"));
  buttons->addStretch();
  buttons->addWidget(addButton_);
  buttons->addWidget(cancelButton_);
  layout->addLayout(buttons, 5, 0, 1, 2);
  connect(urlEdit_, &QLineEdit::textChanged, this, [this] { ServerURLEditChange(); });
  connect(addButton_, &QPushButton::clicked, this, [this] { AddServerButtonClick(); });
  connect(cancelButton_, &QPushButton::clicked, this, [this] { OnCancelButtonClick(); });
  doneTimer_.setSingleShot(true);
  connect(&doneTimer_, &QTimer::timeout, this, [this] { Finish(); });
  CurrentSlot() = this;
  ServerURLEditChange();
}

TAddServerDlg::~TAddServerDlg() {
  flow_.CancelAdd();
  if (CurrentSlot() == this) CurrentSlot() = nullptr;
}

TAddServerDlg* TAddServerDlg::Current() { return CurrentSlot(); }

void InstallAddServerDialogLink() {
  // The dialog open now follows the server folders' first check.
  class TOpenAddServerDialog : public TAddServerDialogLink {
   public:
    bool IsOpen() override { return TAddServerDlg::Current() != nullptr; }
    bool SetState(TAddServerState state) override {
      TAddServerDlg* dialog = TAddServerDlg::Current();
      return dialog && dialog->SetState(state);
    }
  };
  static TOpenAddServerDialog link;
  SetAddServerDialogLink(&link);
}

void TAddServerDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  urlEdit_->clear();
  ServerURLEditChange();
}

void TAddServerDlg::ServerURLEditChange() {
  if (!urlEdit_->isEnabled()) return;
  flow_.SetText(urlEdit_->text().toStdString());
  status_->clear();
  const TServerAddress& address = flow_.Address();
  if (flow_.TextEmpty()) {
    feedback_->setText(feedbackFirstText_);
  } else if (address.valid) {
    feedback_->setText(QString::fromStdString(address.url));
  } else {
    feedback_->setText(Text("URL_NOT_VALID", "(URL not valid)"));
  }
  addButton_->setEnabled(address.valid);
}

void TAddServerDlg::AddServerButtonClick() {
  if (!flow_.Address().valid) return;
  addButton_->setEnabled(false);
  urlEdit_->setEnabled(false);
  if (!flow_.Add() && flow_.State() != TAddServerState::Error) {
    addButton_->setEnabled(true);
    urlEdit_->setEnabled(true);
    return;
  }
  // The check may already have reported while it started.
  SetState(flow_.State() == TAddServerState::Idle ? TAddServerState::Connecting : flow_.State());
}

bool TAddServerDlg::SetState(TAddServerState state) {
  const bool error = flow_.SetState(state);
  status_->setText(QString::fromStdString(AddServerStatusText(state)));
  const bool busy = state == TAddServerState::Connecting || state == TAddServerState::Downloading;
  if (state != TAddServerState::Done) {
    addButton_->setEnabled(!busy && flow_.Address().valid);
    urlEdit_->setEnabled(!busy);
  }
  if (state == TAddServerState::Done) {
    repaint();
    doneTimer_.start(kDonePauseMs);
  }
  return error;
}

void TAddServerDlg::Finish() {
  TreeWindowLink().ShowSearchesPane();
  TTreeNode* folder = flow_.AddedFolder();
  TTreeNode* first = folder ? folder->FirstChild() : nullptr;
  if (IsSearchNode(first)) {
    ++manager_.noServerCheckCount;
    manager_.Tree().Expand(folder);
    --manager_.noServerCheckCount;
    manager_.SetSingleSelection(first);
  }
  accept();
}

void TAddServerDlg::CancelAdd() {
  flow_.CancelAdd();
  urlEdit_->setEnabled(true);
  addButton_->setEnabled(flow_.Address().valid);
}

void TAddServerDlg::OnCancelButtonClick() {
  const TAddServerState state = flow_.State();
  if (state == TAddServerState::Connecting || state == TAddServerState::Downloading) {
    CancelAdd();
    status_->clear();
    return;
  }
  QDialog::reject();
}

void TAddServerDlg::reject() {
  // Escape: as the Cancel button.
  OnCancelButtonClick();
}

void TAddServerDlg::closeEvent(QCloseEvent* event) {
  flow_.CancelAdd();
  QDialog::closeEvent(event);
}

}  // namespace ondo
