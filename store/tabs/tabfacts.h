#pragma once
// Small facts about tabs and their items: which tabs are mail and PIM tabs,
// the nouns and preview kinds of tabs, which field holds an item's client
// and folder, the tab of an All-database item, and whether a tab is shown.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ondo {

// 2 and 6 to 10.
bool IsPimTab(int32_t tabId);
// 6 to 10.
bool IsPimSourceTab(int32_t tabId);
// "emails", "contacts", "appointments", "notes", "journal entries", "tasks";
// none for other tabs.
std::optional<std::string> TabItemNoun(int32_t tabId);
// "Contacts" for 6, "IM" for 11, empty otherwise.
std::string PreviewKindName(int32_t tabId);

// The field that holds an item's client in the database (7: 16, 8: 9, 9: 12,
// 10: 23, 100: 8); raises std::runtime_error "Invalid dbid passed to
// GetTabClientField" for any other id.
int32_t GetTabClientField(int32_t databaseId);
// The client text of an item of a tab of window 0; empty when the tab or its
// database is missing or not loaded, or its database has no client field.
std::string GetItemClient(int32_t tabId, int32_t item);
// The folder path of an item of a tab of window 0 (7: field 13, 8: 6, 9: 9,
// 10: 20, 100: 10); empty when the tab or its database is missing or not
// loaded. Raises std::runtime_error "Invalid tabid passed to
// GetTabItemFolder" for a tab whose database has no folder field.
std::string GetTabItemFolder(int32_t tabId, int32_t item);
// The tab of an All-database item by its type text (field 1, case-sensitive,
// in this order): "Attached" 3, "File" 0, "Email" 2, "Contact" 6, "IM" 11,
// else 100; 100 also when the All database is missing or not loaded.
int32_t ItemTabId(int32_t item);

// For 7, 8, 9, 10 whether the optional feature "CalendarTab", "NotesTab",
// "JournalTab", "TasksTab" is on; true for every other id.
bool IsPimTabEnabled(int32_t tabId);
// A PIM tab that is not enabled; a tab 6 to 10 without the Outlook client; the
// web tab unless "General" "EnableWebTab" (administrator-aware, default
// false) is on.
bool IsTabDisabled(int32_t tabId);
// Whether the Outlook client is installed, as the Outlook sources tell it
// (none installed: false).
void SetOutlookInstalledProbe(std::function<bool()> probe);

}  // namespace ondo
