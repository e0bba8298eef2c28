#pragma once
// The fixed tabs of every results window and their column sets: the All
// database's set (shared by the Email, Files, Attachment, Contact and IM
// tabs), the calendar, notes, journal and tasks sets, and the web tab's one
// column.
#include <cstdint>
#include <span>

#include "core/logs/usagelog.h"
#include "store/fieldformat.h"

namespace ondo {

struct TColumnDef {
  const char* caption;
  int32_t fieldId;
  int32_t width;  // the default width in pixels
  TColumnKind kind;
  bool rightAlign;
  bool keepRightEnd;
};

struct TBuiltInTabDef {
  const char* name;
  int32_t tabId;
  int32_t databaseId;
  std::span<const TColumnDef> columns;
  // The captions a tab shows, left to right, until a saved search lays it
  // out; empty: every column.
  std::span<const char* const> defaultColumns;
};

// Tab ids of the built-in tabs and the ids of their databases.
inline constexpr int32_t kFilesTabId = 0;
inline constexpr int32_t kWebTabId = 1;
inline constexpr int32_t kEmailTabId = 2;
inline constexpr int32_t kAttachmentTabId = 3;
inline constexpr int32_t kContactTabId = 6;
inline constexpr int32_t kCalendarTabId = 7;
inline constexpr int32_t kNotesTabId = 8;
inline constexpr int32_t kJournalTabId = 9;
inline constexpr int32_t kTasksTabId = 10;
inline constexpr int32_t kIMTabId = 11;
// kAllDatabaseId (100), the All database's tab id, is the one of core/usagelog.h.
inline constexpr int32_t kNoDatabaseId = -1;
// Tab ids from here up belong to user tabs; their databases share their ids.
inline constexpr int32_t kFirstUserTabId = 1000;

// The built-in tabs in table order (position 0 to 9).
std::span<const TBuiltInTabDef> BuiltInTabs();
std::span<const TColumnDef> AllColumnSet();
std::span<const TColumnDef> CalendarColumnSet();
std::span<const TColumnDef> NotesColumnSet();
std::span<const TColumnDef> JournalColumnSet();
std::span<const TColumnDef> TasksColumnSet();
// The built-in tab's default captions (TBuiltInTabDef::defaultColumns);
// empty for a tab that shows every column and for a tab id that is not
// built in.
std::span<const char* const> DefaultTabColumns(int32_t tabId);

// The row of the default-width tables for a screen size: 1 for 1280 x 1024,
// 2 for 1600 x 1200, 0 for every other size.
int ScreenSizeRow(int width, int height);
// A column's default width in a row. The three rows hold the same widths.
int32_t DefaultColumnWidth(const TColumnDef& column, int row);

}  // namespace ondo
