/*
 * Lets the user choose, folder by folder, how much of the files is indexed. The states live in
 * model_; a tree item carries only its node number, and items_ leads from that number back to the
 * item. A click on a state picture or a radio button goes to the model, which gets AskOverride as
 * a callback, and then RefreshItems and UpdateControls bring the view into line. Child items are
 * made when a folder is first expanded, while a timer lets the model work on in steps. Prepare
 * fills the tree after construction, and OK commits the model.
 */
#include "panes/options/filetreeform.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/messages.h"
#include "core/settings/adminini.h"
#include "core/settings/buildidentity.h"
#include "core/text/translations.h"
#include "panes/options/statepictures.h"
#include "panes/options/whitelistform.h"
#include "scanning/files/filesourceservices.h"

namespace ondo {

namespace {

constexpr const char* kForm = "TFileTreeForm";
// The item data role that holds the node number; the handlers read it to find the model node
// behind an item.
constexpr int kNodeRole = Qt::UserRole + 1;

QString Tr(const std::string& text) { return QString::fromStdString(Translate(text, kForm)); }

// Without state settings nothing is read-only.
bool SectionReadOnly(const std::string& section, const std::string& adminSection = {}) {
  return StateIni() && StateIni()->AdminSectionReadOnly(section, true, adminSection);
}

}  // namespace

// Builds the widgets, reads the locks and connects the signals, but leaves the tree empty for
// Prepare. The widgets hang under the dialog, so Qt deletes them with it.
TFileTreeForm::TFileTreeForm(QWidget* parent, TScopeEnvironment env) : QDialog(parent), model_(std::move(env)) {
  setObjectName("TFileTreeForm");
  setWindowTitle(Tr("Indexing Options"));
  setMinimumSize(500, 416);
  resize(720, 480);

  auto label = [this](const char* name, const std::string& text) {
    auto* l = new QLabel(Tr(text), this);
    l->setObjectName(name);
    return l;
  };
  auto* chooseLabel = label("Label3", "Choose A Folder:");
  TreeView1 = new QTreeWidget(this);
  TreeView1->setObjectName("TreeView1");
  TreeView1->setHeaderHidden(true);
  // Deep folder names show whole: the column is as wide as its widest
  // name, and the tree scrolls sideways.
  TreeView1->header()->setStretchLastSection(false);
  TreeView1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  TreeView1->setIconSize(QSize(kStatePictureSize, kStatePictureSize));
  // Mouse presses in an item view arrive at its viewport, so the filter has to sit there and not
  // on the tree itself.
  TreeView1->viewport()->installEventFilter(this);

  NetworkPanel = new QWidget(this);
  NetworkPanel->setObjectName("NetworkPanel");
  auto* networkRow = new QHBoxLayout(NetworkPanel);
  networkRow->setContentsMargins(0, 0, 0, 0);
  auto* networkLabel = new QLabel(Tr("Add Network path:"), NetworkPanel);
  networkLabel->setObjectName("NetworkPathLabel");
  NetworkPathEdit = new QLineEdit(NetworkPanel);
  NetworkPathEdit->setObjectName("NetworkPathEdit");
  NetworkPathBrowseButton = new QPushButton(Tr("Browse..."), NetworkPanel);
  NetworkPathBrowseButton->setObjectName("NetworkPathBrowseButton");
  NetworkPathAddButton = new QPushButton(Tr("Add to List"), NetworkPanel);
  NetworkPathAddButton->setObjectName("NetworkPathAddButton");
  // The edit starts empty and textChanged comes only with a change, so the starting state is set
  // by hand.
  NetworkPathAddButton->setEnabled(false);
  for (QWidget* w : std::initializer_list<QWidget*>{networkLabel, NetworkPathEdit, NetworkPathBrowseButton,
                                                    NetworkPathAddButton}) {
    networkRow->addWidget(w);
  }

  auto* forLabel = label("Label1", "Indexing Options for:");
  CurrentFolderEdit = new QLineEdit(this);
  CurrentFolderEdit->setObjectName("CurrentFolderEdit");
  CurrentFolderEdit->setReadOnly(true);
  auto radio = [this](const char* name, const char* text, int tag) {
    auto* r = new QRadioButton(Tr(text), this);
    r->setObjectName(name);
    r->setProperty("tag", tag);
    // The clicked signal comes from the user's action and not from setChecked, so UpdateControls
    // can check a button without running Choose again.
    connect(r, &QRadioButton::clicked, this, [this, tag] { Choose(tag); });
    return r;
  };
  NoneRadioButton = radio("NoneRadioButton", "Nothing - do not index", kScopeNothing);
  NoContentRadioButton = radio("NoContentRadioButton", "File names and sizes only", kScopeNames);
  ContentRadioButton = radio("ContentRadioButton",
                             "File names and sizes, plus content for specified extensions (.doc, .ppt, etc.)",
                             kScopeContent);
  AllContentRadioButton = radio("AllContentRadioButton", "Everything (all files)", kScopeEverything);
  WhitelistButton = new QPushButton(Tr("Specify Extensions"), this);
  WhitelistButton->setObjectName("WhitelistButton");
  OverrideWarningLabel = label("OverrideWarningLabel", "(some subfolders override this setting)");
  OverrideWarningLabel->hide();

  auto* sizeLabel = label("MaxFileSizeLabel", "Maximum file size for content indexing:");
  MaxScanUpDown = new QSpinBox(this);
  MaxScanUpDown->setObjectName("MaxScanUpDown");
  // The spin box holds its number within 1 to 2048, so a size of 0 cannot be entered.
  MaxScanUpDown->setRange(1, 2048);
  MaxScanUpDown->setSingleStep(10);
  MaxScanUpDown->setValue(25);
  MaxScanUpDown->setWrapping(false);
  MultiplierComboBox = new QComboBox(this);
  MultiplierComboBox->setObjectName("MultiplierComboBox");
  MultiplierComboBox->addItems({Tr("Kilobyte(s)"), Tr("Megabyte(s)")});
  auto* sizeNote = label("Label2", "(Generally excludes large graphical files - also applies to attachments)");
  sizeNote->setWordWrap(true);

  OKButton = new QPushButton(Tr("OK"), this);
  OKButton->setObjectName("OKButton");
  CancelButton = new QPushButton(Tr("Cancel"), this);
  CancelButton->setObjectName("CancelButton");

  auto* layout = new QGridLayout(this);
  layout->addWidget(chooseLabel, 0, 0);
  // The tree takes grid rows 1 to 9 beside the options, which leaves row 10 for the network panel
  // and row 11 for the buttons.
  layout->addWidget(TreeView1, 1, 0, 9, 1);
  layout->addWidget(NetworkPanel, 10, 0, 1, 2);
  layout->addWidget(forLabel, 0, 1);
  layout->addWidget(CurrentFolderEdit, 1, 1);
  auto addRadio = [&](int row, QRadioButton* r, const char* imageName, int state) {
    auto* box = new QHBoxLayout;
    auto* image = new QLabel(this);
    image->setObjectName(imageName);
    // The sample pictures are drawn as set here and not overridden, the plain form of each state
    // that the tree also uses.
    image->setPixmap(ScopeStatePicture(state, true, false));
    box->addWidget(image);
    box->addWidget(r, 1);
    layout->addLayout(box, row, 1);
  };
  addRadio(2, NoneRadioButton, "NoneImage", kScopeNothing);
  addRadio(3, NoContentRadioButton, "NoContentImage", kScopeNames);
  addRadio(4, ContentRadioButton, "ContentImage", kScopeContent);
  addRadio(5, AllContentRadioButton, "AllContentImage", kScopeEverything);
  layout->addWidget(WhitelistButton, 6, 1);
  layout->addWidget(OverrideWarningLabel, 7, 1);
  auto* sizeBox = new QVBoxLayout;
  sizeBox->addWidget(sizeLabel);
  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(MaxScanUpDown);
  sizeRow->addWidget(MultiplierComboBox);
  sizeRow->addStretch(1);
  sizeBox->addLayout(sizeRow);
  sizeBox->addWidget(sizeNote);
  layout->addLayout(sizeBox, 8, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  layout->addLayout(buttons, 11, 0, 1, 2);
  layout->setColumnStretch(0, 1);
  layout->setColumnStretch(1, 1);

  // Locks and the network row.
  model_.localLocked = SectionReadOnly("LocalFilesIndexingOptions");
  model_.networkLocked = SectionReadOnly("NetworkFilesIndexingOptions");
  model_.sizeLocked = SectionReadOnly("General", "GeneralFilesIndexingOptions");
  NetworkPanel->setEnabled(!model_.networkLocked);
  const bool branded = StateIni() && StateIni()->ReadBool("Branded", "UseBranded", false);
  // Any one of these three conditions hides the network row altogether, whereas a lock only
  // disables it.
  if (branded || Edition() == kEditionPortal || !AdminOptionBool("Options", "AllowNetworkIndexCheck", true)) {
    NetworkPanel->hide();
  }
  MaxScanUpDown->setEnabled(!model_.sizeLocked);
  MultiplierComboBox->setEnabled(!model_.sizeLocked);

  LazyFillTimer = new QTimer(this);
  LazyFillTimer->setInterval(300);
  connect(LazyFillTimer, &QTimer::timeout, this, [this] { LazyFill(); });
  connect(TreeView1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { FillItemChildren(item); });
  connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { UpdateControls(); });
  // Connected after the starting number and unit were set above, so those never reach the model;
  // filling_ keeps out the values that Prepare sets. Number and unit travel together, whichever of
  // the two changed.
  connect(MaxScanUpDown, &QSpinBox::valueChanged, this, [this](int value) {
    if (!filling_) model_.SetSize(value, MultiplierComboBox->currentIndex() == 1);
  });
  connect(MultiplierComboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!filling_) model_.SetSize(MaxScanUpDown->value(), index == 1);
  });
  connect(NetworkPathEdit, &QLineEdit::textChanged, this,
          [this](const QString& text) { NetworkPathAddButton->setEnabled(!text.isEmpty()); });
  connect(NetworkPathEdit, &QLineEdit::returnPressed, NetworkPathBrowseButton, &QPushButton::click);
  connect(NetworkPathBrowseButton, &QPushButton::clicked, this, [this] {
    const QString folder = QFileDialog::getExistingDirectory(this, Tr("IDS_05"), NetworkPathEdit->text());
    if (!folder.isEmpty()) NetworkPathEdit->setText(folder);
  });
  connect(NetworkPathAddButton, &QPushButton::clicked, this, [this] {
    if (model_.AddNetworkPath(NetworkPathEdit->text().toStdString())) {
      // The new node is taken to be the last in the model: with 12 nodes after the addition, its
      // number is 11.
      AddItem(model_.NodeCount() - 1);
      if (!LazyFillTimer->isActive()) LazyFillTimer->start();
    }
  });
  connect(WhitelistButton, &QPushButton::clicked, this, [this] {
    // Marked before the file types open, so the model counts as modified even if the user changes
    // nothing there.
    model_.MarkModified();
    if (openFileTypes) {
      openFileTypes();
    } else {
      TWhiteListForm form(this);
      form.exec();
    }
  });
  connect(OKButton, &QPushButton::clicked, this, [this] { OKClicked(); });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TFileTreeForm::~TFileTreeForm() = default;

// Fills the dialog from the model and must run before the tree has anything to show.
void TFileTreeForm::Prepare() {
  // Without the flag, loading 10 megabytes while the unit box still stands at kilobytes would call
  // SetSize(10, false) from the spin box's signal, before the unit had been read from the model.
  filling_ = true;
  if (model_.NodeCount() == 0) model_.Load();
  TreeView1->clear();
  // Clearing the tree deleted the items, so the pointers to them must go before AddItem looks up
  // parents here.
  items_.clear();
  for (int n : model_.TopLevel()) AddItem(n);
  MaxScanUpDown->setValue(static_cast<int>(model_.size.number));
  MultiplierComboBox->setCurrentIndex(model_.size.megabytes ? 1 : 0);
  filling_ = false;
  if (TreeView1->topLevelItemCount() > 0) {
    TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    TreeView1->scrollToTop();
  }
  if (model_.FillPending()) LazyFillTimer->start();
  // Called directly as well, because an empty tree gives no change of current item to trigger it.
  UpdateControls();
  // Comes last because the click can open a modal form, which holds Prepare here until it is
  // closed.
  if (openFileTypesAtOnce) WhitelistButton->click();
}

// A parent node must have its item already, since the lookup throws for a missing one; a negative
// parent puts the item at the top level.
QTreeWidgetItem* TFileTreeForm::AddItem(int node) {
  const auto& n = model_.Node(node);
  QTreeWidgetItem* item = n.parent >= 0 ? new QTreeWidgetItem(items_.at(n.parent)) : new QTreeWidgetItem(TreeView1);
  item->setText(0, QString::fromStdString(n.caption));
  item->setData(0, kNodeRole, node);
  items_[node] = item;
  UpdateItem(item);
  return item;
}

void TFileTreeForm::UpdateItem(QTreeWidgetItem* item) {
  const auto& n = model_.Node(item->data(0, kNodeRole).toInt());
  item->setIcon(0, QIcon(ScopeStatePicture(n.state, n.setHere, n.Overridden())));
  // A folder known to have children shows its arrow before they are loaded; expanding it is what
  // makes FillItemChildren load them.
  item->setChildIndicatorPolicy(n.hasChildren || !n.children.empty() ? QTreeWidgetItem::ShowIndicator
                                                                      : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// Goes over all items and not just the changed one, because a picture also shows whether a node's
// state is set there or overridden below it.
void TFileTreeForm::RefreshItems() {
  for (auto& [node, item] : items_) {
    // Deleting a network path leaves its entry in items_, so the removed flag must be tested
    // before the item pointer is used.
    if (model_.Node(node).removed) continue;
    UpdateItem(item);
  }
  TreeView1->viewport()->update();
}

QTreeWidgetItem* TFileTreeForm::ItemOf(int node) const {
  const auto it = items_.find(node);
  return it == items_.end() ? nullptr : it->second;
}

// Loads a folder's children into the model when it is expanded, then makes their items. These are
// built without a parent and added in one call while painting is off, so the tree does not lay
// itself out for each child.
void TFileTreeForm::FillItemChildren(QTreeWidgetItem* item) {
  const int node = item->data(0, kNodeRole).toInt();
  if (!model_.Node(node).children.empty() || item->childCount() > 0) return;
  model_.FillChildren(node);
  TreeView1->setUpdatesEnabled(false);
  QList<QTreeWidgetItem*> children;
  for (int c : model_.Node(node).children) {
    auto* child = new QTreeWidgetItem;
    child->setText(0, QString::fromStdString(model_.Node(c).caption));
    child->setData(0, kNodeRole, c);
    items_[c] = child;
    UpdateItem(child);
    children.append(child);
  }
  item->addChildren(children);
  // The arrow depends on the children, which are known only now.
  UpdateItem(item);
  TreeView1->setUpdatesEnabled(true);
  if (model_.FillPending() && !LazyFillTimer->isActive()) LazyFillTimer->start();
}

void TFileTreeForm::LazyFill() {
  // Stopped during the step and started again only if work remains, so the 300 ms pause counts
  // from the end of one step and gives the interface time between steps.
  LazyFillTimer->stop();
  const bool more = model_.LazyFillStep(100);
  RefreshItems();
  if (more) LazyFillTimer->start();
}

QRect TFileTreeForm::StateIconRect(QTreeWidgetItem* item) const { return ItemPictureRect(TreeView1, item); }

bool TFileTreeForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TreeView1->viewport() && event->type() == QEvent::MouseButtonPress) {
    const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
    if (QTreeWidgetItem* item = TreeView1->itemAt(pos); item && StateIconRect(item).contains(pos)) {
      // Made current first, so that the controls already describe this folder if the model asks
      // about overriding.
      TreeView1->setCurrentItem(item);
      if (model_.CycleState(item->data(0, kNodeRole).toInt(), [this] { return AskOverride(); })) RefreshItems();
      UpdateControls();
      // The press ends here, so the tree does not handle a click on the picture as a click on the
      // row as well.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Delete removes a node only if the model agrees that it is a removable network path; for any
// other current item a message is shown. The model is asked first because its node number is read
// from the item, which is gone after the delete.
void TFileTreeForm::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete && TreeView1->hasFocus()) {
    QTreeWidgetItem* item = TreeView1->currentItem();
    if (item && model_.RemoveNetworkNode(item->data(0, kNodeRole).toInt())) {
      delete item;
    } else if (item) {
      ShowMessageDialog(Translate("IDS_06", kForm), TMsgDlgType::Information, mbOK, 0, mrOk);
    }
    return;
  }
  QDialog::keyReleaseEvent(event);
}

// Passed to the model as a callback, so the question appears only if the model calls for it. An
// installed askOverride answers in place of the message box.
TScopeTreeModel::TAnswer TFileTreeForm::AskOverride() {
  if (askOverride) return askOverride();
  const std::string text = Translate("IDS_02", kForm) + Translate("IDS_03", kForm);
  const int answer = ShowMessageDialog(text, TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel, 0, mrCancel);
  if (answer == mrYes) return TScopeTreeModel::kYes;
  if (answer == mrNo) return TScopeTreeModel::kNo;
  // Any result other than Yes or No counts as cancel.
  return TScopeTreeModel::kCancel;
}

void TFileTreeForm::Choose(int state) {
  QTreeWidgetItem* item = TreeView1->currentItem();
  if (!item) return;
  if (model_.ApplyState(item->data(0, kNodeRole).toInt(), state, [this] { return AskOverride(); })) RefreshItems();
  // Runs even if the model did not apply the state: the click has already checked the button, and
  // this moves the mark back to the node's real state.
  UpdateControls();
}

void TFileTreeForm::UpdateControls() {
  QRadioButton* radios[] = {NoneRadioButton, NoContentRadioButton, ContentRadioButton, AllContentRadioButton};
  for (auto* r : radios) {
    // An auto-exclusive group does not let its checked button be unchecked, so exclusivity is
    // lifted while each button is cleared.
    r->setAutoExclusive(false);
    r->setChecked(false);
    r->setAutoExclusive(true);
  }
  QTreeWidgetItem* item = TreeView1->currentItem();
  const bool any = item != nullptr;
  for (auto* r : radios) r->setEnabled(any);
  CurrentFolderEdit->setEnabled(any);
  // With no current folder the buttons stay unchecked and disabled.
  if (!any) {
    OverrideWarningLabel->hide();
    return;
  }
  const int node = item->data(0, kNodeRole).toInt();
  const auto& n = model_.Node(node);
  CurrentFolderEdit->setText(QString::fromStdString(TScopeTreeModel::ShortPath(n.path)));
  const int state = model_.NodeState(node);
  for (auto* r : radios) {
    // The tag is the scope state the button was made with, so at most one button matches; if none
    // does, all stay clear.
    if (r->property("tag").toInt() == state) r->setChecked(true);
  }
  OverrideWarningLabel->setVisible(n.Overridden());
  // Comes after the check mark is set, so a locked folder still shows its state but cannot be
  // changed.
  if (model_.Locked(node)) {
    for (auto* r : radios) r->setEnabled(false);
  }
}

void TFileTreeForm::OKClicked() {
  // A locked size is left as the model has it.
  if (!model_.sizeLocked && !filling_) model_.size = {MaxScanUpDown->value(), MultiplierComboBox->currentIndex() == 1};
  // The dialog closes either way; the model's answer only decides whether the caller sees it as
  // accepted or rejected.
  if (model_.Commit()) {
    accept();
  } else {
    reject();
  }
}

}  // namespace ondo
