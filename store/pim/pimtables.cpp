#include "store/pim/pimtables.h"

#include "store/tabs/columnsets.h"
#include "store/fieldformat.h"
#include "store/pim/panepage.h"

namespace ondo {

namespace {

using V = TPimValue;
constexpr int32_t kNone = -1;

// A text column, a typed column, a key or bookkeeping field, the column block.
constexpr TPimFieldDef Text(const char* name) { return {name, 1, 0, V::Text, kNone}; }
constexpr TPimFieldDef Typed(const char* name, int32_t type, V value, int32_t format) {
  return {name, type, 0, value, format};
}
constexpr TPimFieldDef Key(const char* name, int32_t type = 1, V value = V::Text) { return {name, type, 2, value, kNone}; }
constexpr TPimFieldDef Folder() { return {"foln", 1, 0, V::FolderName, kNone}; }
constexpr TPimFieldDef Columns() { return {"cols", 0, 3, V::Columns, kNone}; }

constexpr TPimFieldDef kTaskFields[] = {
    Text("subject"), Text("status"), Text("importance"), Text("owner"),
    Typed("duedate", 2, V::DateTime, kColumnDate), Typed("startdate", 2, V::DateTime, kColumnDate),
    Typed("enddate", 2, V::DateTime, kColumnDate), Typed("complete", 4, V::Fraction, kColumnPercent),
    Typed("totalwork", 3, V::Minutes, kColumnReminder), Typed("actualwork", 3, V::Minutes, kColumnReminder),
    Text("mileage"), Text("billing"), Text("company"), Text("notes"),
    Typed("reminder", 2, V::DateTime, kColumnDateTime), Text("contacts"), Text("categories"), Text("attachments"),
    Text("recurring"), Text("group"), Text("folder"), Folder(), Text("prof"), Text("client"), Text("sensitivity"),
    Key("modtime"), Key("eid"), Key("eid2"), Key("eid3"), Key("fid"), Key("sid"), Key("uid"), Columns(),
};

constexpr TPimFieldDef kCalendarFields[] = {
    Text("subject"), Text("location"), Text("label"),
    Typed("starttime", 2, V::DateTime, kColumnDateTime), Typed("endtime", 2, V::DateTime, kColumnDateTime),
    Text("notes"), Text("attendees"), Text("contacts"), Text("categories"), Text("showtimeas"),
    Typed("reminder", 1, V::Text, kColumnDateTime), Text("attachments"), Text("recurring"), Text("folder"), Folder(),
    Text("prof"), Text("client"), Text("importance"), Text("sensitivity"), Text("ontype"), Text("onserver"),
    Text("onorg"), Text("ondoc"), Text("onaddr"), Key("modtime"), Key("eid"), Key("eid2"), Key("eid3"), Key("fid"),
    Key("sid"), Key("srcid", 6, V::Unsigned), Key("uid"), Columns(),
};

constexpr TPimFieldDef kJournalFields[] = {
    Text("subject"), Text("entrytype"), Text("company"), Typed("starttime", 2, V::DateTime, kColumnDateTime),
    Typed("duration", 3, V::Minutes, kColumnDuration), Text("notes"), Text("contacts"), Text("categories"),
    Text("attachments"), Text("folder"), Folder(), Text("prof"), Text("client"), Text("importance"),
    Text("sensitivity"), Key("modtime"), Key("eid"), Key("eid2"), Key("eid3"), Key("fid"), Key("sid"),
    Key("srcid", 6, V::Unsigned), Key("uid"), Columns(),
};

constexpr TPimFieldDef kNoteFields[] = {
    Text("subject"), Typed("created", 2, V::DateTime, kColumnDateTime), Text("notes"), Text("color"),
    Text("categories"), Text("contacts"), Text("folder"), Folder(), Text("prof"), Text("client"), Key("modtime"),
    Key("eid"), Key("eid2"), Key("eid3"), Key("fid"), Key("sid"), Key("uid"), Columns(),
};

constexpr TPimPreviewLine kTaskPreview[] = {
    {"Subject:", 0, kNone},          {"Status:", 1, kNone},
    {"Importance:", 2, kNone},       {"Sensitivity:", 24, kNone},
    {"Owner:", 3, kNone},            {"Due Date:", 4, kColumnDate},
    {"Start Date:", 5, kColumnDate}, {"Date Completed:", 6, kColumnDate},
    {"% Complete:", 7, kColumnPercent}, {"Total Work:", 8, kColumnReminder},
    {"Actual Work:", 9, kColumnReminder}, {"Mileage:", 10, kNone},
    {"Billing Info:", 11, kNone},    {"Company:", 12, kNone},
    {"Contacts:", 15, kNone},        {"Categories:", 16, kNone},
    {"Reminder:", 14, kColumnDateTime}, {"Attachments:", 17, kNone},
    {"Recurring:", 18, kNone},
};

constexpr TPimPreviewLine kJournalPreview[] = {
    {"Subject:", 0, kNone},      {"Importance:", 13, kNone}, {"Sensitivity:", 14, kNone},
    {"Entry Type:", 1, kNone},   {"Company:", 2, kNone},     {"Start Time:", 3, kColumnDateTime},
    {"Duration:", 4, kNone},     {"Categories:", 7, kNone},  {"Contacts:", 6, kNone},
    {"Attachments:", 8, kNone},
};

constexpr TPimPreviewLine kNotePreview[] = {
    {"Subject:", 0, kNone},    {"Created:", 1, kColumnDateTime}, {"Color:", 3, kNone},
    {"Categories:", 4, kNone}, {"Contacts:", 5, kNone},
};

}  // namespace

const TPimTableDef kTasksTable = {kTasksTabId, "otask", kTaskFields, 20, 26};
const TPimTableDef kCalendarTable = {kCalendarTabId, "calendar", kCalendarFields, 13, 25};
const TPimTableDef kJournalTable = {kJournalTabId, "journal", kJournalFields, 9, 16};
const TPimTableDef kNotesTable = {kNotesTabId, "note", kNoteFields, 6, 11};

const TPimTableDef* PimTableOf(int32_t databaseId) {
  for (const TPimTableDef* table : {&kTasksTable, &kCalendarTable, &kJournalTable, &kNotesTable})
    if (table->id == databaseId) return table;
  return nullptr;
}

std::string TOTasksDatabase::BuildPreview(int32_t item) { return BuiltPreview(item, kTaskPreview, 13); }

std::string TAppointmentsDatabase::BuildPreview(int32_t item) {
  WritePanePage(kCalendarTabId, item);
  return "";
}

std::string TJournalDatabase::BuildPreview(int32_t item) { return BuiltPreview(item, kJournalPreview, 5); }

std::string TNotesDatabase::BuildPreview(int32_t item) { return BuiltPreview(item, kNotePreview, 2); }

std::unique_ptr<TPimDatabase> MakePimDatabase(int32_t id, const std::string& caption, const std::string& folder) {
  switch (id) {
    case kTasksTabId: return std::make_unique<TOTasksDatabase>(caption, folder);
    case kCalendarTabId: return std::make_unique<TAppointmentsDatabase>(caption, folder);
    case kJournalTabId: return std::make_unique<TJournalDatabase>(caption, folder);
    case kNotesTabId: return std::make_unique<TNotesDatabase>(caption, folder);
    default: return nullptr;
  }
}

}  // namespace ondo
