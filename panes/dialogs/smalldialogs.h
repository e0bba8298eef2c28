#pragma once
// The small dialogs other windows open: the help-and-about window (one page
// under a banner), the attachments-indexing notice, the notice that closing
// only minimises the program, and the resumption of a parked thread.
// User-interface thread only; each is made per use and shown modally.
#include <QDialog>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;
class QTextBrowser;

namespace ondo {

// The page is shown in a text browser (no script, no network): an address
// of a local file, a file path or a "file:" URL. The caption becomes the
// window's title and the banner title, the caption when the title is empty.
// The banner picture "OPTIONS_BANNER" comes from the graphics module; a
// missing one leaves the banner empty.
class THelpAboutForm : public QDialog {
 public:
  THelpAboutForm(const std::string& caption, const std::string& bannerTitle, const std::string& address,
                 QWidget* parent = nullptr);
  QLabel* BannerImage = nullptr;
  QLabel* BannerTitle = nullptr;
  QLabel* BannerDescription = nullptr;
  QTextBrowser* browser = nullptr;
  QPushButton* OK = nullptr;
};

// "Attachments Indexing": OK for the e-mail indexing options, Yes for the
// list of content extensions, Cancel to return.
class TAttachmentsIndexingDialog : public QDialog {
 public:
  static constexpr int kEmailOptions = QDialog::Accepted;
  static constexpr int kFileExtensions = 2;
  static constexpr int kReturn = QDialog::Rejected;
  explicit TAttachmentsIndexingDialog(QWidget* parent = nullptr);
  QPushButton* EmailButton = nullptr;
  QPushButton* WhitelistButton = nullptr;
  QPushButton* AttachmentsButton = nullptr;
};

// The notice that the program goes on in the background. Its picture
// "ALERTMIN" comes from the graphics module; a missing one gives the error
// box "Error loading resources. Please re-install." and the notice goes on
// without it. OK stores General "ShowMinimizeAlert" = not "Do not show this
// message again".
class TAlertMinForm : public QDialog {
 public:
  explicit TAlertMinForm(QWidget* parent = nullptr);
  void OKButtonClick();
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Image1 = nullptr;
  QCheckBox* NoShowAgainCheck = nullptr;
  QPushButton* OKButton = nullptr;
};

// The main window's WM_RESUME_PARKED_THREAD: runs the pending events. No
// thread is ever parked, so nothing else happens.
void ResumeParkedThread();

}  // namespace ondo
