#pragma once
// The privacy warning shown when the search server starts listening
// ("Privacy Warning!", 442 x 217, centred on the screen). OK stores
// General/ShowServerWarning := not "Don't show this warning again" and
// closes with the OK result. User-interface thread.
#include <QDialog>

class QCheckBox;
class QPushButton;

namespace ondo {

class TServerWarningForm : public QDialog {
 public:
  explicit TServerWarningForm(QWidget* owner = nullptr);
  void OkayButtonClick();

  QCheckBox* DontShowAgainCheck = nullptr;
  QPushButton* OkayButton = nullptr;
};

// Installs the form as the one MaybeShowServerWarning shows.
void InstallServerWarningForm();

}  // namespace ondo
