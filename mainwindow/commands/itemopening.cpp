#include "mainwindow/commands/itemopening.h"

#include "mainwindow/commands/clientopening.h"

#include <algorithm>
#include <filesystem>

#include "core/retry.h"
#include "core/shell.h"
#include "core/startupservices.h"
#include "install/unzip.h"
#include "core/startmodes.h"
#include "mainwindow/commands/actionrules.h"
#include "mainwindow/commands/clientopening.h"
#include "mainwindow/embedded/fileopenhost.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/preview/previewupdate.h"
#include "mainwindow/results/webrows.h"
#include "panes/preview/fileviewer.h"
#include "panes/list/listpane.h"
#include "platform/filemanager.h"
#include "scanning/files/filechecks.h"
#include "scanning/files/indexedfolders.h"
#include "scanning/files/networkroots.h"
#include "scanning/usersearch/searchstate.h"
#include "scanning/usersearch/searchvarconduit.h"
#include "search/web/websearch.h"
#include "store/alldatabase.h"
#include "store/tabs/columnsets.h"
#include "store/database.h"
#include "store/dbaccesslock.h"
#include "store/tabs/tabdata.h"
#include "store/tabs/tabfacts.h"
#include "store/tabs/tabtable.h"

namespace ondo {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kAllNameField = 2;
constexpr int32_t kAllFlagsField = 11;
constexpr int kErrorFileNotFound = 2;

int32_t ColumnField(const TTabInfo& tab, int32_t position) {
  return position >= 0 && position < tab.ColumnCount() ? tab.Columns[static_cast<std::size_t>(position)].FieldId : -1;
}

bool FileTabCurrent(int32_t window) {
  const TabInfoPtr tab = CurrentTabInfo(window);
  return tab && (tab->TabId == kFilesTab || IsServerFileTab(*tab));
}

}  // namespace

TListPaneState& PaneOf(TMainForm& form) { return static_cast<TListPane*>(form.ListPane())->State(); }

std::vector<int32_t> SelectedFrom(const TListPaneState& pane, int32_t first) {
  std::vector<int32_t> items;
  for (int32_t item = first; item >= 0; item = pane.NextSelectedItem(item))
    if (pane.IsItemSelected(item)) items.push_back(item);
  return items;
}

void RefreshAndSelectRow(TMainForm& form, int32_t row, bool center) {
  TDBAccessGuard guard;
  TListPaneState& pane = PaneOf(form);
  form.Results().WithSearchResults(kSearchForced, [&](IItemList* results) { pane.RefreshRows(results); });
  if (row < 0) return;
  form.Results().WithSearchResults(kSearchForced, [&](IItemList* results) {
    pane.SelectRow(row, results, -1, 0, true);
    if (center) pane.CenterOnItem(pane.ItemAtRow(row, results), results);
    pane.RefreshRows(results);
  });
  form.ListPane()->update();
}

int32_t ItemKindOfRow(int32_t item) {
  TDatabase* all = FindDatabase(kAllDatabaseIdValue);
  if (item < 0 || !all || !all->IsLoadState(2)) return -1;
  TDBAccessGuard guard;
  const std::string type = all->GetFieldText(1, item);
  if (type.empty()) return -1;
  if (type.rfind("Email", 0) == 0) return kEmailTab;
  if (type.rfind("Contact", 0) == 0) return kContactsTab;
  if (type.size() >= 9 && type.compare(type.size() - 9, 8, "Attached") == 0) return kAttachmentsTab;
  if (type.rfind("IM", 0) == 0) return kMessagesTab;
  return kFilesTab;
}

bool IsServerFileTab(const TTabInfo& tab) {
  std::lock_guard lock(TabTableLock());
  return tab.Kind == kServerSearchTab && tab.TabData && tab.TabData->Flags[1] == 1;
}

TRowSource CurrentRowSource(int32_t window) {
  TRowSource source;
  const TabInfoPtr tab = CurrentTabInfo(window);
  if (!tab) return source;
  if (tab->Kind == kServerSearchTab) {
    source.database = TabDatabase(*tab);
    source.folderField = ColumnField(*tab, tab->PathField);
    source.nameField = ColumnField(*tab, tab->NameField);
    source.flagsField = ColumnField(*tab, tab->FlagsField);
    source.serverFileTab = IsServerFileTab(*tab);
    if (tab->PathField >= 0 && tab->PathField < tab->ColumnCount())
      source.pathCaption = tab->Columns[static_cast<std::size_t>(tab->PathField)].Caption;
  } else if (tab->TabId == kFilesTab) {
    source.database = FindDatabase(kAllDatabaseIdValue);
    source.folderField = kAllPathField;
    source.nameField = kAllNameField;
    source.flagsField = kAllFlagsField;
  }
  if (source.database && !source.database->IsLoadState(2)) source.database = nullptr;
  return source;
}

TDeletionRow ReadRowFields(const TRowSource& source, int32_t item) {
  TDeletionRow row;
  if (!source.database || item < 0) return row;
  TDBAccessGuard guard;
  const auto read = [&](int32_t field) { return field >= 0 ? source.database->GetFieldText(field, item) : std::string(); };
  row.folder = read(source.folderField);
  row.name = read(source.nameField);
  row.flags = read(source.flagsField);
  return row;
}

std::string RowPath(const TDeletionRow& row) { return row.IsFolder() ? row.folder : row.folder + row.name; }

void SelectInExplorer(const std::string& path) {
  if (path.empty()) return;
  std::string shown = path;
  while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  if (platform::ShowItemInFileManager(shown)) return;
  std::error_code ec;
  const std::string folder = fs::is_directory(shown, ec) ? shown : fs::path(shown).parent_path().string();
  OpenFolderInFileManager(folder);
}

void OpenResult(TMainForm& form, int32_t item) {
  if (item == -1) return;
  const int32_t window = form.InterfaceIndex();
  const TabInfoPtr current = CurrentTabInfo(window);
  if (!current) return;
  int32_t kind = current->DatabaseId == kAllDatabaseIdValue ? ItemKindOfRow(item) : current->TabId;
  if (kind == -1) return;
  if (const TabInfoPtr tab = LookupTabInfo(window, kind); tab && IsServerFileTab(*tab)) kind = kFilesTab;
  if (IsServerFileTab(*current)) kind = kFilesTab;
  if (kind == kFilesTab) {
    OpenFileRows(form, item);
  } else if (kind == kWebTabId) {
    TUserSearch& search = GetSearchVarConduit().GetUserSearch();
    if (item >= 0 && item < search.WebRowCount()) {
      const std::string address = WebAddressToOpen(WebResultUrl(search.WebRow(item).record.get()));
      if (!address.empty()) OpenUrlInDefaultBrowser(address);
    }
  } else if (kind == kAttachmentsTab) {
    OpenAttachments(form, item);
  } else if (IsPimTab(kind)) {
    OpenItemsInClient(form, item);
  }
}

void OpenAttachments(TMainForm& form, int32_t firstItem) {
  TListPaneState& pane = PaneOf(form);
  if (!ConfirmManyItems("attachments", 10, pane.SelectedCount())) return;
  TPreviewUpdate* preview = form.Preview();
  if (!preview) return;
  for (const int32_t item : SelectedFrom(pane, firstItem)) preview->PreviewAttachmentItem(item, true);
}

void OpenFileRows(TMainForm& form, int32_t firstItem) {
  const int32_t window = form.InterfaceIndex();
  TListPaneState& pane = PaneOf(form);
  if (!FileTabCurrent(window) || ProgramClosing() || !ConfirmManyItems("files", 10, pane.SelectedCount())) return;
  const TRowSource source = CurrentRowSource(window);
  if (!source.database) return;
  if (TFileViewer* viewer = form.FileViewer()) viewer->ReleaseFile();
  for (const int32_t item : SelectedFrom(pane, firstItem)) {
    const TDeletionRow row = ReadRowFields(source, item);
    const std::string path = RowPath(row);
    if (path.empty()) continue;
    if (IsNetworkPath(path) && !WaitForNetworkRoot(path, 5)) continue;
    std::error_code ec;
    const bool folderRow = row.IsFolder();
    const int error = folderRow ? (fs::is_directory(path, ec) ? 0 : kErrorFileNotFound) : FileOpenError(path);
    if (error == 0) {
      if (StartMode() == smFileOpen) {
        SendChosenPathToHost(form, path);
        form.close();
        return;
      }
      OpenWithAssociatedApp(path);
      continue;
    }
    bool opened = false;
    if (const std::string archive = GetContainingArchivePath(path); !archive.empty() && fs::is_regular_file(archive, ec)) {
      std::string extension = fs::path(archive).extension().string();
      std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
      std::string target = archive;
      if (extension == ".zip") target = ExtractZipMembers(archive, row.name, true, false);
      if (!target.empty()) {
        OpenWithAssociatedApp(target);
        opened = true;
      }
    }
    if (!opened && error == kErrorFileNotFound) {
      TDBAccessGuard guard;
      RemoveDeletedItem(*source.database, item);
    }
  }
}

void LocateOnDisk(TMainForm& form) {
  const int32_t window = form.InterfaceIndex();
  TListPaneState& pane = PaneOf(form);
  if (!FileTabCurrent(window) || !ConfirmManyItems("files", 10, pane.SelectedCount())) return;
  const TRowSource source = CurrentRowSource(window);
  for (const int32_t item : SelectedFrom(pane, pane.FirstSelectedItem())) {
    const TDeletionRow row = ReadRowFields(source, item);
    SelectInExplorer(RowPath(row));
  }
}

void PrintPreviewedFile(TMainForm& form) {
  if (TFileViewer* viewer = form.FileViewer()) viewer->Print();
}

}  // namespace ondo
