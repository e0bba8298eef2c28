#pragma once
// The searches downloaded from other search servers: one TServerFolderNodeData
// per configured server, in the program's server list under the server's
// location (the [Servers] Loc values in their order). User-interface thread.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "search/tree/searchnodedata.h"

namespace ondo {

class TServerFolderNodeData {
 public:
  // Appends; the entry owns it from then on.
  void AddSearch(std::unique_ptr<TSearchNodeData> data) { searches.push_back(std::move(data)); }

  TDynamicSearchNodeDataArray searches;
  uint32_t lastCheckEnd = 0;  // tick count (ms) at which the last check ended
};

struct TServerEntry {
  std::string location;
  std::unique_ptr<TServerFolderNodeData> folder;
};
using TServerList = std::vector<TServerEntry>;

// The program's server list.
TServerList& ServerList();
// Appends an entry for the location; the new entry's folder data.
TServerFolderNodeData& AddServerEntry(const std::string& location);
// Frees every entry and its node data.
void FreeServerSearches();
// Frees and removes the entries whose location, upper-cased, is the text.
void FreeServerEntry(const std::string& upperLocation);

// [Servers] Loc0, Loc1, ... of "state.ini" up to the first empty one; none
// without a settings store.
std::vector<std::string> GetServerLocations();

// Fills the server list: for every location an entry holding, as non-local
// node data, the saved searches of savedSearchesFolder/location.
void LoadServerSearches(const std::string& savedSearchesFolder);

// The folder of a server's downloaded searches, savedSearchesFolder +
// "/" + location; empty when the location is no host name or IP address
// (IsServerHostName), so that it names no other folder.
std::string ServerSearchesFolder(const std::string& savedSearchesFolder, const std::string& location);
// Deletes the ".Ondo" and ".OndoB" files directly inside the server's
// folder, then the folder when it is empty; nothing else (no sub-folder, no
// other file, nothing through a link).
void RemoveServerFolderFiles(const std::string& savedSearchesFolder, const std::string& location);
// [Servers] entry n goes: every later entry moves down one place with its
// Name, Loc, Port, Root, SSL and Command (the last place is left empty),
// then the settings are written out.
void RemoveServerEntry(int n);

// The entry whose location equals the text ignoring case; null when none.
TServerFolderNodeData* FindServerEntry(const std::string& location);

}  // namespace ondo
