#include "mainwindow/commands/listmenus.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <algorithm>

#include "mainwindow/commands/mainbars.h"
#include "mainwindow/window/mainform.h"
#include "panes/list/listpane.h"

namespace ondo {

TListMenuNames ListMenusForKind(int32_t kind, bool serverFiles) {
  if (serverFiles) kind = 0;
  switch (kind) {
    case 0: return {"FilePopupMenu", "FileModeRightClickMenu"};
    case 2: return {"EmailPopupMenu", "EmailModeRightClickMenu"};
    case 3: return {"AttachmentPopupMenu", "AttachmentModeRightClickMenu"};
    case 6: return {"ContactPopupMenu", "ContactsModeRightClickMenu"};
    case 7: return {"", "CalendarModeRightClickMenu"};
    case 8: return {"", "NotesModeRightClickMenu"};
    case 9: return {"", "JournalModeRightClickMenu"};
    case 10: return {"", "OTaskModeRightClickMenu"};
    case 11: return {"IMPopupMenu", "IMModeRightClickMenu"};
    default: return {};
  }
}

const std::vector<TPlainEntry>& PlainMenuEntries(const std::string& menu) {
  static const std::map<std::string, std::vector<TPlainEntry>> kMenus = {
      {"CalendarModeRightClickMenu",
       {{"NewAppointment", "&New", "NewAppointmentButton"},
        {"OpenAppointment", "&Open", "OpenAppointmentButton"},
        {"DeleteAppointment", "&Delete", "DeleteOutlookItemButton"},
        {"PrintAppointment", "&Print", "PrintOutlookItemButton"}}},
      {"NotesModeRightClickMenu",
       {{"OpenNote", "&Open", "OpenNoteButton"},
        {"NewNote", "&New", "NewNoteButton"},
        {"ForwardNote", "&Forward", "ForwardNoteButton"},
        {"DeleteNote", "&Delete", "DeleteOutlookItemButton"},
        {"PrintNote", "&Print", "PrintOutlookItemButton"}}},
      {"JournalModeRightClickMenu",
       {{"OpenJournal", "&Open", "OpenJournalButton"},
        {"NewJournal", "&New", "NewJournalButton"},
        {"ForwardJournal", "&Forward", "ForwardJournalButton"},
        {"DeleteJournal", "&Delete", "DeleteOutlookItemButton"},
        {"PrintJournal", "&Print", "PrintOutlookItemButton"}}},
      {"OTaskModeRightClickMenu",
       {{"OpenOTask", "&Open", "OpenOTaskButton"},
        {"NewOTask", "&New", "NewOTaskButton"},
        {"ForwardOTask", "&Forward", "ForwardOTaskButton"},
        {"AssignTask", "Assig&n Task", "AssignButton"},
        {"MarkComplete", "&Mark Complete", "MarkCompleteButton"},
        {"DeleteOTask", "&Delete", "DeleteOutlookItemButton"},
        {"PrintOTask", "&Print", "PrintOutlookItemButton"}}},
  };
  static const std::vector<TPlainEntry> kNone;
  const auto found = kMenus.find(menu);
  return found == kMenus.end() ? kNone : found->second;
}

int32_t ProgressClickKind(int32_t tabId, bool allDatabase, int32_t sourceShown) {
  if (!allDatabase || sourceShown < 0) return tabId;
  if (sourceShown == 6 || sourceShown == 7 || sourceShown == 8 || sourceShown == 9 || sourceShown == 10 ||
      sourceShown == 12)
    return 6;
  if (sourceShown >= 1 && sourceShown <= 5) return 2;
  if (sourceShown == 13) return 11;
  if (sourceShown == 11) return 0;
  return tabId;
}

int ProgressPageCode(int32_t kind, const std::vector<std::string>& contactOrigins) {
  auto all = [&contactOrigins](const char* origin) {
    return !contactOrigins.empty() &&
           std::all_of(contactOrigins.begin(), contactOrigins.end(), [origin](const std::string& o) { return o == origin; });
  };
  switch (kind) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    case 3: return kAskAttachments;
    case 6:
      if (all("Tellan!")) return 14;
      if (all("Outlook")) return 15;
      if (all("Lotus")) return 16;
      return 4;
    case 7:
    case 8:
    case 9:
    case 10: return kind;
    case 11: return 6;
    default: return 0;
  }
}

TListMenus::TListMenus(TMainForm& form, TMainBars& bars, QAction* actionsMenuEntry)
    : QObject(&form), form_(form), bars_(bars), actionsEntry_(actionsMenuEntry) {
  if (QMenu* actions = actionsEntry_ ? actionsEntry_->menu() : nullptr) {
    connect(actions, &QMenu::aboutToShow, this, [this] { SetContextDeleteShortcut(true); });
    connect(actions, &QMenu::aboutToHide, this, [this] { SetContextDeleteShortcut(false); });
  }
}

void TListMenus::SetContextDeleteShortcut(bool on) {
  static const char* const kDeleteItems[] = {"DeleteFilesButton", "DeleteEmailButton", "DeleteOutlookItemButton"};
  for (QMenu* menu : {itemMenu_, actionsEntry_ ? actionsEntry_->menu() : nullptr}) {
    if (!menu) continue;
    for (QAction* entry : menu->actions()) {
      for (const char* name : kDeleteItems) {
        if (entry->objectName() == name) entry->setShortcut(on ? QKeySequence(Qt::Key_Delete) : QKeySequence());
      }
    }
  }
}

QMenu* TListMenus::PlainMenu(const std::string& name) {
  if (name.empty()) return nullptr;
  if (auto found = plain_.find(name); found != plain_.end()) return found->second;
  auto* menu = new QMenu(&form_);
  menu->setObjectName(QString::fromStdString(name));
  for (const TPlainEntry& entry : PlainMenuEntries(name)) {
    QAction* action = menu->addAction(entry.caption);
    action->setObjectName(entry.name);
    connect(action, &QAction::triggered, this, [this, command = std::string(entry.command)] {
      QAction* target = bars_.Command(command);
      if (target->isEnabled()) target->trigger();
    });
  }
  connect(menu, &QMenu::aboutToShow, this, [this, menu] { OnRightClickMenuPopup(*menu); });
  plain_[name] = menu;
  return menu;
}

QMenu* TListMenus::ItemMenuOf(const std::string& bar) {
  if (bar.empty()) return nullptr;
  if (auto found = items_.find(bar); found != items_.end()) return found->second;
  auto* menu = new QMenu(&form_);
  for (const auto& [menuName, barName] : ItemMenuBars()) {
    if (barName == bar) menu->setObjectName(QString::fromStdString(menuName));
  }
  // Drawn from the bar each time it opens: customising is kept in the bar.
  connect(menu, &QMenu::aboutToShow, this, [this, menu, bar] {
    bars_.FillMenu(*menu, bar, TLinkSource::kContextMenu);
    SetContextDeleteShortcut(true);
  });
  connect(menu, &QMenu::aboutToHide, this, [this] { SetContextDeleteShortcut(false); });
  bars_.FillMenu(*menu, bar, TLinkSource::kContextMenu);
  items_[bar] = menu;
  return menu;
}

void TListMenus::SetListPaneContextMenus(int32_t kind, bool serverFiles) {
  const TListMenuNames names = ListMenusForKind(kind, serverFiles);
  itemBar_ = names.itemMenu;
  itemMenu_ = ItemMenuOf(names.itemMenu);
  contextMenu_ = PlainMenu(names.plainMenu);
  if (auto* pane = dynamic_cast<TListPane*>(form_.ListPane())) {
    pane->SetItemMenu(itemMenu_);
    pane->SetContextMenu(contextMenu_);
  }
  bars_.SetListPopupBar(itemBar_);
  if (actionsEntry_) actionsEntry_->setEnabled(itemMenu_ != nullptr);
}

void TListMenus::OnRightClickMenuPopup(QMenu& menu) {
  const std::vector<TPlainEntry>& entries = PlainMenuEntries(menu.objectName().toStdString());
  for (QAction* action : menu.actions()) {
    for (const TPlainEntry& entry : entries) {
      if (action->objectName() == entry.name) action->setEnabled(bars_.Command(entry.command)->isEnabled());
    }
  }
}

}  // namespace ondo
