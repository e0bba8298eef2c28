#pragma once
// The enabled and visible states of the saved-search commands (the File
// menu's "&Folder" submenu, the searches trees' pop-up menu, the favourites
// commands) as pure functions of the trees' selection facts. Headless.
#include <string>

namespace ondo {

class TTreeManager;

// A tree's single selection (none: `present` false, the rest false).
struct TSelectionFacts {
  bool present = false;
  bool search = false;
  bool folder = false;
  bool serverFolder = false;
  bool statusLine = false;
  bool remote = false;  // a server search not held in the local searches
  bool sample = false;
  bool insideSamples = false;  // inside "Sample Searches"
  bool inFavorites = false;
  bool hasData = false;
  bool hasPrevious = false, hasNext = false;  // siblings
  bool editing = false;                       // the caption editor is open
  bool treeHasNodes = false;
};
TSelectionFacts SelectionFactsOf(const TTreeManager* manager);

struct TCommandState {
  bool visible = true;
  bool enabled = true;
  bool operator==(const TCommandState&) const = default;
};

struct TSavedSearchCommandStates {
  TCommandState del, rename, newFolder, sort, addToFavorites, removeFromFavorites, moveUp, moveDown,
      modifyPermissions, addServer, removeServer;
};

// When the File menu opens. `currentFromTabOrButton`: a search tab or a
// favourites button gives a current saved search.
TSavedSearchCommandStates FileMenuCommandStates(const TSelectionFacts& saved, const TSelectionFacts& favorites,
                                                bool currentFromTabOrButton, bool adminMode);
// Before the trees' pop-up opens, for the focused tree (saved: the
// saved-searches tree). The starting states are kept for what the rules
// leave alone.
TSavedSearchCommandStates TreePopupCommandStates(TSavedSearchCommandStates states, bool savedFocused,
                                                 const TSelectionFacts& selection, bool serverSearches,
                                                 bool workgroupServer, bool adminMode);

struct TFavoriteCommandVisibility {
  bool add = true, remove = true;
  bool operator==(const TFavoriteCommandVisibility&) const = default;
};
TFavoriteCommandVisibility FavoriteCommandVisibility(const TSelectionFacts& saved, bool favoritesSelection,
                                                     bool buttonPressed);

// "&Delete" and "&Rename" captioned with the node's name in double quotes
// ("&" in it doubled); the caption unchanged for an empty name.
std::string FolderCommandCaption(const std::string& command, const std::string& name);

}  // namespace ondo
