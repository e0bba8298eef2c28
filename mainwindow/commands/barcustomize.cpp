/*
 * Runs the dialog that edits the links of a toolbar held in a TBarModel. The combo and button
 * handlers turn list rows into calls on the model, and ShowLinks then rebuilds the link list from
 * it, so the dialog holds no copy of the links. This works because row N of LinkList is link N of
 * the bar. bar_ and reset_ name the bar being edited and change together in BarChanged.
 */
#include "mainwindow/commands/barcustomize.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "mainwindow/commands/barmodel.h"

namespace ondo {

TBarCustomizeForm::TBarCustomizeForm(TBarModel& model, std::string bar, std::function<void()> reset,
                                     QWidget* parent)
    : TBarCustomizeForm(model, std::vector<TCustomizedBar>{{std::move(bar), std::move(reset)}}, parent) {}

// The model is kept by reference and must outlive the dialog. The list must not be empty, because
// front() is read for the starting bar.
TBarCustomizeForm::TBarCustomizeForm(TBarModel& model, std::vector<TCustomizedBar> bars, QWidget* parent)
    : QDialog(parent), model_(model), bars_(std::move(bars)) {
  setObjectName("TBarCustomizeForm");
  setWindowTitle("Customize");
  bar_ = bars_.front().bar;
  reset_ = bars_.front().reset;
  auto* grid = new QGridLayout(this);
  BarCombo = new QComboBox(this);
  BarCombo->setObjectName("BarCombo");
  // Entries follow the order of bars_, which lets BarChanged use the combo index directly.
  for (const TCustomizedBar& each : bars_) BarCombo->addItem(QString::fromStdString(each.bar));
  BarCombo->setVisible(bars_.size() > 1);
  CategoryCombo = new QComboBox(this);
  CategoryCombo->setObjectName("CategoryCombo");
  for (int category = 0; category < kBarCategoryCount; ++category) {
    // The category number travels as item data because skipped categories shift the indexes: entry
    // 0 is category 1.
    if (CategoryOffered(category)) CategoryCombo->addItem(BarCategoryNames()[category], category);
  }
  ItemList = new QListWidget(this);
  ItemList->setObjectName("ItemList");
  LinkList = new QListWidget(this);
  LinkList->setObjectName("LinkList");
  AddButton = new QPushButton("&Add", this);
  RemoveButton = new QPushButton("&Remove", this);
  UpButton = new QPushButton("Move &Up", this);
  DownButton = new QPushButton("Move &Down", this);
  BeginGroupCheck = new QCheckBox("Begin a &Group", this);
  ResetButton = new QPushButton("Re&set", this);
  CloseButton = new QPushButton("Close", this);
  grid->addWidget(new QLabel("Categories:", this), 0, 0);
  grid->addWidget(CategoryCombo, 1, 0);
  grid->addWidget(ItemList, 2, 0, 5, 1);
  if (bars_.size() > 1) grid->addWidget(new QLabel("Toolbars:", this), 0, 1);
  grid->addWidget(BarCombo, 1, 1);
  linksLabel_ = new QLabel(QString::fromStdString(bar_) + ":", this);
  grid->addWidget(linksLabel_, 0, 2);
  grid->addWidget(LinkList, 1, 2, 6, 1);
  grid->addWidget(AddButton, 2, 1);
  grid->addWidget(RemoveButton, 3, 1);
  grid->addWidget(UpButton, 4, 1);
  grid->addWidget(DownButton, 5, 1);
  grid->addWidget(BeginGroupCheck, 6, 1);
  grid->addWidget(ResetButton, 7, 0);
  grid->addWidget(CloseButton, 7, 2);
  // Connected after the combos are filled, as adding a first entry already changes the current
  // index. The first fill is therefore done by hand at the end of the constructor.
  connect(CategoryCombo, &QComboBox::currentIndexChanged, this, &TBarCustomizeForm::CategoryChanged);
  connect(BarCombo, &QComboBox::currentIndexChanged, this, &TBarCustomizeForm::BarChanged);
  connect(AddButton, &QPushButton::clicked, this, &TBarCustomizeForm::AddClick);
  connect(RemoveButton, &QPushButton::clicked, this, &TBarCustomizeForm::RemoveClick);
  connect(UpButton, &QPushButton::clicked, this, [this] { MoveClick(-1); });
  connect(DownButton, &QPushButton::clicked, this, [this] { MoveClick(1); });
  // clicked reports the user's action alone; with toggled, the setChecked in the row handler below
  // would write back to the model.
  connect(BeginGroupCheck, &QCheckBox::clicked, this, &TBarCustomizeForm::BeginGroupClick);
  connect(ResetButton, &QPushButton::clicked, this, &TBarCustomizeForm::ResetClick);
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(LinkList, &QListWidget::currentRowChanged, this, [this](int row) {
    const TBar* found = model_.FindBar(bar_);
    BeginGroupCheck->setChecked(found && row >= 0 && row < static_cast<int>(found->links.size()) &&
                                found->links[row].beginGroup);
  });
  CategoryChanged(0);
  ShowLinks(-1);
}

void TBarCustomizeForm::BarChanged(int index) {
  if (index < 0 || index >= static_cast<int>(bars_.size())) return;
  bar_ = bars_[static_cast<size_t>(index)].bar;
  reset_ = bars_[static_cast<size_t>(index)].reset;
  linksLabel_->setText(QString::fromStdString(bar_) + ":");
  ShowLinks(-1);
}

void TBarCustomizeForm::CategoryChanged(int index) {
  ItemList->clear();
  // An index without an entry yields category 0, which no item uses, so the list is left empty.
  const int category = CategoryCombo->itemData(index).toInt();
  for (const TBarItem& item : BarItems()) {
    if (item.category != category) continue;
    auto* entry = new QListWidgetItem(QString::fromStdString(item.caption).remove('&'), ItemList);
    // The name is stored beside the text because captions repeat ("Open", "Delete") and cannot
    // identify an item.
    entry->setData(Qt::UserRole, QString::fromStdString(item.name));
  }
}

// A select outside the list, such as -1, leaves no row chosen.
void TBarCustomizeForm::ShowLinks(int select) {
  LinkList->clear();
  if (const TBar* found = model_.FindBar(bar_)) {
    for (const TBarLink& link : found->links) {
      // Links marked not visible are listed too; leaving them out would break the match between
      // row and link index.
      LinkList->addItem(QString::fromStdString(TBarModel::LinkCaption(link)).remove('&'));
    }
  }
  if (select >= 0 && select < LinkList->count()) LinkList->setCurrentRow(select);
}

void TBarCustomizeForm::AddClick() {
  const QListWidgetItem* item = ItemList->currentItem();
  if (!item) return;
  const int at = LinkList->currentRow() >= 0 ? LinkList->currentRow() : LinkList->count();
  // The new link becomes the selected row, so a second Add lands before it: A added at 2, then B,
  // gives B at 2 and A at 3.
  if (model_.AddLink(bar_, item->data(Qt::UserRole).toString().toStdString(), at)) ShowLinks(at);
}

void TBarCustomizeForm::RemoveClick() {
  const int row = LinkList->currentRow();
  // count() is still the old one here, so the last row after the removal is count() - 2. Of 5
  // links, removing row 4 selects 3 and removing row 1 selects 1; removing a sole link gives -1.
  if (model_.RemoveLink(bar_, row)) ShowLinks(std::min(row, LinkList->count() - 2));
}

void TBarCustomizeForm::MoveClick(int step) {
  const int row = LinkList->currentRow();
  // The model refuses a move past either end or from row -1, and the list then stays as it is.
  if (model_.MoveLink(bar_, row, row + step)) ShowLinks(row + step);
}

void TBarCustomizeForm::ResetClick() {
  if (reset_) reset_();
  ShowLinks(-1);
}

void TBarCustomizeForm::BeginGroupClick(bool on) { model_.SetBeginGroup(bar_, LinkList->currentRow(), on); }

}  // namespace ondo
