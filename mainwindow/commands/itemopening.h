#pragma once
// Opening, locating and printing the selected rows of a main window's
// result list, and where a row's folder, name and flags come from.
//
// Row fields: on a server-search tab the tab's own database and its Path,
// Name and Flags columns; on the files tab the All database's fields 3, 2
// and 11; on every other tab (or a database not loaded) none.
//
// User-interface thread; the callers hold nothing, each routine takes the
// UI database access lock while it reads rows.
#include <cstdint>
#include <string>
#include <vector>

#include "mainwindow/commands/filedeletion.h"

namespace ondo {

class TDatabase;
class TMainForm;
struct TTabInfo;

class TListPaneState;

// The window's result list.
TListPaneState& PaneOf(TMainForm& form);
// The selected items from `first` on (-1: none), in item order.
std::vector<int32_t> SelectedFrom(const TListPaneState& pane, int32_t first);

// After rows left the index: the list's rows refreshed (a complete search)
// and, for a row of 0 or more, that row selected alone (centred when asked).
void RefreshAndSelectRow(TMainForm& form, int32_t row, bool center);

// The kind of an All-database row by its type text (field 1): 2 "Email...",
// 6 "Contact...", 3 a text ending in "Attached" and one more character,
// 11 "IM...", else 0 (files); -1 for a negative item, a database not
// loaded or an empty type.
int32_t ItemKindOfRow(int32_t item);

// A server-search tab of file results (kind 2, origin kind 1).
bool IsServerFileTab(const TTabInfo& tab);

struct TRowSource {
  TDatabase* database = nullptr;
  int32_t folderField = -1, nameField = -1, flagsField = -1;
  bool serverFileTab = false;
  std::string pathCaption;  // the server tab's Path column caption
};
// The row source of the window's current tab; database null when it has none.
TRowSource CurrentRowSource(int32_t window);
// Folder, name and flags of an item; empty texts without a database.
TDeletionRow ReadRowFields(const TRowSource& source, int32_t item);
// The path of a row: the folder, followed by the name unless it is a folder row.
std::string RowPath(const TDeletionRow& row);

// Shows the file or folder selected in the file manager (FileManager1 over
// the session bus); without one the folder that holds it opens through the
// program starter.
void SelectInExplorer(const std::string& path);

// Opens a result row: file rows (the files tab, a server file tab) through
// OpenFileRows; a web row's address in the desktop's browser; attachment
// rows through OpenAttachments; mail and PIM rows in their client
// (OpenItemsInClient, mainwindow/commands/clientopening.h); other kinds nothing.
// Item -1: nothing.
void OpenResult(TMainForm& form, int32_t item);
// From the first item on, every selected attachment row (item order), after
// one question from 10 rows on: extracted to a file and opened with its
// program, or the user told that it cannot be found.
void OpenAttachments(TMainForm& form, int32_t firstItem);
// From the first item on, every selected file row (item order), after one
// question from 10 rows on: an existing file or folder opens with its
// program; a missing member of a ".zip" opens its extracted copy, of another
// archive the archive; a missing file (no archive) leaves the index with
// the user told (RemoveDeletedItem). Rows on network shares that do not
// answer are skipped.
void OpenFileRows(TMainForm& form, int32_t firstItem);
// Each selected file row's file (a folder row: the folder) shown selected
// in the file manager, after one question from 10 rows on.
void LocateOnDisk(TMainForm& form);
// The file that the preview shows, printed by the file viewer.
void PrintPreviewedFile(TMainForm& form);

}  // namespace ondo
