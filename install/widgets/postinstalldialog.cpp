#include "install/widgets/postinstalldialog.h"

#include <QCloseEvent>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "install/widgets/installformhelpers.h"

namespace ondo {

TPostInstallDialog::TPostInstallDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Tellan Desktop Search Installation");
  MakeSilver(*this);
  auto* layout = new QHBoxLayout(this);
  auto* picture = new QLabel(this);
  picture->setPixmap(GraphicsPicture("INSTWIZ_LOGO"));
  layout->addWidget(picture);
  auto* group = new QGroupBox(this);
  MakeSilver(*group);
  auto* texts = new QVBoxLayout(group);
  auto* header = new QLabel("Please Wait...", group);
  QFont bold = header->font();
  bold.setBold(true);
  header->setFont(bold);
  texts->addWidget(header);
  texts->addWidget(new QLabel("Tellan Desktop Search is completing installation and will begin shortly.", group));
  layout->addWidget(group);
  FixAndCentre(*this);
}

void TPostInstallDialog::closeEvent(QCloseEvent* event) { event->ignore(); }

}  // namespace ondo
