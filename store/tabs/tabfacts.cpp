#include "store/tabs/tabfacts.h"

#include <stdexcept>

#include "core/settings/adminini.h"
#include "core/settings/options.h"
#include "store/tabs/columnsets.h"
#include "store/database.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {

std::function<bool()>& OutlookProbe() {
  static std::function<bool()> probe;
  return probe;
}

// The field of a database id in a table of (database id, field) pairs; -1 none.
template <size_t N>
int32_t FieldOf(const int32_t (&table)[N][2], int32_t databaseId) {
  for (const auto& entry : table)
    if (entry[0] == databaseId) return entry[1];
  return -1;
}

constexpr int32_t kClientFields[][2] = {{7, 16}, {8, 9}, {9, 12}, {10, 23}, {kAllDatabaseId, 8}};
constexpr int32_t kFolderFields[][2] = {{7, 13}, {8, 6}, {9, 9}, {10, 20}, {kAllDatabaseId, 10}};

// The database of the tab of window 0 when it exists and is loaded.
TDatabase* LoadedDatabaseOfTab(int32_t tabId, int32_t* databaseId) {
  TabInfoPtr tab = LookupTabInfo(0, tabId);
  if (!tab) return nullptr;
  *databaseId = tab->DatabaseId;
  TDatabase* database = TabDatabase(*tab);
  return database && database->IsReady() ? database : nullptr;
}

}  // namespace

bool IsPimTab(int32_t tabId) { return tabId == kEmailTabId || IsPimSourceTab(tabId); }

bool IsPimSourceTab(int32_t tabId) { return tabId >= kContactTabId && tabId <= kTasksTabId; }

std::optional<std::string> TabItemNoun(int32_t tabId) {
  switch (tabId) {
    case kEmailTabId: return "emails";
    case kContactTabId: return "contacts";
    case kCalendarTabId: return "appointments";
    case kNotesTabId: return "notes";
    case kJournalTabId: return "journal entries";
    case kTasksTabId: return "tasks";
    default: return std::nullopt;
  }
}

std::string PreviewKindName(int32_t tabId) {
  if (tabId == kContactTabId) return "Contacts";
  if (tabId == kIMTabId) return "IM";
  return "";
}

int32_t GetTabClientField(int32_t databaseId) {
  const int32_t field = FieldOf(kClientFields, databaseId);
  if (field < 0) throw std::runtime_error("Invalid dbid passed to GetTabClientField");
  return field;
}

std::string GetItemClient(int32_t tabId, int32_t item) {
  int32_t databaseId = kNoDatabaseId;
  TDatabase* database = LoadedDatabaseOfTab(tabId, &databaseId);
  const int32_t field = FieldOf(kClientFields, databaseId);
  return database && field >= 0 ? database->GetFieldText(field, item) : "";
}

std::string GetTabItemFolder(int32_t tabId, int32_t item) {
  int32_t databaseId = kNoDatabaseId;
  TDatabase* database = LoadedDatabaseOfTab(tabId, &databaseId);
  if (!database) return "";
  const int32_t field = FieldOf(kFolderFields, databaseId);
  if (field < 0) throw std::runtime_error("Invalid tabid passed to GetTabItemFolder");
  return database->GetFieldText(field, item);
}

int32_t ItemTabId(int32_t item) {
  TDatabase* all = FindDatabase(kAllDatabaseId);
  if (!all || !all->IsReady()) return kAllDatabaseId;
  const std::string type = all->GetFieldText(1, item);
  struct Marker {
    const char* text;
    int32_t tabId;
  };
  for (const Marker m : {Marker{"Attached", kAttachmentTabId}, Marker{"File", kFilesTabId},
                         Marker{"Email", kEmailTabId}, Marker{"Contact", kContactTabId}, Marker{"IM", kIMTabId}})
    if (type.find(m.text) != std::string::npos) return m.tabId;
  return kAllDatabaseId;
}

bool IsPimTabEnabled(int32_t tabId) {
  switch (tabId) {
    case kCalendarTabId: return OptionalFeatureOn("CalendarTab");
    case kNotesTabId: return OptionalFeatureOn("NotesTab");
    case kJournalTabId: return OptionalFeatureOn("JournalTab");
    case kTasksTabId: return OptionalFeatureOn("TasksTab");
    default: return true;
  }
}

bool IsTabDisabled(int32_t tabId) {
  if (!IsPimTabEnabled(tabId)) return true;
  if (IsPimSourceTab(tabId) && !(OutlookProbe() && OutlookProbe()())) return true;
  if (tabId == kWebTabId) {
    TAdminIni* ini = StateIni();
    return !(ini && ini->AdminReadBool("General", "EnableWebTab", false, true));
  }
  return false;
}

void SetOutlookInstalledProbe(std::function<bool()> probe) { OutlookProbe() = std::move(probe); }

}  // namespace ondo
