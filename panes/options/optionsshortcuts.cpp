// The options dialog's keyboard-shortcuts page: the launch key and a hot key
// for each saved search on the page's copy of the searches tree.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "panes/options/hotkeyoptions.h"
#include "panes/options/optionsform.h"

namespace ondo {

namespace {

constexpr int kLocatorRole = Qt::UserRole + 1;
constexpr int kBaseCaptionRole = Qt::UserRole + 2;

std::string Locator(QTreeWidgetItem* item) {
  return item ? item->data(0, kLocatorRole).toString().toStdString() : std::string();
}

char KeyOf(const QString& entry) { return entry.isEmpty() ? 0 : entry.at(0).toLatin1(); }

void AddHotKeyToCombo(QComboBox* combo, char key) {
  if (!key) return;
  for (int i = 0; i < combo->count(); ++i) {
    if (KeyOf(combo->itemText(i)) == key) return;
  }
  // Kept in order: the list is sorted ("" first).
  int at = combo->count();
  for (int i = 1; i < combo->count(); ++i) {
    if (combo->itemText(i) > QString(QChar(key))) {
      at = i;
      break;
    }
  }
  combo->insertItem(at, QString(QChar(key)));
}

void RemoveHotKeyFromCombo(QComboBox* combo, char key) {
  if (!key) return;
  for (int i = 0; i < combo->count(); ++i) {
    if (KeyOf(combo->itemText(i)) == key) {
      combo->removeItem(i);
      return;
    }
  }
}

void SelectComboHotKey(QComboBox* combo, char key) {
  for (int i = 0; i < combo->count(); ++i) {
    if (KeyOf(combo->itemText(i)) == key) {
      combo->setCurrentIndex(i);
      return;
    }
  }
}

}  // namespace

void TOptionsForm2::SetupShortcutsPage() {
  auto& list = HotKeyList();
  list.ClearPending();
  auto* tree = Control<QTreeWidget>("SearchesTree");
  tree->clear();
  searchItems_.clear();
  std::vector<QTreeWidgetItem*> parents;
  if (ShortcutSources().searchesTree) {
    for (const auto& entry : ShortcutSources().searchesTree()) {
      parents.resize(static_cast<std::size_t>(std::max(entry.depth, 0)));
      QTreeWidgetItem* item = parents.empty() ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(parents.back());
      item->setText(0, QString::fromStdString(entry.caption));
      item->setData(0, kLocatorRole, QString::fromStdString(entry.locator));
      item->setData(0, kBaseCaptionRole, QString::fromStdString(StripHotKeySuffix(entry.caption)));
      if (!entry.locator.empty()) searchItems_[entry.locator] = item;
      parents.push_back(item);
    }
  }
  tree->expandAll();
  auto* searchKeys = Control<QComboBox>("SearchHotKeyCombo");
  searchKeys->clear();
  const std::string mainKeys = ShortcutSources().mainWindowCtrlShiftKeys ? ShortcutSources().mainWindowCtrlShiftKeys() : "";
  for (const auto& key : OfferedSearchKeys(list, mainKeys)) searchKeys->addItem(QString::fromStdString(key));
  searchKeys->setEnabled(false);
  auto* launchKeys = Control<QComboBox>("LaunchOndoHotKeyCombo");
  launchKeys->clear();
  for (const auto& key : OfferedLaunchKeys()) launchKeys->addItem(QString::fromStdString(key));
  const auto launch = list.LaunchHotKey();
  if (!launch) {
    Control<QLabel>("Label2")->hide();
    launchKeys->hide();
  } else if (launch->modifiers == kLaunchHotKeyModifiers) {
    SelectComboHotKey(launchKeys, launch->key);
  }
  for (const auto& [locator, item] : searchItems_) UpdateSearchTreeNodeName(item);
  connect(tree, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) { SearchesTreeSelectionChanged(previous, current); });
  connect(searchKeys, &QComboBox::activated, this, [this] { SearchHotKeyComboChange(); });
  connect(launchKeys, &QComboBox::activated, this, [this] { LaunchOndoHotKeyComboChange(); });
}

void TOptionsForm2::SearchesTreeSelectionChanged(QTreeWidgetItem* previous, QTreeWidgetItem* current) {
  if (!current) return;
  auto& list = HotKeyList();
  auto* combo = Control<QComboBox>("SearchHotKeyCombo");
  auto* label = Control<QLabel>("SelectedSearchLabel");
  if (const std::string prev = Locator(previous); !prev.empty()) {
    if (const auto key = list.FindHotKey(prev)) RemoveHotKeyFromCombo(combo, key->key);
  }
  const std::string locator = Locator(current);
  if (locator.empty()) {
    SelectComboHotKey(combo, 0);
    combo->setEnabled(false);
    label->clear();
    return;
  }
  combo->setEnabled(true);
  label->setText(current->data(0, kBaseCaptionRole).toString());
  if (const auto key = list.FindHotKey(locator)) {
    AddHotKeyToCombo(combo, key->key);
    SelectComboHotKey(combo, key->key);
  } else {
    SelectComboHotKey(combo, 0);
  }
}

void TOptionsForm2::SearchHotKeyComboChange() {
  auto* tree = Control<QTreeWidget>("SearchesTree");
  QTreeWidgetItem* item = tree->currentItem();
  const std::string locator = Locator(item);
  if (locator.empty()) return;
  const char key = KeyOf(Control<QComboBox>("SearchHotKeyCombo")->currentText());
  ApplyButton->setEnabled(true);
  HotKeyList().SetSearchHotKey(locator, {kSearchHotKeyModifiers, key});
  UpdateSearchTreeNodeName(item);
}

void TOptionsForm2::LaunchOndoHotKeyComboChange() {
  const char key = KeyOf(Control<QComboBox>("LaunchOndoHotKeyCombo")->currentText());
  ApplyButton->setEnabled(true);
  HotKeyList().SetLaunchHotKey({kLaunchHotKeyModifiers, key});
}

void TOptionsForm2::UpdateSearchTreeNodeName(QTreeWidgetItem* item) {
  const std::string locator = Locator(item);
  if (locator.empty()) return;
  const std::string base = item->data(0, kBaseCaptionRole).toString().toStdString();
  item->setText(0, QString::fromStdString(HotKeyCaption(base, HotKeyList().FindHotKey(locator))));
  Control<QTreeWidget>("SearchesTree")->resizeColumnToContents(0);
}

}  // namespace ondo
