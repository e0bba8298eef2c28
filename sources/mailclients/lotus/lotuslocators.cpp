#include "sources/mailclients/lotus/lotuslocators.h"

#include <cctype>
#include <cstdio>

#include "core/text/crc32.h"
#include "core/text/folding.h"

namespace ondo {

namespace {

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool AllDigits(const std::string& text, bool hex) {
  if (text.empty()) return false;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (!(hex ? std::isxdigit(u) : std::isdigit(u))) return false;
  }
  return true;
}

}  // namespace

TDatabaseLocatorParts SplitDatabaseLocator(const std::string& locator) {
  const size_t bang = locator.find('!');
  if (bang == std::string::npos) return {"", locator};
  return {Trim(locator.substr(0, bang)), Trim(locator.substr(bang + 1))};
}

std::string JoinDatabaseLocator(const std::string& server, const std::string& path) {
  return server.empty() ? path : server + "!" + path;
}

bool SameDatabaseLocator(const std::string& a, const std::string& b) {
  TDatabaseLocatorParts left = SplitDatabaseLocator(a);
  TDatabaseLocatorParts right = SplitDatabaseLocator(b);
  for (TDatabaseLocatorParts* parts : {&left, &right}) {
    if (!parts->path.empty() && parts->path.front() == '!') parts->path.erase(0, 1);
  }
  if (left.path.empty() != right.path.empty()) return false;
  return EqualFoldedText(left.server, right.server) && EqualFoldedText(left.path, right.path);
}

std::string MailDatabaseLocatorOf(const std::string& server, const std::string& file) {
  if (server.rfind("CN=", 0) != 0) return file;
  const size_t org = server.find("/O=", 3);
  if (org == std::string::npos) return file;
  return JoinDatabaseLocator(server.substr(3, org - 3) + "/" + server.substr(org + 3), file);
}

std::string DatabaseKey(const std::string& locator) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", StringCrc32(locator));
  return text;
}

std::string ViewKey(const std::string& databaseKey, const std::string& viewTitle) {
  return databaseKey + "::" + viewTitle;
}

std::string NoteKey(const std::string& databaseKey, const std::string& viewTitle, std::int32_t noteId) {
  char id[16];
  std::snprintf(id, sizeof id, "%10.10d", noteId);
  return ViewKey(databaseKey, viewTitle) + "\\" + id;
}

std::string DatabaseSelectionEntry(int position) { return std::to_string(position); }

std::string ViewSelectionEntry(int position, const std::string& viewTitle) {
  return std::to_string(position) + ":" + viewTitle;
}

bool DecodeNoteKey(const std::string& key, const std::vector<std::string>& databases, TDecodedNoteKey& decoded) {
  decoded = {};
  const size_t colons = key.find("::");
  const std::string databaseKey = colons != std::string::npos && colons > 0 ? key.substr(0, colons) : key;
  if (databaseKey.size() != 8 || !AllDigits(databaseKey, true)) return false;
  const auto wanted = static_cast<std::uint32_t>(std::stoul(databaseKey, nullptr, 16));
  bool found = false;
  for (const std::string& locator : databases) {
    if (StringCrc32(locator) != wanted) continue;
    decoded.locator = locator;
    found = true;
    break;
  }
  if (!found) return false;
  const size_t slash = key.rfind('\\');
  const std::string idText = slash == std::string::npos ? key : key.substr(slash + 1);
  if (!AllDigits(idText, false) || idText.size() > 10) return false;
  const long long id = std::stoll(idText);
  if (id <= 0 || id > 0x7FFFFFFF) return false;
  const TDatabaseLocatorParts parts = SplitDatabaseLocator(decoded.locator);
  decoded.databaseKey = databaseKey;
  decoded.server = parts.server;
  decoded.path = parts.path;
  decoded.noteId = static_cast<std::int32_t>(id);
  return true;
}

std::string FolderOfKey(const std::string& key) {
  const size_t colons = key.find("::");
  const size_t slash = key.rfind('\\');
  if (colons == std::string::npos || slash == std::string::npos || slash < colons + 2) return {};
  std::string folder = key.substr(colons + 2, slash - colons - 2);
  if (folder.size() > 3 && folder.rfind("($", 0) == 0) {
    folder.erase(0, 2);
    if (const size_t close = folder.find(')'); close != std::string::npos) folder.erase(close, 1);
  }
  return folder;
}

}  // namespace ondo
