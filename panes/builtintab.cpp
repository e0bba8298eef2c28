#include "panes/builtintab.h"

#include <QString>
#include <filesystem>

#include "core/settings/adminini.h"
#include "platform/folders.h"

namespace ondo {

bool EnsureKelmiraTab(const std::string& channel, const std::string& programFolder, const std::string& dataFolder,
                      const std::function<void(const std::string&)>& addTab) {
  const QString kelmira = QString::fromLatin1(kKelmiraChannel);
  if (QString::fromStdString(channel).compare(kelmira, Qt::CaseInsensitive) != 0 || !StateIni()) return false;
  const int32_t count = StateIni()->ReadInteger("Tabs", "NumTabs", 0);
  for (int32_t n = 0; n < count; ++n) {
    const std::string name = StateIni()->ReadString("Tabs", "Tab" + std::to_string(n) + "Name", "Error");
    if (QString::fromStdString(name).compare(kelmira, Qt::CaseInsensitive) == 0) return false;
  }
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(platform::JoinPath(dataFolder, "Tabs")) / "Kelmira";
  std::error_code error;
  fs::create_directories(folder, error);
  for (const char* file : {"kelmira.table", "kelmira.table.selected.bmp", "kelmira.table.unselected.bmp",
                           "kelmira.table.ini", "kelmira.table.template"}) {
    fs::copy_file(fs::path(programFolder) / file, folder / file, fs::copy_options::overwrite_existing, error);
  }
  addTab((folder / "kelmira.table").string());
  return true;
}

}  // namespace ondo
