#include "mainwindow/commands/fileproperties.h"

#include <algorithm>
#include <filesystem>

#include "core/startupservices.h"
#include "install/unzip.h"
#include "mainwindow/commands/actionrules.h"
#include "mainwindow/window/mainform.h"
#include "panes/list/listpane.h"
#include "platform/eventlog.h"
#include "platform/fileproperties.h"
#include "scanning/files/filechecks.h"
#include "scanning/files/indexedfolders.h"
#include "scanning/files/networkroots.h"
#include "store/database.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {

constexpr int32_t kAllDatabase = 100;
constexpr int kConfirmFrom = 10;

}  // namespace

std::string RowPath(const std::string& folder, const std::string& name, const std::string& flags) {
  std::string padded = flags;
  while (padded.size() < 3) padded += '0';
  const bool isFolder = padded[2] == '1';
  if (isFolder || name.empty()) return folder;
  return (std::filesystem::path(folder) / name).string();
}

std::string PropertiesTarget(const std::string& path, const std::string& name) {
  if (path.empty()) return {};
  if (IsNetworkPath(path) && !WaitForNetworkRoot(path, 5)) return {};
  std::error_code failed;
  if (std::filesystem::exists(path, failed)) return path;
  const std::string archive = GetContainingArchivePath(path);
  if (archive.empty() || !std::filesystem::is_regular_file(archive, failed)) return {};
  std::string extension = std::filesystem::path(archive).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
  if (extension != ".zip") return {};
  return ExtractZipMembers(archive, name, true, false);
}

std::vector<std::string> SelectedRowPaths(TMainForm& form) {
  std::vector<std::string> paths;
  auto* pane = dynamic_cast<TListPane*>(form.ListPane());
  TDatabase* all = FindDatabase(kAllDatabase);
  if (!pane || !all) return paths;
  for (int32_t item = pane->State().FirstSelectedItem(); item >= 0; item = pane->State().NextSelectedItem(item)) {
    const std::string name = all->GetFieldText(2, item);
    const std::string path = RowPath(all->GetFieldText(3, item), name, all->GetFieldText(11, item));
    if (std::string target = PropertiesTarget(path, name); !target.empty()) paths.push_back(std::move(target));
  }
  return paths;
}

void FilePropertiesButtonClick(TMainForm& form) {
  const TabInfoPtr tab = CurrentTabInfo(form.InterfaceIndex());
  if (!tab || tab->TabId != kFilesTabId || ProgramClosing()) return;
  auto* pane = dynamic_cast<TListPane*>(form.ListPane());
  if (!pane || !ConfirmManyItems("files", kConfirmFrom, pane->State().SelectedCount())) return;
  const std::vector<std::string> paths = SelectedRowPaths(form);
  if (paths.empty()) return;
  if (!platform::ShowItemProperties(paths))
    platform::LogEvent(platform::EventType::Information, "Properties: no file manager answered on the session bus.");
}

}  // namespace ondo
