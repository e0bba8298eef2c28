#include "mainwindow/commands/mainbars.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>
#include <filesystem>

#include "core/processstate.h"
#include "core/settings/buildidentity.h"
#include "mainwindow/commands/barcustomize.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/commands/portalcommands.h"
#include "mainwindow/searchbar/searchactivation.h"
#include "mainwindow/startup/usagestatlink.h"
#include "panes/list/listpane.h"
#include "platform/eventlog.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {

const char* SourceText(TLinkSource source) {
  switch (source) {
    case TLinkSource::kToolbar: return "Toolbar";
    case TLinkSource::kMenu: return "Menu";
    case TLinkSource::kContextMenu: return "Context_Menu";
    case TLinkSource::kNone: return "Shortcut Key";
  }
  return "";
}

// The proxy's state from its command.
void Follow(QAction* proxy, const QAction* command) {
  proxy->setEnabled(command->isEnabled());
  proxy->setCheckable(command->isCheckable());
  proxy->setChecked(command->isChecked());
}

}  // namespace

TMainBars::TMainBars(TMainForm& form, TBarModel& model) : QObject(&form), form_(form), model_(model) {
  model_.SetLinkChanged([this](const std::string& bar) {
    if (bar == kActionsToolbar && !copying_ && !mirrored_.empty()) writeBack_ = true;
  });
}

TMainBars::~TMainBars() { model_.SetLinkChanged({}); }

void TMainBars::RegisterCommand(const std::string& name, QAction* action) { registered_[name] = action; }

QAction* TMainBars::Command(const std::string& name) {
  if (auto found = registered_.find(name); found != registered_.end() && found->second) return found->second;
  if (lookup_) {
    if (QAction* action = lookup_(name)) {
      WatchCommand(name, action);
      return action;
    }
  }
  if (auto found = placeholders_.find(name); found != placeholders_.end()) return found->second;
  const TBarItem* item = FindBarItem(name);
  auto* placeholder = new QAction(QString::fromStdString(item ? item->caption : name), this);
  placeholder->setObjectName(QString::fromStdString(name));
  placeholder->setEnabled(false);
  placeholders_[name] = placeholder;
  WatchCommand(name, placeholder);
  return placeholder;
}

bool TMainBars::IsPlaceholder(const std::string& name) {
  const auto found = placeholders_.find(name);
  return found != placeholders_.end() && Command(name) == found->second;
}

void TMainBars::WatchCommand(const std::string& name, QAction* command) {
  if (watched_.count(command)) return;
  watched_[command] = name;
  // A trigger that no link started is the command's own shortcut.
  connect(command, &QAction::triggered, this, [this, command] {
    const auto found = watched_.find(command);
    if (found == watched_.end()) return;
    ItemClicked(found->second, triggering_.value_or(TLinkSource::kNone));
  });
  connect(command, &QObject::destroyed, this, [this, command] { watched_.erase(command); });
}

QAction* TMainBars::LinkAction(const TBarLink& link, TLinkSource source, QObject* owner) {
  QAction* command = Command(link.item);
  auto* proxy = new QAction(QString::fromStdString(TBarModel::LinkCaption(link)), owner);
  proxy->setObjectName(QString::fromStdString(link.item));
  proxy->setIcon(command->icon());
  proxy->setVisible(link.visible && command->isVisible());
  Follow(proxy, command);
  connect(command, &QAction::changed, proxy, [proxy, command, visible = link.visible] {
    Follow(proxy, command);
    proxy->setVisible(visible && command->isVisible());
  });
  connect(proxy, &QAction::triggered, this, [this, command = QPointer<QAction>(command), source] {
    if (!command || !command->isEnabled()) return;
    triggering_ = source;
    command->trigger();
    triggering_.reset();
  });
  return proxy;
}

QAction* TMainBars::LinkProxy(const std::string& bar, const std::string& item, QObject* owner) {
  const TBar* found = model_.FindBar(bar);
  if (!found) return nullptr;
  for (const TBarLink& link : found->links) {
    if (link.item == item) return LinkAction(link, TLinkSource::kNone, owner);
  }
  return nullptr;
}

void TMainBars::PlacePreviewHeader() {
  if (!dock_ || !actions_) return;
  dock_->setFixedHeight(PreviewHeaderTop(0, actions_->isVisibleTo(dock_) ? 1 : 0, false, 0));
}

void TMainBars::CreateActionsToolbar() {
  if (actions_) return;
  QWidget* preview = form_.ViewPanePanel();
  dock_ = new QWidget(preview);
  dock_->setObjectName("ViewPaneDockControl");
  // One docked row: the preview below keeps the rest of the panel.
  dock_->setFixedHeight(26);
  auto* row = new QVBoxLayout(dock_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  actions_ = new QToolBar(QString::fromStdString(kActionsToolbar), dock_);
  actions_->setObjectName(kActionsToolbar);
  actions_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  actions_->setMovable(false);
  actions_->setFixedHeight(26);
  row->addWidget(actions_);
  if (auto* layout = qobject_cast<QVBoxLayout*>(preview->layout())) {
    layout->insertWidget(0, dock_);
  } else {
    dock_->setGeometry(0, 0, preview->width(), 26);
  }
  mirrored_.clear();
  if (const TBar* bar = model_.FindBar(kActionsToolbar)) actions_->setVisible(bar->visible);
  // The toolbar's own shown state, not its panel's, decides (isVisibleTo).
  connect(actions_, &QToolBar::visibilityChanged, this, [this] { PlacePreviewHeader(); });
  PlacePreviewHeader();
}

void TMainBars::RedrawActionsToolbar() {
  if (!actions_) return;
  const TBar* bar = model_.FindBar(kActionsToolbar);
  for (QAction* old : actions_->actions()) {
    actions_->removeAction(old);
    if (old->parent() == actions_) old->deleteLater();
  }
  if (!bar) return;
  for (const TBarLink& link : bar->links) {
    if (link.beginGroup && !actions_->actions().isEmpty()) actions_->addSeparator();
    actions_->addAction(LinkAction(link, TLinkSource::kToolbar, actions_));
  }
}

bool TMainBars::ToggleActionsFocus(QWidget* focus) {
  if (!actions_) return false;
  if (focus && (focus == actions_ || actions_->isAncestorOf(focus))) {
    QWidget* preview = form_.ViewPanePanel();
    for (QWidget* child : preview->findChildren<QWidget*>()) {
      if (child->isVisible() && child->focusPolicy() != Qt::NoFocus && !actions_->isAncestorOf(child) &&
          child != actions_ && child != dock_) {
        child->setFocus(Qt::ShortcutFocusReason);
        return true;
      }
    }
    return false;
  }
  for (QAction* action : actions_->actions()) {
    QWidget* button = actions_->widgetForAction(action);
    if (!button || !button->isVisible() || !action->isEnabled() || !action->isVisible()) continue;
    button->setFocusPolicy(Qt::TabFocus);
    button->setFocus(Qt::ShortcutFocusReason);
    return true;
  }
  return false;
}

QObject* TMainBars::TabToolbar(const std::string& bar) {
  if (!model_.FindBar(bar)) return nullptr;
  const QString name = QString::fromStdString(bar);
  if (QObject* known = findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return known;
  auto* handle = new QObject(this);
  handle->setObjectName(name);
  return handle;
}

void TMainBars::ShowTabToolbarInActions(const std::string& bar) {
  if (bar.empty() || !model_.FindBar(bar)) return;
  mirrored_.clear();
  copying_ = true;
  model_.CopyBarLinks(bar, kActionsToolbar);
  copying_ = false;
  mirrored_ = bar;
  writeBack_ = false;
  RedrawActionsToolbar();
}

bool TMainBars::WriteBackWhenDue() {
  if (!writeBack_) return false;
  writeBack_ = false;
  if (mirrored_.empty()) return false;
  const std::string mirrored = mirrored_;
  mirrored_.clear();
  model_.CopyBarLinks(kActionsToolbar, mirrored);
  mirrored_ = mirrored;
  return true;
}

void TMainBars::ActionsToolbarReset() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  model_.ResetActionsTemplates();
  model_.ApplyShortCaptions(Edition() == kEditionPortal);
  if (Edition() == kEditionPortal) AddQueryButtonToBars(model_);
  const std::string current = mirrored_;
  ShowTabToolbarInActions(current);
  QApplication::restoreOverrideCursor();
}

void TMainBars::FillMenu(QMenu& menu, const std::string& bar, TLinkSource source) {
  for (QAction* old : menu.actions()) {
    menu.removeAction(old);
    if (old->parent() == &menu) old->deleteLater();
  }
  const TBar* found = model_.FindBar(bar);
  if (!found) return;
  for (const TBarLink& link : found->links) {
    if (link.beginGroup && !menu.actions().isEmpty()) menu.addSeparator();
    menu.addAction(LinkAction(link, source, &menu));
  }
}

void TMainBars::SetToolbarsLocked(bool locked) {
  model_.SetLocked(locked);
  if (actions_) {
    const TBar* bar = model_.FindBar(kActionsToolbar);
    actions_->setFloatable(bar && bar->canFloat);
    actions_->setStyleSheet(bar && !bar->border ? "QToolBar { border: none; }" : "");
  }
}

bool TMainBars::ItemIsOnListPopup(const std::string& item) const {
  if (listPopupBar_.empty()) return false;
  const TBar* bar = model_.FindBar(listPopupBar_);
  if (!bar) return false;
  for (const TBarLink& link : bar->links) {
    if (link.item == item) return true;
  }
  return false;
}

void TMainBars::ItemClicked(const std::string& item, TLinkSource source) {
  if (!ItemIsOnListPopup(item)) return;
  const TabInfoPtr tab = CurrentTabInfo(form_.InterfaceIndex());
  int firstRow = -1;
  if (auto* pane = dynamic_cast<TListPane*>(form_.ListPane())) firstRow = pane->State().FirstSelectedItem();
  const TBarItem* known = FindBarItem(item);
  const std::string caption = known ? known->caption : item;
  UsageStatLink().LogItemAction(tab ? tab->TabId : -1, SourceText(source), firstRow,
                                form_.Activation().GetSelectedSearchNodeData(), caption);
  if (onLogged) onLogged({item, SourceText(source)});
}

std::string TMainBars::LayoutPath() {
  const std::string folder = Identity().dataFolder;
  return folder.empty() ? std::string() : (std::filesystem::path(folder) / kBarSettingsFile).string();
}

bool TMainBars::LoadLayout() {
  if (LayoutPath().empty()) return false;
  const bool loaded = model_.Load(LayoutPath());
  if (loaded && actions_) {
    if (const TBar* bar = model_.FindBar(kActionsToolbar)) actions_->setVisible(bar->visible);
    PlacePreviewHeader();
  }
  return loaded;
}

bool TMainBars::SaveLayout() {
  if (TBar* bar = model_.FindBar(kActionsToolbar); bar && actions_) bar->visible = !actions_->isHidden();
  if (LayoutPath().empty()) return false;
  std::string error;
  if (model_.Save(LayoutPath(), &error)) return true;
  platform::LogEvent(platform::EventType::Warning, "Toolbar layout not saved: " + error);
  return false;
}

void TMainBars::CustomizeBarsButtonClick(const std::vector<TCustomizedBar>& more) {
  std::vector<TCustomizedBar> bars{{kActionsToolbar, [this] { ActionsToolbarReset(); }}};
  bars.insert(bars.end(), more.begin(), more.end());
  TBarCustomizeForm dialog(model_, bars, &form_);
  customizing_ = true;
  dialog.exec();
  customizing_ = false;
  RedrawActionsToolbar();
  WriteBackWhenDue();
}

}  // namespace ondo
