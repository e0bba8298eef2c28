#include "install/widgets/upgradeform.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/messages.h"
#include "install/installflow.h"
#include "install/widgets/installformhelpers.h"

namespace ondo {
namespace {
constexpr const char* kUpgradeCaption = "Tellan Desktop Search Upgrade ";
}

TWexUpgradeForm::TWexUpgradeForm(const std::string& homePage, QWidget* parent) : QDialog(parent) {
  setWindowTitle(kUpgradeCaption);
  MakeSilver(*this);
  auto* layout = new QVBoxLayout(this);
  auto* header = new QLabel(QString(kUpgradeCaption).trimmed(), this);
  QFont bold = header->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 3);
  header->setFont(bold);
  layout->addWidget(header);
  auto* page = new QHBoxLayout;
  auto* picture = new QLabel(this);
  picture->setPixmap(GraphicsPicture("INSTWIZ_LOGO"));
  page->addWidget(picture, 0, Qt::AlignTop);
  text_ = new QLabel(QString::fromStdString(UpgradeNoticeText(homePage)), this);
  text_->setWordWrap(true);
  text_->setMinimumWidth(420);
  page->addWidget(text_, 1);
  layout->addLayout(page);
  auto* buttons = new QHBoxLayout;
  start_ = new QPushButton(this);
  start_->setIcon(QIcon(GraphicsPicture("INSTWIZ_START")));
  start_->setIconSize(QSize(32, 32));
  start_->setDefault(true);
  cancel_ = new QPushButton(this);
  cancel_->setIcon(QIcon(GraphicsPicture("INSTWIZ_CANCEL")));
  cancel_->setIconSize(QSize(32, 32));
  buttons->addStretch();
  buttons->addWidget(start_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  connect(start_, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(cancel_, &QPushButton::clicked, this, [this] { done(mrCancel); });
  FixAndCentre(*this);
}

}  // namespace ondo
