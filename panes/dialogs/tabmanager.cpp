#include "panes/dialogs/tabmanager.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "core/messages.h"
#include "core/text/translations.h"
#include "core/widgets/messagewidgets.h"
#include "panes/dialogs/tabmanagerhost.h"

namespace ondo {

namespace {

constexpr int kIndexRole = Qt::UserRole + 1;
const QColor kBuiltInColour(128, 128, 128);

}  // namespace

TTabManager::TTabManager(ITabManagerHost& host, int32_t window, int left, int top, QWidget* parent)
    : QDialog(parent, Qt::Tool), model_(host), window_(window), left_(left), top_(top) {
  setWindowTitle("Manage Tabs");
  ListView1 = new QListWidget(this);
  ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
  Button2 = new QPushButton("Add New", this);
  DeleteSelectedButton = new QPushButton("Delete Selected", this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button2);
  buttons->addWidget(DeleteSelectedButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ListView1, 1);
  layout->addLayout(buttons);
  resize(188, 203);
  if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());

  Fill();
  connect(ListView1, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { ListView1Change(item); });
  connect(ListView1, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
    // A built-in tab's item is never left selected, so it cannot be deleted.
    if (item && model_.Items()[item->data(kIndexRole).toInt()].builtIn()) {
      QSignalBlocker block(ListView1);
      ListView1->setCurrentItem(nullptr);
      ListView1->clearSelection();
    }
  });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(DeleteSelectedButton, &QPushButton::clicked, this, [this] { DeleteSelectedButtonClick(); });
}

void TTabManager::showEvent(QShowEvent* event) {
  if (left_ != 0 || top_ != 0) move(left_, top_);
  QDialog::showEvent(event);
}

void TTabManager::AddItem(const TManagedTab& tab) {
  auto* item = new QListWidgetItem(QString::fromStdString(tab.caption));
  item->setData(kIndexRole, ListView1->count());
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | (tab.builtIn() ? Qt::NoItemFlags : Qt::ItemIsSelectable));
  item->setCheckState(tab.checked ? Qt::Checked : Qt::Unchecked);
  item->setForeground(tab.builtIn() ? QBrush(kBuiltInColour) : QBrush(Qt::black));
  ListView1->addItem(item);
}

void TTabManager::Fill() {
  filling_ = true;
  model_.Build();
  ListView1->clear();
  for (const TManagedTab& tab : model_.Items()) AddItem(tab);
  filling_ = false;
  UpdateDeleteButton();
}

void TTabManager::ListView1Change(QListWidgetItem* item) {
  if (filling_) return;
  const size_t index = static_cast<size_t>(item->data(kIndexRole).toInt());
  const bool wanted = item->checkState() == Qt::Checked;
  const bool now = model_.SetChecked(index, wanted);
  if (now != wanted) {
    filling_ = true;
    item->setCheckState(now ? Qt::Checked : Qt::Unchecked);
    filling_ = false;
  }
  UpdateDeleteButton();
}

void TTabManager::UpdateDeleteButton() { DeleteSelectedButton->setEnabled(model_.DeleteEnabled()); }

void TTabManager::Button2Click() {
  const std::string file =
      chooser_ ? chooser_()
               : QFileDialog::getOpenFileName(this, QString(), QString(), kTableFileFilter).toStdString();
  if (file.empty()) return;
  bool added = false;
  TScanTableForm scanning([this, &file, &added] { added = model_.AddTable(file); }, this);
  TDialogForm form(&scanning);
  ShowModalTracked(form, QDialog::Accepted);
  if (added) {
    filling_ = true;
    AddItem(model_.Items().back());
    filling_ = false;
  }
  UpdateDeleteButton();
}

void TTabManager::DeleteSelectedButtonClick() {
  QListWidgetItem* item = ListView1->currentItem();
  if (!item || !item->isSelected()) {
    ShowMessageDialog(Translate("IDS_1129"), TMsgDlgType::Information, mbOK, 0, 0);
    return;
  }
  if (model_.Remove(static_cast<size_t>(item->data(kIndexRole).toInt()))) {
    filling_ = true;
    delete item;
    for (int i = 0; i < ListView1->count(); ++i) ListView1->item(i)->setData(kIndexRole, i);
    filling_ = false;
  }
  UpdateDeleteButton();
}

void OpenTabManager(int windowIndex) {
  TTabTableManagerHost host(windowIndex);
  TTabManager manager(host, windowIndex);
  TDialogForm form(&manager);
  ShowModalTracked(form, QDialog::Rejected);
}

TScanTableForm::TScanTableForm(std::function<void()> add, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), add_(std::move(add)) {
  setWindowTitle("Scanning Table...");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Please wait while your table file is being scanned...", this));
  Timer1 = new QTimer(this);
  Timer1->setSingleShot(true);
  Timer1->setInterval(20);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  Timer1->start();
}

void TScanTableForm::Timer1Timer() {
  Timer1->stop();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (add_) add_();
  QApplication::restoreOverrideCursor();
  accept();
}

}  // namespace ondo
