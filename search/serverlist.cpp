/*
 * Keeps the program's one list of server entries, each owning the searches found for its location.
 * The locations come from the state settings, and each one names a subfolder of the saved-searches
 * folder.
 */
#include "search/serverlist.h"

#include "core/settings/adminini.h"
#include "core/text/asciitext.h"
#include "platform/folders.h"

namespace ondo {

TServerList& ServerList() {
  static TServerList list;
  return list;
}

// The reference stays good while the list grows, since the folder data has its own heap object;
// freeing the entry ends it.
TServerFolderNodeData& AddServerEntry(const std::string& location) {
  ServerList().push_back({location, std::make_unique<TServerFolderNodeData>()});
  return *ServerList().back().folder;
}

void FreeServerSearches() { ServerList().clear(); }

// The caller passes the location already upper-cased; every entry that matches goes.
void FreeServerEntry(const std::string& upperLocation) {
  TServerList& list = ServerList();
  for (auto it = list.begin(); it != list.end();) {
    it = AsciiUpperText(it->location) == upperLocation ? list.erase(it) : it + 1;
  }
}

std::vector<std::string> GetServerLocations() {
  std::vector<std::string> locations;
  TAdminIni* ini = StateIni();
  if (!ini) return locations;
  for (int n = 0;; ++n) {
    std::string location = ini->ReadString("Servers", "Loc" + std::to_string(n), "");
    // The first gap ends the list: with Loc0, Loc1 and Loc3 set, Loc3 is not read.
    if (location.empty()) break;
    locations.push_back(std::move(location));
  }
  return locations;
}

void LoadServerSearches(const std::string& savedSearchesFolder) {
  for (const std::string& location : GetServerLocations()) {
    TServerFolderNodeData& entry = AddServerEntry(location);
    LoadLocalSearches(platform::JoinPath(savedSearchesFolder, location), false, entry.searches);
  }
}

TServerFolderNodeData* FindServerEntry(const std::string& location) {
  for (TServerEntry& entry : ServerList()) {
    if (EqualsNoCase(entry.location, location)) return entry.folder.get();
  }
  return nullptr;
}

}  // namespace ondo
