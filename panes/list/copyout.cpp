#include "panes/list/copyout.h"

#include <filesystem>

#include "core/settings/options.h"
#include "panes/list/listpanestate.h"
#include "panes/mainformlink.h"
#include "platform/folders.h"
#include "scanning/mail/attachments.h"
#include "scanning/mail/emailbodyextractor.h"
#include "store/database.h"
#include "store/dbaccesslock.h"
#include "store/tabs/tabtable.h"

namespace ondo {
namespace {

OutlookItemFileWriter& OutlookWriter() {
  static OutlookItemFileWriter writer;
  return writer;
}

bool TabHasFiles(int32_t tabId) {
  return tabId == kFilesTabId || tabId == kEmailTabId || tabId == kAttachmentTabId || IsOutlookItemTab(tabId);
}

// The position of the tab in the window's table; -1 when it is not there.
int32_t TabPosition(int32_t window, int32_t tabId) {
  const std::vector<TabInfoPtr> table = TabTable(window);
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i]->TabId == tabId) return static_cast<int32_t>(i);
  }
  return -1;
}

std::string FileOfItem(int32_t window, int32_t tabId, int32_t item) {
  std::string path;
  if (tabId == kFilesTabId) {
    path = GetItemFilePath(window, item);
    std::error_code error;
    if (!path.empty() && !std::filesystem::exists(path, error)) path.clear();
  } else if (tabId == kEmailTabId) {
    const int32_t position = TabPosition(window, tabId);
    if (position >= 0) GetEmailFileForRow(position, item, path);
  } else if (tabId == kAttachmentTabId) {
    bool temporary = false;
    GetAttachmentFilePath(item, false, temporary, path);
  } else if (IsOutlookItemTab(tabId) && OutlookWriter()) {
    path = OutlookWriter()(tabId, item);
  }
  return path;
}

std::string VisibleColumnsText(const TListPaneState& state) {
  TMainFormLink* link = MainFormLink(state.Window());
  return link ? link->CopyVisibleColsToString() : std::string();
}

}  // namespace

bool IsOutlookItemTab(int32_t tabId) { return tabId >= 6 && tabId <= 10; }

void SetOutlookItemFileWriter(OutlookItemFileWriter writer) { OutlookWriter() = std::move(writer); }

std::string GetItemFilePath(int32_t window, int32_t item) {
  TDBAccessGuard guard;
  const TabInfoPtr tab = LookupTabInfo(window, kFilesTabId);
  TDatabase* database = tab ? TabDatabase(*tab) : nullptr;
  if (!database || !database->IsReady() || item < 0) return {};
  const std::string name = database->GetFieldText(2, item);
  if (name.empty()) return {};
  return platform::JoinPath(database->GetFieldText(3, item), name);
}

std::vector<std::string> SelectedItemFiles(const TListPaneState& state) {
  std::vector<std::string> files;
  const int32_t tabId = state.CurrentTabId();
  for (int32_t item = state.FirstSelectedItem(); item >= 0; item = state.NextSelectedItem(item)) {
    std::string path = FileOfItem(state.Window(), tabId, item);
    if (!path.empty()) files.push_back(std::move(path));
  }
  return files;
}

void CopyOut(TListPaneState& state, int32_t mode, TCopyOutSink& sink) {
  if (OptionalFeatureOn("LargeCopies") && TabHasFiles(state.CurrentTabId())) {
    if (state.SelectedCount() > 0) sink.PutOnClipboard({}, kPreparingCopyText);
    const std::vector<std::string> files = SelectedItemFiles(state);
    const std::string text = VisibleColumnsText(state);
    if (mode == kCopyDrag) {
      sink.StartDragOut(files, text);
    } else {
      sink.PutOnClipboard(files, text);
    }
    return;
  }
  // Only a second drag is held back here: a Copy given after a drag still
  // copies.
  if (mode == kCopyDrag && state.Dragging()) return;
  const std::string text = VisibleColumnsText(state);
  if (mode == kCopyDrag) {
    sink.StartDragOut({}, text);
  } else {
    sink.PutOnClipboard({}, text);
  }
}

bool StartDrag(TListPaneState& state, TCopyOutSink& sink) {
  if (!OptionalFeatureOn("DragAndDrop") || state.Dragging()) return false;
  state.SetDragging(true);
  CopyOut(state, kCopyDrag, sink);
  return true;
}

}  // namespace ondo
