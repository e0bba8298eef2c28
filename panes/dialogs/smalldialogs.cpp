#include "panes/dialogs/smalldialogs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "core/messages.h"
#include "core/settings/adminini.h"
#include "core/text/translations.h"
#include "core/text/versiontexts.h"
#include "panes/graphicspicture.h"
#include "platform/messagebox.h"

namespace ondo {

namespace {

const QColor kBannerTextColour(92, 92, 92);

QLabel* WrappedLabel(const std::string& text, QWidget* parent) {
  auto* label = new QLabel(QString::fromStdString(text), parent);
  label->setWordWrap(true);
  return label;
}

}  // namespace

THelpAboutForm::THelpAboutForm(const std::string& caption, const std::string& bannerTitle,
                               const std::string& address, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(QString::fromStdString(caption));
  auto* banner = new QWidget(this);
  banner->setFixedHeight(52);
  BannerImage = new QLabel(banner);
  BannerImage->setScaledContents(true);
  BannerImage->setGeometry(0, 0, 538, 52);
  const QPixmap picture = GraphicsPicture("OPTIONS_BANNER");
  if (!picture.isNull()) BannerImage->setPixmap(picture);
  BannerTitle = new QLabel(QString::fromStdString(bannerTitle.empty() ? caption : bannerTitle), banner);
  QFont titleFont = BannerTitle->font();
  titleFont.setPixelSize(19);
  titleFont.setBold(true);
  titleFont.setItalic(true);
  BannerTitle->setFont(titleFont);
  BannerTitle->setStyleSheet(QString("color: %1").arg(kBannerTextColour.name()));
  BannerTitle->move(12, 6);
  BannerDescription = new QLabel(banner);
  QFont descriptionFont = BannerDescription->font();
  descriptionFont.setPixelSize(11);
  BannerDescription->setFont(descriptionFont);
  BannerDescription->move(12, 32);

  browser = new QTextBrowser(this);
  browser->setOpenLinks(false);
  const QString where = QString::fromStdString(address);
  const QUrl url = where.startsWith('/') ? QUrl::fromLocalFile(where) : QUrl(where);
  if (url.isLocalFile()) browser->setSource(url);
  OK = new QPushButton("OK", this);
  connect(OK, &QPushButton::clicked, this, &QDialog::accept);
  auto* footer = new QHBoxLayout;
  footer->addStretch(1);
  footer->addWidget(OK);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 8);
  layout->addWidget(banner);
  layout->addWidget(browser, 1);
  layout->addLayout(footer);
  resize(538, 458);
}

TAttachmentsIndexingDialog::TAttachmentsIndexingDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Attachments Indexing");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(WrappedLabel(
      "Attachments indexing occurs at the same time as Email indexing.  When your Email indexing occurs, or which "
      "folders and email stores are indexed, visit the Email Search tab of Options.",
      this));
  layout->addWidget(WrappedLabel(
      "An attachment's content is indexed if the attachment's extension is listed in the same list of extensions "
      "used by the Files tab to control content indexing.  To specify additional file extensions, visit the Files "
      "Search tab of Options.",
      this));
  EmailButton = new QPushButton("Edit Email Indexing Options", this);
  WhitelistButton = new QPushButton("Specify File Extensions for Content Indexing", this);
  AttachmentsButton = new QPushButton("Return to Attachments", this);
  connect(EmailButton, &QPushButton::clicked, this, [this] { done(kEmailOptions); });
  connect(WhitelistButton, &QPushButton::clicked, this, [this] { done(kFileExtensions); });
  connect(AttachmentsButton, &QPushButton::clicked, this, [this] { done(kReturn); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(EmailButton);
  buttons->addWidget(WhitelistButton);
  buttons->addWidget(AttachmentsButton);
  layout->addLayout(buttons);
  resize(535, 139);
}

TAlertMinForm::TAlertMinForm(QWidget* parent) : QDialog(parent) {
  Image1 = new QLabel(this);
  const QPixmap picture = GraphicsPicture("ALERTMIN");
  if (picture.isNull())
    ShowMessageBox(0, Translate("ONDOGRAPHICS_MISSING"), Translate("IDS_333"), platform::MB_OK, 0);
  else
    Image1->setPixmap(picture);
  setWindowTitle(QString::fromStdString(ReplaceProductWord("Ondo")));
  Label1 = WrappedLabel(ReplaceProductWord("Although you have closed Ondo it will continue to run in the background, "
                                           "keeping your index up to date."),
                        this);
  Label2 = WrappedLabel(
      ReplaceProductWord("To use Ondo again, simply click on the icon in the taskbar (near the clock).  To close Ondo "
                         "and stop indexing, go to the File menu and select the \"Exit\" option, or right-click on "
                         "the Ondo icon in the taskbar and select \"Exit (stop indexing)\"."),
      this);
  NoShowAgainCheck = new QCheckBox("Do not show this message again", this);
  OKButton = new QPushButton("OK", this);
  connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(Image1, 0, Qt::AlignHCenter);
  layout->addWidget(Label2);
  layout->addWidget(NoShowAgainCheck);
  layout->addWidget(OKButton, 0, Qt::AlignHCenter);
  setFixedWidth(297);
}

void TAlertMinForm::OKButtonClick() {
  if (TAdminIni* ini = StateIni()) ini->AdminWriteBool("General", "ShowMinimizeAlert", !NoShowAgainCheck->isChecked(), false);
  accept();
}

void ResumeParkedThread() { QCoreApplication::processEvents(); }

}  // namespace ondo
