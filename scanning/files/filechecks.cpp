#include "scanning/files/filechecks.h"

#include <QString>
#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

#include "core/settings/adminini.h"
#include "core/text/numbers.h"
#include "core/text/strings.h"
#include "scanning/files/filesourceservices.h"
#include "scanning/varconduit.h"
#include "store/database.h"

namespace ondo {
namespace {

constexpr std::int32_t kAllDatabaseId = 100;
constexpr const char* kExcludedAttachmentExtensions =
    "|.AVI|.BMP|.CAB|.GIF|.JPG|.LIB|.LNK|.OBJ|.PCX|.PNG|.PSD|.RAM|.RLE|.GA|.TIF|.VXD|.WAV|.MOV|.MP3|.DLL|.WMA|";
constexpr const char* kViewerOnlyExtensions = "|.PDF|";

std::string AsciiLower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string AsciiUpper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

bool EndsWithNoCase(const std::string& text, std::size_t end, const std::string& suffix) {
  return end >= suffix.size() && AsciiLower(text.substr(end - suffix.size(), suffix.size())) == suffix;
}

// Whether `entry` is one of the "|"-separated entries of `list`.
bool InBarList(const std::string& list, const std::string& entry) {
  return list.find("|" + entry + "|") != std::string::npos;
}

struct TIndexAsText {
  std::mutex mutex;
  std::optional<std::vector<std::string>> extensions;
};
TIndexAsText& IndexAsText() {
  static TIndexAsText list;
  return list;
}

void LoadIndexAsText(TIndexAsText& list) {
  std::vector<std::string> extensions;
  if (TAdminIni* ini = StateIni()) {
    for (const auto& piece : SplitOnChar(AsciiLower(ini->ReadString("General", "IndexAsText", "")), ',')) {
      const std::string trimmed = QString::fromStdString(piece).trimmed().toStdString();
      if (!trimmed.empty()) extensions.push_back(trimmed);
    }
  }
  std::sort(extensions.begin(), extensions.end());
  list.extensions = std::move(extensions);
}

}  // namespace

std::string LowerFileExtension(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return AsciiLower(path.substr(dot));
}

std::string ContentStatusText(std::uint32_t status) {
  switch (status) {
    case 1:
    case 3:
    case 4: return "file indexed";
    case 2: return "file not yet indexed";
    case 5: return "file not indexed: $A=too large";
    case 6: return "file not indexed: $B=excluded folder";
    case 7: return "file not indexed: $C=excluded extension";
    case 8: return "file could not be indexed";
    default: return {};
  }
}

std::string GetContentStatusText(bool isFolder, std::int32_t item) {
  if (isFolder) return {};
  TDatabase* database = FindDatabase(kAllDatabaseId);
  if (!database || !database->IsLoadState(2)) return {};
  return ContentStatusText(StrToCardDef(database->GetFieldText(80, item), 8) & 0xFF);
}

std::string GetContainingArchivePath(const std::string& path) {
  for (const auto& extension : SplitOnChar(kArchiveExtensions, ',')) {
    for (std::size_t end = 0; end <= path.size(); ++end) {
      if ((end == path.size() || path[end] == '/') && EndsWithNoCase(path, end, extension)) return path.substr(0, end);
    }
  }
  return {};
}

bool IsArchiveFile(const std::string& path) {
  const std::string extension = LowerFileExtension(path);
  if (extension.empty()) return false;
  std::string list = std::string("|") + kArchiveExtensions + "|";
  std::replace(list.begin(), list.end(), ',', '|');
  return InBarList(list, extension);
}

bool IsContentExtension(const std::string& path) {
  const std::string extension = LowerFileExtension(path);
  return InBarList("|" + GetScannerVarConduit(false)->GetContentExtensions(), extension.empty() ? "." : extension);
}

void PreloadIndexAsText() {
  TIndexAsText& list = IndexAsText();
  std::lock_guard<std::mutex> guard(list.mutex);
  LoadIndexAsText(list);
}

void ForgetIndexAsText() {
  TIndexAsText& list = IndexAsText();
  std::lock_guard<std::mutex> guard(list.mutex);
  list.extensions.reset();
}

bool IsIndexAsTextFile(const std::string& path) {
  TIndexAsText& list = IndexAsText();
  std::lock_guard<std::mutex> guard(list.mutex);
  if (!list.extensions) LoadIndexAsText(list);
  const std::string extension = LowerFileExtension(path);
  return !extension.empty() && std::binary_search(list.extensions->begin(), list.extensions->end(), extension);
}

bool ShouldContentIndexFile(const std::string& path, std::int64_t size) {
  if (size - 1 > GetScannerVarConduit(false)->GetMaxContentIndexSize()) return false;
  const std::string extension = AsciiUpper(LowerFileExtension(path));
  if (!extension.empty() && InBarList(kExcludedAttachmentExtensions, extension)) return false;
  if (ViewerUsable()) return true;
  return extension.empty() || !InBarList(kViewerOnlyExtensions, extension);
}

}  // namespace ondo
