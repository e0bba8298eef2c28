// The administrator's locks on the options dialog: the normal-mode pass of
// "adminoptions.ini" over the visible page, and in administrator mode the
// marks beside groups, check boxes and buttons with the set-up file.
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include "core/text/translations.h"
#include "panes/options/optionsform.h"
#include "panes/options/statepictures.h"

namespace ondo {

namespace {

constexpr int kRowRole = Qt::UserRole + 1;
constexpr int kMarkSize = kStatePictureSize + 1;

bool Markable(QWidget* w) {
  return qobject_cast<QGroupBox*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QPushButton*>(w) ||
         w->objectName() == "LaunchOndoHotKeyCombo";
}

QWidget* PageOf(QWidget* w, QStackedWidget* pages) {
  while (w && w->parentWidget() != pages) w = w->parentWidget();
  return w;
}

}  // namespace

bool TOptionsForm2::AdminMarked(QWidget* control) const {
  return std::any_of(adminMarked_.begin(), adminMarked_.end(), [&](const TPassMark& m) { return m.control == control; });
}

void TOptionsForm2::NoteAdminChange(QWidget* control) {
  if (!AdminMarked(control)) adminMarked_.push_back({control, control->isEnabled(), !control->isHidden()});
}

void TOptionsForm2::UndoAdminPass() {
  for (auto it = adminMarked_.rbegin(); it != adminMarked_.rend(); ++it) {
    it->control->setEnabled(it->wasEnabled);
    it->control->setVisible(it->wasVisible);
  }
  adminMarked_.clear();
}

void TOptionsForm2::LoadAdminOptions() {
  const std::string path = AdminOptionsPath();
  if (!QFileInfo::exists(QString::fromStdString(path))) return;
  auto file = std::make_unique<TAdminOptionsFile>();
  if (file->Load(path)) adminFile_ = std::move(file);
}

QWidget* TOptionsForm2::FindOnPage(QWidget* page, const std::string& name) const {
  return page ? page->findChild<QWidget*>(QString::fromStdString(name)) : nullptr;
}

bool TOptionsForm2::NodeDependent(QWidget* control) const {
  const QString outlook = QString::fromStdString(Translate("IDS_22", "TOptionsForm2")).toUpper();
  const QString lotus = QString::fromStdString(Translate("IDS_28", "TOptionsForm2")).toUpper();
  QTreeWidgetItem* item = OptionsTree->currentItem();
  const QString caption = item ? item->text(0).toUpper() : QString();
  for (QWidget* w = control; w && w != Pages; w = w->parentWidget()) {
    const QString name = w->objectName();
    if (name == "GroupBox5" || name == "IndexScheduleGroup" || name == "SelectFoldersButton") return true;
    if (name == "OutlookOptionsGroup" && caption == outlook) return true;
    if ((name == "LotusTxt" || name == "SetLotusPasswordButton") && caption == lotus) return true;
  }
  return false;
}

void TOptionsForm2::AdminApply(QWidget* control, bool hidden, bool readOnly, const TNodeSettings& row) {
  const bool nodeDependent = NodeDependent(control);
  if (nodeDependent && !hidden && control->isHidden()) {
    ShowWithAdminMark(control);
  } else if (hidden) {
    NoteAdminChange(control);
    control->hide();
  } else if (nodeDependent && !readOnly && !control->isEnabled()) {
    NoteAdminChange(control);
    control->setEnabled(true);
  } else if (readOnly) {
    NoteAdminChange(control);
    control->setEnabled(false);
  }
  (void)row;
}

void TOptionsForm2::AdminWalk(QWidget* parent, bool inheritedHidden, bool inheritedReadOnly, const TNodeSettings& row) {
  QWidget* page = Pages->currentWidget();
  for (QObject* child : parent->children()) {
    auto* control = qobject_cast<QWidget*>(child);
    if (!control || control->objectName().isEmpty() || control->objectName().endsWith(kAdminMarkSuffix)) continue;
    const std::string name = control->objectName().toStdString();
    const int state = adminFile_->State(row, name);
    const bool hidden = inheritedHidden || state == kAdminHidden;
    const bool readOnly = inheritedReadOnly || state == kAdminReadOnly;
    AdminApply(control, hidden, readOnly, row);
    if (hidden || readOnly) {
      for (std::string f = AdminFollowerOf(name); !f.empty(); f = AdminFollowerOf(f)) {
        if (QWidget* follower = FindOnPage(page, f)) AdminApply(follower, hidden, readOnly, row);
      }
    }
    if (qobject_cast<QGroupBox*>(control)) AdminWalk(control, hidden, readOnly, row);
  }
}

void TOptionsForm2::ApplyAdminLocks() {
  if (!adminFile_ || selectedRow_ < 0) return;
  const TNodeSettings& row = OptionRows()[selectedRow_];
  if (row.description.empty()) return;
  AdminWalk(Pages->currentWidget(), false, false, row);
}

void TOptionsForm2::HideWithAdminMark(QWidget* control) {
  if (!control) return;
  control->hide();
  if (auto it = marks_.find(control); it != marks_.end()) it->second->hide();
}

void TOptionsForm2::ShowWithAdminMark(QWidget* control) {
  if (!control) return;
  control->show();
  if (auto it = marks_.find(control); it != marks_.end()) it->second->show();
}

void TOptionsForm2::CreateAdminMarks() {
  for (int p = 0; p < Pages->count(); ++p) {
    QWidget* page = Pages->widget(p);
    const auto controls = page->findChildren<QWidget*>();
    for (QWidget* control : controls) {
      if (!Markable(control) || control->isHidden()) continue;
      QWidget* markParent = qobject_cast<QGroupBox*>(control) ? control->parentWidget() : control->parentWidget();
      auto* mark = new QLabel(markParent);
      mark->setObjectName(control->objectName() + kAdminMarkSuffix);
      mark->setFixedSize(kMarkSize, kMarkSize);
      mark->setPixmap(AdminStatePicture(kAdminReadWrite, this));
      mark->setProperty("adminState", kAdminReadWrite);
      mark->setCursor(Qt::PointingHandCursor);
      mark->installEventFilter(this);
      mark->raise();
      marks_[control] = mark;
    }
  }
  for (int n = 0; n < kOptionNodeCount; ++n) {
    if (nodeItems_[n]) nodeItems_[n]->setIcon(0, QIcon(AdminStatePicture(nodeAdminStates_[n], this)));
  }
}

void TOptionsForm2::LoadAdminSetupFile() {
  TAdminOptionsFile file;
  file.Load(AdminSetupPath());
  auto& rows = OptionRows();
  for (int n = 0; n < kOptionNodeCount; ++n) {
    if (rows[n].description.empty()) continue;
    nodeAdminStates_[n] = file.State(rows[n], kAdminNodeStateKey) == kAdminHidden ? kAdminHidden : kAdminReadWrite;
    if (nodeItems_[n]) nodeItems_[n]->setIcon(0, QIcon(AdminStatePicture(nodeAdminStates_[n], this)));
    QWidget* page = Pages->widget(rows[n].page);
    for (const auto& [control, mark] : marks_) {
      if (PageOf(control, Pages) != page) continue;
      const std::string name = control->objectName().toStdString();
      rows[n].markStates[name] = file.State(rows[n], name);
    }
  }
}

void TOptionsForm2::ShowRowAdminStates() {
  if (selectedRow_ < 0) return;
  const auto& row = OptionRows()[selectedRow_];
  QWidget* page = Pages->currentWidget();
  if (page->layout()) page->layout()->activate();
  for (const auto& [control, mark] : marks_) {
    if (PageOf(control, Pages) != page) continue;
    const auto it = row.markStates.find(control->objectName().toStdString());
    const int state = it == row.markStates.end() ? kAdminReadWrite : it->second;
    mark->setProperty("adminState", state);
    mark->setPixmap(AdminStatePicture(state, this));
    const QRect g = control->geometry();
    if (qobject_cast<QGroupBox*>(control)) {
      mark->move(g.x() + g.width() - kMarkSize + 2, std::max(0, g.y() - 2));
    } else if (qobject_cast<QPushButton*>(control)) {
      mark->move(g.x() + g.width() + 2, g.y());
    } else {
      mark->move(control->parentWidget()->width() - 2 * kMarkSize, g.y());
    }
    mark->setVisible(!control->isHidden());
    mark->raise();
  }
}

void TOptionsForm2::AdminMarkClicked(QLabel* mark) {
  if (selectedRow_ < 0) return;
  const int state = NextAdminState(mark->property("adminState").toInt());
  mark->setProperty("adminState", state);
  mark->setPixmap(AdminStatePicture(state, this));
  QString name = mark->objectName();
  name.chop(static_cast<int>(std::strlen(kAdminMarkSuffix)));
  OptionRows()[selectedRow_].markStates[name.toStdString()] = state;
}

int TOptionsForm2::NodeAdminState(int row) const { return nodeAdminStates_.at(row); }

void TOptionsForm2::ToggleNodeAdminState(int row) {
  if (!adminMode_ || row <= 0 || row >= kOptionNodeCount) return;
  nodeAdminStates_[row] = nodeAdminStates_[row] == kAdminHidden ? kAdminReadWrite : kAdminHidden;
  if (nodeItems_[row]) nodeItems_[row]->setIcon(0, QIcon(AdminStatePicture(nodeAdminStates_[row], this)));
}

void TOptionsForm2::OptionsTreeContextPopup(const QPoint& pos) {
  QTreeWidgetItem* item = adminMode_ ? OptionsTree->itemAt(pos) : nullptr;
  if (!item) return;
  const int row = item->data(0, kRowRole).toInt();
  QMenu menu(this);
  QAction* visible = menu.addAction(QString::fromStdString(Translate("&Visible", "TOptionsForm2")));
  visible->setObjectName("VisibleNodeMenuItem");
  visible->setCheckable(true);
  visible->setChecked(NodeAdminState(row) != kAdminHidden);
  if (menu.exec(OptionsTree->viewport()->mapToGlobal(pos)) == visible) ToggleNodeAdminState(row);
}

void TOptionsForm2::SaveAdminSetupFile() {
  TAdminOptionsFile file;
  const auto& rows = OptionRows();
  for (int n = 0; n < kOptionNodeCount; ++n) {
    if (rows[n].description.empty()) continue;
    file.SetState(rows[n], kAdminNodeStateKey, nodeAdminStates_[n] == kAdminHidden ? kAdminHidden : kAdminReadWrite);
    QWidget* page = Pages->widget(rows[n].page);
    for (const auto& [control, mark] : marks_) {
      if (PageOf(control, Pages) != page) continue;
      const std::string name = control->objectName().toStdString();
      const auto it = rows[n].markStates.find(name);
      file.SetState(rows[n], name, it == rows[n].markStates.end() ? kAdminReadWrite : it->second);
    }
  }
  file.Save(AdminSetupPath());
}

bool TOptionsForm2::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (auto* mark = qobject_cast<QLabel*>(watched); mark && mark->objectName().endsWith(kAdminMarkSuffix)) {
      AdminMarkClicked(mark);
      return true;
    }
    if (adminMode_ && watched == OptionsTree->viewport()) {
      const QPoint pos = mouse->position().toPoint();
      if (QTreeWidgetItem* item = OptionsTree->itemAt(pos)) {
        QRect text = OptionsTree->visualItemRect(item);
        text.setLeft(text.left() + OptionsTree->iconSize().width() + 4);
        if (pos.x() < text.left()) {
          ToggleNodeAdminState(item->data(0, kRowRole).toInt());
          return true;
        }
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace ondo
