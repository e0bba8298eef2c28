#pragma once
// "Error Viewing File": offered when a picture's decoder failed on a file;
// sends the file and the program's log to the bug-report mailbox (General
// "BugReportAddress") through the user's mail program.
#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;

namespace ondo {

class TSendFileDialog : public QDialog {
 public:
  // How the files go out: the files, the subject and the recipient. Default:
  // SendFilesByMail to the default mail client.
  using TSender = std::function<bool(const std::vector<std::string>& files, const std::string& subject,
                                     const std::string& recipient)>;

  explicit TSendFileDialog(QWidget* parent = nullptr, TSender sender = {});

  // Shows the dialog for `file` (through the tracked modal routine); when the
  // user sends, the file goes with "crash.log" of the data folder, else
  // "usage.log", when there. True when the files were handed over.
  bool Execute(const std::string& file);
  // The files Execute would send for `file`.
  static std::vector<std::string> FilesToSend(const std::string& file);
  static std::string Recipient();

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QPushButton* SendButton = nullptr;
  QPushButton* DontSendButton = nullptr;

 private:
  TSender sender_;
};

}  // namespace ondo
