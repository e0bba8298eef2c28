#pragma once
// The prompt for a search server's user name and password, asked when the
// server (its authentication proxy) answers 401. Shown through the
// modal-form routine; headless it is cancelled without showing. The
// password edit never echoes; nothing typed is kept by the form once it
// closes. User-interface thread.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace ondo {

class TServerCredentialsForm : public QDialog {
 public:
  explicit TServerCredentialsForm(const QString& server, QWidget* owner = nullptr);

  QLineEdit* UserEdit = nullptr;
  QLineEdit* PasswordEdit = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;
};

// Installs the form as the server-search client's credentials prompt.
void InstallServerCredentialsPrompt();

}  // namespace ondo
