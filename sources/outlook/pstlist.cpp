#include "sources/outlook/pstlist.h"

#include <QString>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/settings/adminini.h"
#include "core/text/crc32.h"
#include "platform/mapi/profiles.h"
#include "scanning/scanlog.h"
#include "store/datafolder.h"

namespace ondo {

namespace {

constexpr const char* kLegacyListFile = "ol-pstfiles.txt";
constexpr const char* kNameKey = "Name";

int CompareNoCase(const std::string& a, const std::string& b) {
  return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive);
}

void SortUnique(PstList& list) {
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return CompareNoCase(a, b) < 0; });
  list.erase(std::unique(list.begin(), list.end(), [](const auto& a, const auto& b) { return CompareNoCase(a, b) == 0; }),
             list.end());
}

std::optional<PstList> LoadLegacyList() {
  const std::filesystem::path file = std::filesystem::path(StoreDataFolder()) / kLegacyListFile;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  PstList list;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) list.push_back(line);
  }
  in.close();
  SortUnique(list);
  SavePstFileList(list);
  std::error_code error;
  std::filesystem::remove(file, error);
  return list;
}

}  // namespace

std::string PstOptionsSection() { return "GeneralEmailOutlookPSTOptions"; }

bool IsPstPath(const std::string& path) {
  return QString::fromStdString(path).contains(QStringLiteral(".pst"), Qt::CaseInsensitive);
}

bool IsPstListLocked() {
  TAdminIni* ini = StateIni();
  return ini && ini->AdminSectionReadOnly(PstOptionsSection(), true);
}

std::optional<PstList> LoadPstFileList() {
  if (TAdminIni* ini = StateIni()) {
    PstList list;
    for (int i = 0;; ++i) {
      const std::string path = ini->AdminReadString(PstOptionsSection(), IndexedKeyName(i, kNameKey), "", true);
      if (path.empty()) break;
      list.push_back(path);
    }
    if (!list.empty()) {
      SortUnique(list);
      return list;
    }
  }
  return LoadLegacyList();
}

void SavePstFileList(const PstList& list) {
  TAdminIni* ini = StateIni();
  if (!ini) return;
  ini->AdminEraseSection(PstOptionsSection(), true);
  for (std::size_t i = 0; i < list.size(); ++i)
    ini->AdminWriteString(PstOptionsSection(), IndexedKeyName(static_cast<int>(i), kNameKey), list[i], true);
  ini->UpdateFile();
}

void MigratePstFileList() {
  const std::optional<PstList> list = LoadPstFileList();
  SavePstFileList(list && !list->empty() ? *list : PstList{""});
}

void RemovePSTFile(const std::string& path) {
  std::optional<PstList> list = LoadPstFileList();
  if (!list) return;
  const auto it = std::find_if(list->begin(), list->end(), [&](const auto& p) { return CompareNoCase(p, path) == 0; });
  if (it == list->end()) return;
  list->erase(it);
  SavePstFileList(*list);
  LogEmailScan("RemovePSTFile: " + path, 1);
}

std::string GetPstProfileName(const std::string& path) {
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08X", static_cast<unsigned>(StringCrc32(path)));
  const std::string head = std::string("Ondo Profile ") + crc + " (";
  const std::size_t slash = path.find_last_of("/\\");
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string name = head + file + ")";
  const std::size_t limit = platform::mapi::kMaxProfileName;
  if (name.size() <= limit) return name;
  const std::size_t room = limit - head.size() - 1 - 3;
  // The tail of the file name, starting on a character's first byte.
  std::size_t from = file.size() - room;
  while (from < file.size() && (static_cast<unsigned char>(file[from]) & 0xC0) == 0x80) ++from;
  return head + "..." + file.substr(from) + ")";
}

std::string FindPstFileOfProfile(const std::string& profile) {
  if (!IsPstPath(profile)) return {};
  const std::optional<PstList> list = LoadPstFileList();
  if (!list) return {};
  for (const std::string& path : *list)
    if (GetPstProfileName(path) == profile) return path;
  return {};
}

}  // namespace ondo
