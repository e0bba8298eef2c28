#include "store/tabs/columnsets.h"

#include <array>

namespace ondo {

namespace {

// Position: caption, field id, width, kind, right-aligned, keeps the right end.
constexpr TColumnDef kAllColumns[] = {
    {"Source", 0, 75, kColumnText, false, false},
    {"Name", 2, 160, kColumnText, false, false},
    {"Type", 1, 120, kColumnText, false, false},
    {"Date/Time", 4, 110, kColumnDateTime, false, false},
    {"Size", 5, 60, kColumnNumber, true, false},
    {"Path", 3, 330, kColumnText, false, true},
    {"Flags", 11, 60, kColumnFileFlags, false, false},
    {"Client", 8, 60, kColumnText, false, false},
    {"From", 15, 110, kColumnText, false, false},
    {"Subject", 14, 200, kColumnText, false, false},
    {"Attachments", 19, 130, kColumnText, false, false},
    {"To", 16, 150, kColumnText, false, false},
    {"Folder Name", 9, 75, kColumnText, false, false},
    {"CC", 17, 145, kColumnText, false, false},
    {"BCC", 18, 145, kColumnText, false, false},
    {"Folder Path", 10, 150, kColumnText, false, true},
    {"Profile/PST", 20, 150, kColumnText, false, false},
    {"Importance", 21, 100, kColumnText, false, false},
    {"Status", 22, 100, kColumnText, false, false},
    {"Flag Text", 12, 75, kColumnText, false, false},
    {"Completed", 13, 70, kColumnDateTime, false, false},
    {"Contacts", 23, 120, kColumnText, false, false},
    {"Categories", 24, 120, kColumnText, false, false},
    {"Sensitivity", 25, 120, kColumnText, false, false},
    {"Expiration", 26, 55, kColumnDateTime, false, false},
    {"Reminder", 27, 55, kColumnDateTime, false, false},
    {"Read Receipt Requested", 28, 130, kColumnText, false, false},
    {"Delivery Receipt Requested", 29, 140, kColumnText, false, false},
    {"Reply To", 30, 75, kColumnText, false, false},
    {"File As", 31, 120, kColumnText, false, false},
    {"Company", 48, 180, kColumnOneLine, false, false},
    {"Job Title", 49, 130, kColumnOneLine, false, false},
    {"Work Phone", 37, 100, kColumnText, false, false},
    {"Work FAX", 41, 100, kColumnText, false, false},
    {"Mobile Phone", 39, 100, kColumnText, false, false},
    {"Home Phone", 38, 100, kColumnText, false, false},
    {"Pager", 40, 120, kColumnText, false, false},
    {"Email Address", 32, 110, kColumnText, false, false},
    {"Webpage", 35, 120, kColumnText, false, false},
    {"Birthday", 42, 120, kColumnDate, false, false},
    {"Anniversary", 43, 110, kColumnDate, false, false},
    {"Business Address", 44, 110, kColumnOneLine, false, false},
    {"Home Address", 45, 100, kColumnOneLine, false, false},
    {"Other Address", 46, 100, kColumnOneLine, false, false},
    {"Personal Webpage", 36, 60, kColumnText, false, false},
    {"IM Address", 47, 100, kColumnText, false, false},
    {"Department", 50, 100, kColumnOneLine, false, false},
    {"Office", 51, 65, kColumnOneLine, false, false},
    {"Profession", 52, 70, kColumnOneLine, false, false},
    {"Manager", 53, 70, kColumnOneLine, false, false},
    {"Assistant", 54, 80, kColumnOneLine, false, false},
    {"Nickname", 55, 120, kColumnText, false, false},
    {"Spouse", 56, 120, kColumnText, false, false},
    {"2nd Email Address", 33, 100, kColumnText, false, false},
    {"3rd Email Address", 34, 100, kColumnText, false, false},
    {"Archive Type", 59, 100, kColumnText, false, false},
    {"Message", 60, 200, kColumnText, false, false},
    {"Author", 61, 100, kColumnText, false, false},
    {"Owner", 62, 100, kColumnText, false, false},
    {"Date Created", 63, 110, kColumnDateTime, false, false},
    {"Indexing Status", 65, 100, kColumnText, false, false},
};

constexpr TColumnDef kCalendarColumns[] = {
    {"Subject", 0, 180, kColumnText, false, false},
    {"Location", 1, 70, kColumnText, false, false},
    {"Label", 2, 70, kColumnText, false, false},
    {"Start Time", 3, 120, kColumnDateTime, false, false},
    {"End Time", 4, 120, kColumnDateTime, false, false},
    {"Notes", 5, 100, kColumnOneLine, false, false},
    {"Attendees", 6, 180, kColumnText, false, false},
    {"Contacts", 7, 100, kColumnText, false, false},
    {"Categories", 8, 100, kColumnText, false, false},
    {"Show Time As", 9, 80, kColumnText, false, false},
    {"Reminder", 10, 70, kColumnDateTime, false, false},
    {"Attachments", 11, 100, kColumnText, false, false},
    {"Recurring", 12, 70, kColumnText, false, false},
    {"Folder Name", 14, 100, kColumnText, false, false},
    {"Folder Path", 13, 100, kColumnText, false, true},
    {"Profile/PST", 15, 100, kColumnText, false, false},
    {"Client", 16, 80, kColumnText, false, false},
    {"Importance", 17, 70, kColumnText, false, false},
    {"Sensitivity", 18, 70, kColumnText, false, false},
    {"Online Meeting", 19, 100, kColumnText, false, false},
    {"Directory Server", 20, 100, kColumnText, false, false},
    {"Organizer", 21, 100, kColumnText, false, false},
    {"Office Document", 22, 100, kColumnText, false, true},
    {"Event Address", 23, 100, kColumnText, false, false},
};

constexpr TColumnDef kNotesColumns[] = {
    {"Subject", 0, 180, kColumnText, false, false},
    {"Created", 1, 120, kColumnDateTime, false, false},
    {"Notes", 2, 120, kColumnOneLine, false, false},
    {"Color", 3, 60, kColumnText, false, false},
    {"Categories", 4, 100, kColumnText, false, false},
    {"Contacts", 5, 100, kColumnText, false, false},
    {"Folder Name", 7, 100, kColumnText, false, false},
    {"Folder Path", 6, 100, kColumnText, false, true},
    {"Profile/PST", 8, 100, kColumnText, false, false},
    {"Client", 9, 80, kColumnText, false, false},
};

constexpr TColumnDef kJournalColumns[] = {
    {"Subject", 0, 180, kColumnText, false, false},
    {"Entry Type", 1, 100, kColumnText, false, false},
    {"Company", 2, 100, kColumnText, false, false},
    {"Start Time", 3, 120, kColumnDateTime, false, false},
    {"Duration", 4, 120, kColumnDuration, false, false},
    {"Notes", 5, 100, kColumnOneLine, false, false},
    {"Contacts", 6, 100, kColumnText, false, false},
    {"Categories", 7, 100, kColumnText, false, false},
    {"Attachments", 8, 100, kColumnText, false, false},
    {"Folder Name", 10, 100, kColumnText, false, false},
    {"Folder Path", 9, 100, kColumnText, false, true},
    {"Profile/PST", 11, 100, kColumnText, false, false},
    {"Client", 12, 80, kColumnText, false, false},
    {"Importance", 13, 70, kColumnText, false, false},
    {"Sensitivity", 14, 70, kColumnText, false, false},
};

constexpr TColumnDef kTasksColumns[] = {
    {"Subject", 0, 180, kColumnText, false, false},
    {"Status", 1, 70, kColumnText, false, false},
    {"Importance", 2, 70, kColumnText, false, false},
    {"Owner", 3, 80, kColumnText, false, false},
    {"Due Date", 4, 120, kColumnDate, false, false},
    {"Start Date", 5, 120, kColumnDate, false, false},
    {"Date Completed", 6, 120, kColumnDate, false, false},
    {"% Complete", 7, 80, kColumnPercent, false, false},
    {"Total Work", 8, 80, kColumnReminder, false, false},
    {"Actual Work", 9, 80, kColumnReminder, false, false},
    {"Mileage", 10, 80, kColumnText, false, false},
    {"Billing Info", 11, 80, kColumnText, false, false},
    {"Company", 12, 100, kColumnText, false, false},
    {"Notes", 13, 100, kColumnOneLine, false, false},
    {"Contacts", 15, 100, kColumnText, false, false},
    {"Categories", 16, 100, kColumnText, false, false},
    {"Reminder", 14, 100, kColumnDateTime, false, false},
    {"Attachments", 17, 100, kColumnText, false, false},
    {"Recurring", 18, 100, kColumnText, false, false},
    {"Group", 19, 70, kColumnText, false, false},
    {"Folder Name", 21, 100, kColumnText, false, false},
    {"Folder Path", 20, 100, kColumnText, false, true},
    {"Profile/PST", 22, 100, kColumnText, false, false},
    {"Client", 23, 80, kColumnText, false, false},
    {"Sensitivity", 24, 70, kColumnText, false, false},
};

constexpr TColumnDef kWebColumns[] = {{"Results", -1, 100, kColumnText, false, false}};

// The All-database tabs show the columns of their shipped searches (Files
// those of its file searches); the calendar, notes, journal and tasks tabs
// show their whole sets.
constexpr const char* kEmailDefault[] = {"From", "To", "Subject", "Date/Time", "Folder Name", "Attachments"};
constexpr const char* kFilesDefault[] = {"Name", "Type", "Date/Time", "Size", "Path", "Folder Name"};
constexpr const char* kAttachmentDefault[] = {"From", "To", "Subject", "Date/Time", "Name", "Type", "Size", "Folder Name"};
constexpr const char* kContactDefault[] = {"File As", "Client", "Categories", "Email Address", "IM Address"};
constexpr const char* kIMDefault[] = {"From", "To", "Message", "Date/Time", "Archive Type"};

constexpr std::array<TBuiltInTabDef, 10> kBuiltInTabs = {{
    {"Email", kEmailTabId, kAllDatabaseId, kAllColumns, kEmailDefault},
    {"Files", kFilesTabId, kAllDatabaseId, kAllColumns, kFilesDefault},
    {"Web", kWebTabId, kNoDatabaseId, kWebColumns, {}},
    {"Attachment", kAttachmentTabId, kAllDatabaseId, kAllColumns, kAttachmentDefault},
    {"Contact", kContactTabId, kAllDatabaseId, kAllColumns, kContactDefault},
    {"Calendar", kCalendarTabId, kCalendarTabId, kCalendarColumns, {}},
    {"Notes", kNotesTabId, kNotesTabId, kNotesColumns, {}},
    {"Journal", kJournalTabId, kJournalTabId, kJournalColumns, {}},
    {"OTasks", kTasksTabId, kTasksTabId, kTasksColumns, {}},
    {"IM", kIMTabId, kAllDatabaseId, kAllColumns, kIMDefault},
}};

}  // namespace

std::span<const TBuiltInTabDef> BuiltInTabs() { return kBuiltInTabs; }
std::span<const TColumnDef> AllColumnSet() { return kAllColumns; }
std::span<const TColumnDef> CalendarColumnSet() { return kCalendarColumns; }
std::span<const TColumnDef> NotesColumnSet() { return kNotesColumns; }
std::span<const TColumnDef> JournalColumnSet() { return kJournalColumns; }
std::span<const TColumnDef> TasksColumnSet() { return kTasksColumns; }

std::span<const char* const> DefaultTabColumns(int32_t tabId) {
  for (const TBuiltInTabDef& def : kBuiltInTabs) {
    if (def.tabId == tabId) return def.defaultColumns;
  }
  return {};
}

int ScreenSizeRow(int width, int height) {
  if (width == 1280 && height == 1024) return 1;
  if (width == 1600 && height == 1200) return 2;
  return 0;
}

int32_t DefaultColumnWidth(const TColumnDef& column, int /*row*/) { return column.width; }

}  // namespace ondo
