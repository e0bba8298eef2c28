#include "store/scannerkeys.h"

#include "core/settings/adminini.h"
#include "store/alldatabase.h"
#include "store/database.h"

namespace ondo {

namespace {
constexpr int32_t kLotusKind = 5;
}

std::string ScannerKindSettingsName(int32_t kind) {
  if (kind < 1 || kind > static_cast<int32_t>(kSourceKindKeys.size())) return "";
  return kSourceKindKeys[kind - 1];
}

std::string ScannerSettingKey(int32_t databaseId, int32_t kind) {
  TDatabase* database = FindDatabase(databaseId);
  return (database ? database->GetCaption() : std::string()) + ScannerKindSettingsName(kind);
}

std::string FolderOptionsSection(int32_t databaseId, int32_t kind) {
  return "General" + ScannerSettingKey(databaseId, kind) + "FolderOptions";
}

std::string LotusDbOptionsSection() { return "General" + ScannerSettingKey(kAllDatabaseIdValue, kLotusKind) + "DBOptions"; }

std::vector<std::string> LotusDbOptionNames() {
  std::vector<std::string> names;
  TAdminIni* ini = StateIni();
  if (!ini) return names;
  const std::string section = LotusDbOptionsSection();
  for (int i = 0;; ++i) {
    std::string name = ini->AdminReadString(section, IndexedKeyName(i, "Name"), "", true);
    if (name.empty()) break;
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace ondo
