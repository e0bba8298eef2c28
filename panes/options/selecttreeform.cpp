/*
 * Shows a TSelectTreeModel as a tree widget and passes presses and buttons back to it; the check
 * states live in the model, not in the widget items. Each item carries its node number, and items_
 * maps the other way. The model's Changed signal leads to Refresh, which updates the pictures or,
 * when the set of nodes differs, calls Rebuild. Mouse presses arrive through the view's afterPress
 * hook once Qt has handled them.
 */
#include "panes/options/selecttreeform.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/text/translations.h"
#include "panes/options/statepictures.h"

namespace ondo {

namespace {

constexpr const char* kForm = "TSelectTreeForm";
// Holds the model's node number on each item, the link from a clicked item back to its node.
constexpr int kNodeRole = Qt::UserRole + 1;

QString Tr(const char* text) { return QString::fromStdString(Translate(text, kForm)); }

}  // namespace

void TSelectTreeView::mousePressEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  // Worked out before the base class runs, because a collapse there can move the rows. Left of the
  // item's rectangle lies the indentation with the branch indicator.
  pressOnBranch = index.isValid() && event->position().toPoint().x() < visualRect(index).x();
  // Qt may collapse the node inside this call, and the itemCollapsed handler then reads
  // pressOnBranch. Clearing the flag right afterwards keeps a later keyboard collapse from passing
  // for a press.
  QTreeWidget::mousePressEvent(event);
  pressOnBranch = false;
  if (afterPress) afterPress(event);
}

// The form is the model's Qt parent and so deletes it.
TSelectTreeForm::TSelectTreeForm(QWidget* parent) : QDialog(parent), model_(new TSelectTreeModel(this)) {
  setObjectName("TSelectTreeForm");
  setWindowTitle(Tr("Folder Selection"));
  setMinimumSize(385, 200);
  resize(420, 420);
  SelectLabel = new QLabel(Tr("Select folders to scan:"), this);
  SelectLabel->setObjectName("SelectLabel");
  TreeView1 = new TSelectTreeView(this);
  TreeView1->setObjectName("TreeView1");
  TreeView1->setHeaderHidden(true);
  // Deep folder names show whole: the column is as wide as its widest
  // name, and the tree scrolls sideways.
  TreeView1->header()->setStretchLastSection(false);
  // Qt sizes the column to its contents; with a stretched last section it would be held to the
  // view's width instead.
  TreeView1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  TreeView1->setIndentation(19);
  TreeView1->setIconSize(QSize(kStatePictureSize, kStatePictureSize));
  TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto button = [this](const char* name, const char* text) {
    auto* b = new QPushButton(Tr(text), this);
    b->setObjectName(name);
    return b;
  };
  SelectAllButton = button("SelectAllButton", "Select All");
  DeselectAllButton = button("DeselectAllButton", "Deselect All");
  AddFoldersButton = button("AddFoldersButton", "Add Folders");
  RemoveFoldersButton = button("RemoveFoldersButton", "Remove Folders");
  OKButton = button("OKButton", "OK");
  CancelButton = button("CancelButton", "Cancel");
  // Hidden until Rebuild reads ShowFolderButtons from the model.
  AddFoldersButton->hide();
  RemoveFoldersButton->hide();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(SelectLabel);
  layout->addWidget(TreeView1, 1);
  auto* row = new QHBoxLayout;
  for (auto* b : {SelectAllButton, DeselectAllButton, AddFoldersButton, RemoveFoldersButton}) row->addWidget(b);
  row->addStretch(1);
  row->addWidget(OKButton);
  row->addWidget(CancelButton);
  layout->addLayout(row);

  // Runs after the base press handling, so a collapse caused by this press has already set
  // IgnoreNextClick when TreePressed looks at it.
  TreeView1->afterPress = [this](QMouseEvent* event) { TreePressed(event); };
  connect(TreeView1, &QTreeWidget::itemCollapsed, this, [this] {
    if (TreeView1->pressOnBranch) IgnoreNextClick = true;
  });
  connect(TreeView1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    if (model_->OnNodeExpanding) model_->OnNodeExpanding(item->data(0, kNodeRole).toInt());
  });
  connect(SelectAllButton, &QPushButton::clicked, this, [this] { SelectAll(kSelectChecked); });
  connect(DeselectAllButton, &QPushButton::clicked, this, [this] { SelectAll(kSelectUnchecked); });
  connect(AddFoldersButton, &QPushButton::clicked, this, [this] { AddFolders(); });
  connect(RemoveFoldersButton, &QPushButton::clicked, this, [this] { RemoveFolders(); });
  connect(OKButton, &QPushButton::clicked, this, [this] { Close(true); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { Close(false); });
  connect(model_, &TSelectTreeModel::Changed, this, [this] { Refresh(); });
}

void TSelectTreeForm::Rebuild() {
  TreeView1->clear();
  // clear() deletes the items, so the pointers kept here must go with them.
  items_.clear();
  for (int n : model_->IndexOrder()) {
    const auto& node = model_->Node(n);
    // A node whose parent has no item yet lands at the top level, so the nesting relies on
    // IndexOrder giving parents before their children.
    QTreeWidgetItem* item = node.parent >= 0 && items_.count(node.parent)
                                ? new QTreeWidgetItem(items_[node.parent])
                                : new QTreeWidgetItem(TreeView1);
    item->setText(0, QString::fromStdString(node.caption));
    item->setData(0, kNodeRole, n);
    items_[n] = item;
  }
  if (!model_->Title.empty()) setWindowTitle(QString::fromStdString(model_->Title));
  AddFoldersButton->setVisible(model_->ShowFolderButtons);
  RemoveFoldersButton->setVisible(model_->ShowFolderButtons);
  // The new items have no pictures yet. items_ now matches the node order, so Refresh sets the
  // icons and does not come back here, provided IndexOrder lists no node twice.
  Refresh();
}

void TSelectTreeForm::Refresh() {
  // Nodes added or removed since the last build make a new one.
  const auto order = model_->IndexOrder();
  if (order.size() != items_.size()) {
    Rebuild();
    return;
  }
  for (int n : order) {
    auto it = items_.find(n);
    // Catches a change that leaves the count equal: if nodes 1, 2, 3 become 1, 2, 4, the sizes
    // match but 4 has no item.
    if (it == items_.end()) {
      Rebuild();
      return;
    }
    it->second->setIcon(0, QIcon(CheckStatePicture(model_->Node(n).state, TreeView1)));
  }
}

QTreeWidgetItem* TSelectTreeForm::ItemOf(int node) const {
  const auto it = items_.find(node);
  return it == items_.end() ? nullptr : it->second;
}

QRect TSelectTreeForm::StatePictureRect(QTreeWidgetItem* item) const { return ItemPictureRect(TreeView1, item); }

void TSelectTreeForm::TreePressed(QMouseEvent* event) {
  // The flag is used up by one press. The collapse may have put another row under the pointer, and
  // its check box must not be toggled.
  if (IgnoreNextClick) {
    IgnoreNextClick = false;
    return;
  }
  const QPoint pos = event->position().toPoint();
  QTreeWidgetItem* item = TreeView1->itemAt(pos);
  // Presses on the caption or on empty space only do what the tree widget itself does, such as
  // selecting.
  if (!item || !StatePictureRect(item).contains(pos)) return;
  model_->Click(item->data(0, kNodeRole).toInt(), event->modifiers().testFlag(Qt::ControlModifier));
}

void TSelectTreeForm::SelectAll(int state) {
  // The Empty test ensures that there is a first item to select and scroll to.
  if (model_->SetAll(state) && !model_->Empty()) {
    QTreeWidgetItem* first = TreeView1->topLevelItem(0);
    TreeView1->setCurrentItem(first);
    TreeView1->scrollToItem(first, QAbstractItemView::PositionAtTop);
  }
}

void TSelectTreeForm::AddFolders() {
  // Switched off and on again around the file dialog. There is no early return between the two
  // calls, so a cancelled choice switches it on as well.
  if (modalCheckTimer) modalCheckTimer(false);
  const QString path = chooseFile ? chooseFile() : QFileDialog::getOpenFileName(this);
  if (!path.isEmpty() && model_->OnAddFolder) model_->OnAddFolder(path.toStdString());
  if (modalCheckTimer) modalCheckTimer(true);
}

void TSelectTreeForm::RemoveFolders() {
  // Acts on the tree's current item; without one the button does nothing.
  QTreeWidgetItem* item = TreeView1->currentItem();
  if (item) model_->RemoveFolder(item->data(0, kNodeRole).toInt());
}

void TSelectTreeForm::Close(bool accepted) {
  // The hook hears of the outcome before accept or reject ends the dialog, while the form is still
  // open.
  if (model_->OnCloseDialog) model_->OnCloseDialog(accepted);
  if (accepted) {
    accept();
  } else {
    reject();
  }
}

}  // namespace ondo
