#pragma once
// The four PIM tables, one per tab, each a folder database with a fixed
// field list (position = field id), an item class the sources fill and hand
// to TDatabase::AddItem, a preview, a key and a UID function:
//
//   table                   item          id  name        fields  preview
//   TOTasksDatabase         TOTask        10  "otask"       33    built HTML
//   TAppointmentsDatabase   TAppointment   7  "calendar"    33    the calendar pane page
//   TJournalDatabase        TJournal       9  "journal"     24    built HTML
//   TNotesDatabase          TNote          8  "note"        18    built HTML
//
// The tab table makes each once (MakePimDatabase); everything else is the
// folder database's.
#include <cstdint>
#include <memory>
#include <string>

#include "store/pim/pimtable.h"

namespace ondo {

extern const TPimTableDef kTasksTable;
extern const TPimTableDef kCalendarTable;
extern const TPimTableDef kJournalTable;
extern const TPimTableDef kNotesTable;

// The table of a database id (7 to 10); null for any other.
const TPimTableDef* PimTableOf(int32_t databaseId);

class TOTask : public TPimItem {
 public:
  TOTask() : TPimItem(kTasksTable) {}
};
class TAppointment : public TPimItem {
 public:
  TAppointment() : TPimItem(kCalendarTable) {}
};
class TJournal : public TPimItem {
 public:
  TJournal() : TPimItem(kJournalTable) {}
};
class TNote : public TPimItem {
 public:
  TNote() : TPimItem(kNotesTable) {}
};

// Subject, Status, Importance, Sensitivity, Owner, the three dates, %
// Complete, Total and Actual Work, Mileage, Billing Info, Company, Contacts,
// Categories, Reminder, Attachments, Recurring, then the notes.
class TOTasksDatabase : public TPimDatabase {
 public:
  TOTasksDatabase(const std::string& caption, const std::string& folder) : TPimDatabase(kTasksTable, caption, folder) {}

 protected:
  std::string BuildPreview(int32_t item) override;
};

// Writes the calendar pane page (WritePanePage for tab 7); the HTML is empty.
class TAppointmentsDatabase : public TPimDatabase {
 public:
  TAppointmentsDatabase(const std::string& caption, const std::string& folder)
      : TPimDatabase(kCalendarTable, caption, folder) {}

 protected:
  std::string BuildPreview(int32_t item) override;
};

// Subject, Importance, Sensitivity, Entry Type, Company, Start Time,
// Duration (the stored minutes), Categories, Contacts, Attachments, notes.
class TJournalDatabase : public TPimDatabase {
 public:
  TJournalDatabase(const std::string& caption, const std::string& folder)
      : TPimDatabase(kJournalTable, caption, folder) {}

 protected:
  std::string BuildPreview(int32_t item) override;
};

// Subject, Created, Color, Categories, Contacts, notes.
class TNotesDatabase : public TPimDatabase {
 public:
  TNotesDatabase(const std::string& caption, const std::string& folder) : TPimDatabase(kNotesTable, caption, folder) {}

 protected:
  std::string BuildPreview(int32_t item) override;
};

// The table of a database id in `folder`; null for an id that is no PIM
// table. Raises as TUIDatabase does when the library refuses.
std::unique_ptr<TPimDatabase> MakePimDatabase(int32_t id, const std::string& caption, const std::string& folder);

// A row's key: its "eid", "eid2" and "eid3" joined.
inline std::string GetTaskSourceKey(int32_t row) { return GetPimSourceKey(kTasksTable, row); }
inline std::string GetCalendarSourceKey(int32_t row) { return GetPimSourceKey(kCalendarTable, row); }
inline std::string GetJournalSourceKey(int32_t row) { return GetPimSourceKey(kJournalTable, row); }
inline std::string GetNoteSourceKey(int32_t row) { return GetPimSourceKey(kNotesTable, row); }

// The UIDs of the four tables (ComputePimUid; the sources choose the texts).
inline constexpr auto& ComputeTaskUid = ComputePimUid;
inline constexpr auto& ComputeCalendarUid = ComputePimUid;
inline constexpr auto& ComputeJournalUid = ComputePimUid;
inline constexpr auto& ComputeNoteUid = ComputePimUid;

}  // namespace ondo
