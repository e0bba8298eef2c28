/*
 * Keeps the list of search servers in memory, next to two outside stores: the [Servers] section of
 * the settings and one sub-folder per server with its downloaded searches. LoadServerSearches
 * reads the locations, appends an entry for each and fills it from disk. Removal has three
 * separate parts, the list entry, the files and the settings entry, and none of these functions
 * calls another.
 */
#include "search/client/serverlist.h"

#include "core/settings/adminini.h"
#include "core/text/asciitext.h"
#include "platform/folders.h"
#include "search/tree/treedialogs.h"

#include <filesystem>
#include <system_error>

namespace ondo {

TServerList& ServerList() {
  static TServerList list;
  return list;
}

// The reference is to the heap object, not into the vector, so it survives later appends and ends
// when the entry is erased. Duplicates are not checked.
TServerFolderNodeData& AddServerEntry(const std::string& location) {
  ServerList().push_back({location, std::make_unique<TServerFolderNodeData>()});
  return *ServerList().back().folder;
}

void FreeServerSearches() { ServerList().clear(); }

void FreeServerEntry(const std::string& upperLocation) {
  TServerList& list = ServerList();
  for (auto it = list.begin(); it != list.end();) {
    // erase returns the next valid iterator, so duplicates all go in one pass.
    it = AsciiUpperText(it->location) == upperLocation ? list.erase(it) : it + 1;
  }
}

std::vector<std::string> GetServerLocations() {
  std::vector<std::string> locations;
  TAdminIni* ini = StateIni();
  if (!ini) return locations;
  for (int n = 0;; ++n) {
    std::string location = ini->ReadString("Servers", "Loc" + std::to_string(n), "");
    // A gap ends the list: with Loc0, Loc1 and Loc3 set, two locations are returned.
    if (location.empty()) break;
    locations.push_back(std::move(location));
  }
  return locations;
}

void LoadServerSearches(const std::string& savedSearchesFolder) {
  for (const std::string& location : GetServerLocations()) {
    TServerFolderNodeData& entry = AddServerEntry(location);
    const std::string folder = ServerSearchesFolder(savedSearchesFolder, location);
    if (!folder.empty()) LoadLocalSearches(folder, false, entry.searches);
  }
}

std::string ServerSearchesFolder(const std::string& savedSearchesFolder, const std::string& location) {
  if (!IsServerHostName(location) || savedSearchesFolder.empty()) return {};
  return platform::JoinPath(savedSearchesFolder, location);
}

void RemoveServerFolderFiles(const std::string& savedSearchesFolder, const std::string& location) {
  namespace fs = std::filesystem;
  const std::string folder = ServerSearchesFolder(savedSearchesFolder, location);
  std::error_code error;
  if (folder.empty() || fs::is_symlink(folder, error) || !fs::is_directory(folder, error)) return;
  const fs::path root = fs::canonical(savedSearchesFolder, error);
  const fs::path own = fs::canonical(folder, error);
  // With links resolved, the folder must still lie directly under the searches root.
  if (error || own.parent_path() != root) return;
  for (const fs::directory_entry& entry : fs::directory_iterator(own, error)) {
    const std::string extension = entry.path().extension().string();
    if ((extension == ".Ondo" || extension == ".OndoB") && !entry.is_symlink(error) && entry.is_regular_file(error))
      fs::remove(entry.path(), error);
  }
  if (fs::is_empty(own, error)) fs::remove(own, error);
}

void RemoveServerEntry(int n) {
  TAdminIni* ini = StateIni();
  if (!ini || n < 0) return;
  const auto key = [](const char* name, int i) { return name + std::to_string(i); };
  // With names A, B, C and n = 1, place 1 takes C, place 2 finds nothing after it and is deleted,
  // and the empty Name3 ends the loop.
  for (int i = n; !ini->ReadString("Servers", key("Name", i), "").empty(); ++i) {
    for (const char* name : {"Name", "Loc", "Port", "Root", "SSL", "Command"}) {
      const std::string value = ini->ReadString("Servers", key(name, i + 1), "");
      if (value.empty()) {
        ini->DeleteKey("Servers", key(name, i));
      } else {
        ini->WriteString("Servers", key(name, i), value);
      }
    }
  }
  ini->UpdateFile();
}

TServerFolderNodeData* FindServerEntry(const std::string& location) {
  for (TServerEntry& entry : ServerList()) {
    if (EqualsNoCase(entry.location, location)) return entry.folder.get();
  }
  return nullptr;
}

}  // namespace ondo
