// The "Save As" dialog of the saved-searches tree.
#include "panes/dialogs/savesearchasform.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <vector>

#include "core/messages.h"
#include "panes/searches/searchtreemodel.h"
#include "search/tree/searchnodevalues.h"
#include "search/tree/treedialogs.h"
#include "search/tree/treemanager.h"

namespace ondo {

namespace {

constexpr int kNodeRole = Qt::UserRole + 1;

}  // namespace

TSaveSearchAsForm::TSaveSearchAsForm(TTreeManager& savedSearches, QWidget* owner)
    : QDialog(owner), manager_(savedSearches) {
  setWindowTitle("Save As");
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel("Name:"), 0, 0);
  nameEdit_ = new QLineEdit(QString::fromStdString(manager_.GetUniqueSearchName({})));
  layout->addWidget(nameEdit_, 0, 1);
  layout->addWidget(new QLabel("Create In:"), 1, 0, Qt::AlignTop);
  folders_ = new QTreeWidget;
  folders_->setHeaderHidden(true);
  folders_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(folders_, 1, 1);
  auto* buttons = new QDialogButtonBox;
  okButton_ = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  okButton_->setDefault(true);
  buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  layout->addWidget(buttons, 2, 0, 1, 2);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(okButton_, &QPushButton::clicked, this, [this] { OkayButtonClick(); });
  connect(nameEdit_, &QLineEdit::textChanged, this, [this] { Edit1Change(); });

  const QIcon folderIcon = SearchImageIcon(kFolderImage);
  std::vector<QTreeWidgetItem*> levels;
  for (const TSaveAsFolder& row : SaveAsFolders(manager_)) {
    QTreeWidgetItem* item = row.level == 0 ? new QTreeWidgetItem(folders_) : new QTreeWidgetItem(levels[row.level - 1]);
    item->setText(0, QString::fromStdString(row.caption));
    item->setIcon(0, folderIcon);
    item->setData(0, kNodeRole, QVariant::fromValue(static_cast<void*>(row.node)));
    levels.resize(static_cast<size_t>(row.level) + 1);
    levels[static_cast<size_t>(row.level)] = item;
  }
  folders_->expandItem(levels.front());
  folders_->setCurrentItem(levels.front());
  Edit1Change();
}

void TSaveSearchAsForm::Edit1Change() { okButton_->setEnabled(!nameEdit_->text().trimmed().isEmpty()); }

void TSaveSearchAsForm::OkayButtonClick() {
  const std::string name = nameEdit_->text().trimmed().toStdString();
  const std::string refusal = SaveAsNameRefusal(manager_, name);
  if (!refusal.empty()) {
    ShowMessageDialog(refusal, TMsgDlgType::Information, mbOK, 0, mrOk);
    return;
  }
  QTreeWidgetItem* item = folders_->currentItem();
  if (!item) item = folders_->topLevelItem(0);
  auto* folder = static_cast<TTreeNode*>(item->data(0, kNodeRole).value<void*>());
  if (SaveSearchAs(manager_, name, folder, iconIndex)) accept();
}

}  // namespace ondo
