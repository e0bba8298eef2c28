/*
 * Carries the settings of a server search between a search state and a user tab, and serves the
 * user-tab code's requests about saved searches. SavedSearchTabFields does the mapping for both
 * users of a definition: CreateServerSearchTab passes the result to AddUserTab, and
 * ReadSavedSearchTabFields fills it from a file for the host. ReadServerSettingsOfTab goes the
 * other way and must use the same text and flag positions. The host's methods are reached through
 * the pointer that InstallSavedSearchTabHost sets.
 */
#include "search/saved/savedsearchtab.h"

#include "scanning/tabs/usertabs.h"
#include "search/tree/searchnodedata.h"
#include "search/saved/searchscreen.h"
#include "search/saved/searchselection.h"
#include "search/tree/searchtrees.h"
#include "search/client/serversearchdatabase.h"
#include "search/tree/treemanager.h"
#include "store/tabs/tabdata.h"

namespace ondo {

TSavedSearchTabFields SavedSearchTabFields(const TSearchState& state) {
  const TXMLServerSearch& server = state.ServerPart();
  TSavedSearchTabFields fields;
  fields.name = state.TabName;
  fields.captions = server.StructureNames;
  fields.sampleRow = server.StructureExamples;
  fields.location = server.Location;
  fields.port = server.Port;
  fields.serverTexts[kServerTextCommand] = server.Command;
  fields.serverTexts[kServerTextOrigin] = server.Origin;
  fields.serverTexts[kServerTextRoot] = server.Root;
  fields.flags[0] = server.SSL ? 1 : 0;
  fields.flags[1] = server.OriginKind;
  fields.templateText = server.Template;
  fields.pathField = server.PathColumn;
  fields.nameField = server.NameColumn;
  fields.flagsField = server.FlagsColumn;
  return fields;
}

void CreateServerSearchTab(const TSearchState& state) {
  const TSavedSearchTabFields fields = SavedSearchTabFields(state);
  AddUserTab(state.GetFilePath(), 0, &fields);
}

// The structure, the key columns and IsServerSearch aren't touched, so the caller has to set them
// where they matter.
void ReadServerSettingsOfTab(const TTabInfo& tab, TXMLServerSearch& server) {
  if (!tab.TabData) return;
  const TTabData& data = *tab.TabData;
  server.Location = data.Location;
  server.Port = data.Port;
  server.Command = data.ServerTexts[kServerTextCommand];
  server.Origin = data.ServerTexts[kServerTextOrigin];
  server.Root = data.ServerTexts[kServerTextRoot];
  server.SSL = data.Flags[0] != 0;
  server.OriginKind = data.Flags[1];
  server.Template = data.Template;
}

bool ReadSavedSearchTabFields(const std::string& path, TSavedSearchTabFields& fields) {
  const std::size_t slash = path.rfind('/');
  TSearchState state;
  try {
    // "a/b" is split into folder "a" and name "b"; a bare "b" is taken from the current folder.
    // Both setters stand inside the try block, so an exception for a bad name also ends as false.
    state.SetFolder(slash == std::string::npos ? std::string(".") : path.substr(0, slash));
    state.SetFileName(slash == std::string::npos ? path : path.substr(slash + 1));
    TSearchReadOptions options;
    options.createServerTab = false;
    if (!state.LoadFromFile(options)) return false;
  } catch (const std::exception&) {
    return false;
  }
  // Assigned after a successful load only, so on false the caller's fields keep their contents.
  fields = SavedSearchTabFields(state);
  return true;
}

bool TSavedSearchTabHost::ReadSavedSearch(const std::string& path, TSavedSearchTabFields& fields) {
  return ReadSavedSearchTabFields(path, fields);
}

void TSavedSearchTabHost::SaveCurrentSearch(int32_t /*window*/, const std::string& path) {
  SaveSearchStateFile(path, 0, 1, true, true, true, -1);
}

void TSavedSearchTabHost::AddSearchNode(int32_t /*window*/, const std::string& path) {
  // The node data goes into the list first, because the tree node gets a plain pointer to the
  // entry the list owns. Without a manager the entry is still added, just with no node.
  LocalSearches().push_back(CreateSearchNodeData(path, true));
  if (TTreeManager* manager = SavedSearchesManager()) {
    manager->SetSingleSelection(manager->AddSearchNode(nullptr, LocalSearches().back().get()));
  }
}

void TSavedSearchTabHost::ClearSearchSelection(int32_t /*window*/) { CurSearchSelectionInfo().Clear(); }

std::unique_ptr<TUIDatabase> TSavedSearchTabHost::CreateServerSearchDatabase(const TTabInfo& tab) {
  return std::make_unique<TServerSearchDatabase>(tab);
}

void InstallSavedSearchTabHost() {
  // A static object lives until the program ends, so the pointer handed over stays valid; calling
  // this again sets the same object.
  static TSavedSearchTabHost host;
  SetUserTabHost(&host);
}

}  // namespace ondo
