#include "mainwindow/commands/filedeletion.h"

#include <filesystem>

#include "core/logs/usagelog.h"
#include "core/messages.h"
#include "core/processstate.h"
#include "core/shell.h"
#include "core/text/translations.h"
#include "store/database.h"
#include "store/itemresults.h"

namespace ondo {
namespace {

namespace fs = std::filesystem;

int TellQueued() {
  return ShowMessageDialog(ProductText("IDS_015", "The file(s) will be removed from %s's index shortly."),
                           TMsgDlgType::Information, mbOK, 0, mrOk);
}

bool ConfirmFolder(const std::string& folder, bool toTrash) {
  const std::string text = (toTrash ? "Move the folder \"" + folder + "\" and everything in it to the trash?"
                                    : "Delete the folder \"" + folder + "\" and everything in it for good?");
  return ShowMessageDialog(text, TMsgDlgType::Confirmation, mbYes | mbNo, 0, mrNo) == mrYes;
}

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string ProductText(const std::string& id, const std::string& fallback) {
  std::string text = Translations().Has(id) ? Translate(id) : fallback;
  if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, ProductName());
  return text;
}

bool TDeletionRow::IsFolder() const {
  std::string padded = flags;
  padded.resize(std::max<std::size_t>(padded.size(), 3), '0');
  return padded[2] != '0';
}

int32_t DeleteItemsFromDatabase(TDatabase& database, int32_t item, int32_t index, int32_t field,
                                const std::function<int()>& tellQueued) {
  std::vector<int32_t> items;
  if (field < 0) {
    items.push_back(item);
  } else {
    const std::string text = database.GetFieldText(field, item);
    if (const auto found = text.empty() ? nullptr : database.FindByField(0, text, field)) {
      if (const auto list = found->Sort(nullptr))
        for (int32_t i = 0, n = list->Count(); i < n; ++i) items.push_back(list->ItemAt(i));
    }
    if (items.empty()) items.push_back(item);
  }
  int32_t deleted = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (const Writer writer = database.GetWriter()) {
      database.DeleteItem(writer, items[i]);
      ++deleted;
      continue;
    }
    if (index + static_cast<int32_t>(i) < 1 && (tellQueued ? tellQueued() : TellQueued()) == 0) continue;
    database.QueueDeletion(items[i]);
  }
  return deleted;
}

bool DeleteFileRow(const TFileDeletionHost& host, TDatabase& database, int32_t item, bool quiet, int32_t index) {
  if (host.embeddedWindow || item < 0 || !host.row) return false;
  const TDeletionRow row = host.row(item);
  if (row.folder.empty()) return false;
  const bool folderRow = row.IsFolder();
  const std::string path = WithoutTrailingSlash(folderRow ? row.folder : row.folder + row.name);
  const int32_t field = folderRow ? (host.serverFileTab ? host.serverPathField : kAllPathField) : -1;

  if (host.serverFileTab) {
    // The row is another machine's: only its server may remove it.
    if (host.askServer) host.askServer({item, folderRow ? host.serverPathCaption : std::string()});
    return true;
  }
  std::error_code ec;
  const bool exists = folderRow ? fs::is_directory(path, ec) : (fs::exists(path, ec) && !fs::is_directory(path, ec));
  if (exists) {
    const bool permanently = host.shiftHeld && host.shiftHeld();
    if (folderRow) {
      const auto confirm = host.confirmFolder ? host.confirmFolder : ConfirmFolder;
      if (!confirm(path, !permanently)) return false;
    }
    bool done = false;
    if (permanently) done = host.deleteNow ? host.deleteNow(path, quiet || folderRow) : ShellDeleteFile(path, quiet || folderRow);
    else done = host.toTrash ? host.toTrash(path) : MoveToTrash(path);
    if (!done) return false;
  }
  DeleteItemsFromDatabase(database, item, index, field, host.tellQueued);
  return true;
}

TDeletionResult DeleteSelectedFiles(const TFileDeletionHost& host, TDatabase& database,
                                    const std::vector<int32_t>& selected, int32_t nextUnselectedRow) {
  TDeletionResult result;
  result.nextRow = nextUnselectedRow - static_cast<int32_t>(selected.size());
  const bool quiet = selected.size() > 1;
  for (std::size_t k = 0; k < selected.size(); ++k)
    if (DeleteFileRow(host, database, selected[k], quiet, static_cast<int32_t>(k))) ++result.deleted;
  try {
    LogLargeRemoval(result.deleted, false);
  } catch (const std::exception&) {
    // The deletion stands without its log line.
  }
  return result;
}

void RemoveDeletedItem(TDatabase& database, int32_t item) {
  ShowMessageDialog(ProductText("IDS_199", "Sorry, this item has been deleted and will be removed from %s's index."),
                    TMsgDlgType::Information, mbOK, 0, mrOk);
  if (const Writer writer = database.GetWriter()) {
    database.DeleteItem(writer, item);
    return;
  }
  if (ShowMessageDialog(ProductText("IDS_201", "%s is unable to remove the item at this time. It will be removed shortly."),
                        TMsgDlgType::Information, mbOK, 0, mrOk) == mrOk)
    database.QueueDeletion(item);
}

}  // namespace ondo
