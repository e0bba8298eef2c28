#pragma once
// Copying the selected rows out of the result list: to the clipboard, or as
// a drag. Either carries the text of the visible columns of the selected
// rows and, with the optional feature "LargeCopies" on and on a tab whose
// items are files or can be written as files (Files 0, Email 2,
// Attachments 3, the Outlook item tabs 6 to 10), the list of those files.
//
// Where the data goes is a TCopyOutSink: the widget's sink puts it on the
// clipboard or runs the drag loop; tests record it. User-interface thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ondo {

class TListPaneState;

inline constexpr int32_t kCopyDrag = 1;       // any other mode copies to the clipboard
inline constexpr int32_t kCopyClipboard = 2;  // the main window's Copy command
inline constexpr const char* kPreparingCopyText = "Ondo is still preparing your data to be copied...";

class TCopyOutSink {
 public:
  virtual ~TCopyOutSink() = default;
  // Empties the clipboard, then puts the files (when any) and the text
  // (when not empty).
  virtual void PutOnClipboard(const std::vector<std::string>& files, const std::string& text) = 0;
  // Runs the drag loop (copy, move and link with files; copy alone
  // otherwise); returns when it ends.
  virtual void StartDragOut(const std::vector<std::string>& files, const std::string& text) = 0;
};

// Tabs 6 to 10 (contacts, calendar, notes, journal, tasks).
bool IsOutlookItemTab(int32_t tabId);
// The writer of an Outlook item (tab id, item) to a temporary ".msg" file
// named after its subject; the path, or "" when it has none. None until the
// Outlook source installs its own: every item then has no file.
using OutlookItemFileWriter = std::function<std::string(int32_t tabId, int32_t item)>;
void SetOutlookItemFileWriter(OutlookItemFileWriter writer);

// The file of a Files-tab row: field 3 (folder) joined with field 2 (name)
// of the window's Files-tab database; "" unless that database is ready.
std::string GetItemFilePath(int32_t window, int32_t item);

// The files of the selected items in ascending item order, by the current
// tab (only files that exist; items without one are left out).
std::vector<std::string> SelectedItemFiles(const TListPaneState& state);

// Copies out (mode kCopyDrag or the clipboard). With files: the clipboard
// first holds kPreparingCopyText alone while they are gathered (when
// anything is selected). Without files, a drag is held back while the pane
// is already dragging; a clipboard copy always goes through.
void CopyOut(TListPaneState& state, int32_t mode, TCopyOutSink& sink);
// The drag start of the pane's mouse-move handler: with the optional
// feature "DragAndDrop" on and no drag since the last press, marks the pane
// dragging and copies out as a drag. Returns whether it did.
bool StartDrag(TListPaneState& state, TCopyOutSink& sink);

}  // namespace ondo
