/*
 * Turns what is selected in the searches trees into enabled and visible flags for the saved-search
 * commands, without touching a widget. SelectionFactsOf reads a tree manager into plain flags; the
 * other functions work from such flags, the caller's booleans and any starting states passed in.
 * The File menu and the pop-up share one helper for enabling the saved tree's edit commands, so
 * the two agree on Delete, Rename, Sort and New Folder.
 */
#include "mainwindow/searches/savedsearchrules.h"

#include "search/saved/searchlocator.h"
#include "search/tree/searchnodevalues.h"
#include "search/tree/searchtree.h"
#include "search/tree/treemanager.h"

namespace ondo {

namespace {

// The saved-searches tree's rules for Delete, Rename, Sort and New Folder.
void SavedTreeEditStates(TSavedSearchCommandStates& states, const TSelectionFacts& s, bool adminMode) {
  const bool ok = !s.sample && !s.editing;
  const bool busy = s.serverFolder || s.statusLine || s.remote;
  // Admin mode overrides both tests for Delete, so a sample or a server folder can be deleted
  // then; Rename has no such exception.
  states.del.enabled = (ok && !busy) || adminMode;
  states.rename.enabled = ok && !busy;
  // A server folder blocks Delete and Rename but not Sort or New Folder, so those two leave `busy`
  // out and test the status line and remote search themselves.
  states.sort.enabled = s.treeHasNodes && !s.statusLine && !s.remote;
  states.newFolder.enabled = !s.statusLine && !s.remote && !s.insideSamples;
}

}  // namespace

TSelectionFacts SelectionFactsOf(const TTreeManager* manager) {
  TSelectionFacts facts;
  if (!manager) return facts;
  // These two facts belong to the tree as a whole and are read before the selection is tested, so
  // they hold even with nothing selected.
  facts.treeHasNodes = !manager->Tree().Empty();
  facts.editing = manager->editing;
  const TTreeNode* node = manager->GetSingleSelection();
  if (!node) return facts;
  facts.present = true;
  facts.search = manager->SelectionIsSearch();
  facts.folder = IsFolderNode(node);
  facts.serverFolder = IsServerFolderNode(node);
  facts.statusLine = IsServerStatusNode(node);
  facts.remote = IsRemoteSearchNode(node);
  facts.sample = IsSampleSearchNode(node);
  facts.insideSamples = manager->SelectionInSampleSearches();
  facts.inFavorites = manager->SelectionInFavorites();
  facts.hasData = node->data != nullptr;
  facts.hasPrevious = node->PrevSibling() != nullptr;
  facts.hasNext = node->NextSibling() != nullptr;
  return facts;
}

TSavedSearchCommandStates FileMenuCommandStates(const TSelectionFacts& saved, const TSelectionFacts& favorites,
                                                bool currentFromTabOrButton, bool adminMode) {
  TSavedSearchCommandStates states;
  const bool favoritesSelected = favorites.present;
  // Visibility of these three follows the favourites selection even when the saved tree has one
  // too, while the branches below look at the saved tree first.
  states.del.visible = states.rename.visible = states.newFolder.visible = !favoritesSelected;
  if (saved.present) {
    SavedTreeEditStates(states, saved, adminMode);
    states.removeFromFavorites.enabled = true;
    states.addToFavorites.enabled = saved.search;
    states.removeFromFavorites.visible = saved.search && saved.inFavorites;
    states.addToFavorites.visible = saved.search && !saved.inFavorites;
  } else if (favoritesSelected) {
    states.del.enabled = true;
    states.rename.enabled = false;
    states.sort.enabled = favorites.treeHasNodes;
    states.newFolder.enabled = states.addToFavorites.enabled = states.removeFromFavorites.enabled = true;
    states.removeFromFavorites.visible = true;
    states.addToFavorites.visible = false;
  } else {
    states.del.enabled = states.rename.enabled = states.sort.enabled = false;
    states.newFolder = {true, true};
    // With nothing selected in either tree, Remove can still act on a current search that came
    // from a tab or button; Add has no node to work on.
    states.removeFromFavorites.enabled = currentFromTabOrButton;
    states.addToFavorites.enabled = false;
  }
  return states;
}

TSavedSearchCommandStates TreePopupCommandStates(TSavedSearchCommandStates states, bool savedFocused,
                                                 const TSelectionFacts& s, bool serverSearches,
                                                 bool workgroupServer, bool adminMode) {
  if (savedFocused) {
    states.addServer.visible = serverSearches;
    states.removeServer.visible = serverSearches && s.serverFolder;
    states.del.visible = states.rename.visible = states.newFolder.visible = true;
    SavedTreeEditStates(states, s, adminMode);
    states.moveUp.visible = states.moveDown.visible = false;
    states.modifyPermissions.visible = false;
    states.addToFavorites.enabled = s.search;
    states.addToFavorites.visible = s.search && !s.inFavorites;
    states.removeFromFavorites.visible = s.search && s.inFavorites;
  } else {
    states.addServer.visible = states.removeServer.visible = false;
    states.del.visible = states.rename.visible = states.newFolder.visible = false;
    // The braces hold visible, then enabled: on the first of three favourites both move commands
    // show, with Move Up greyed and Move Down usable.
    states.moveUp = {true, s.hasPrevious};
    states.moveDown = {true, s.hasNext};
    states.modifyPermissions.visible = workgroupServer;
    states.sort.enabled = s.treeHasNodes;
    states.addToFavorites.visible = false;
    states.removeFromFavorites.visible = s.present;
  }
  return states;
}

TFavoriteCommandVisibility FavoriteCommandVisibility(const TSelectionFacts& saved, bool favoritesSelection,
                                                     bool buttonPressed) {
  if (saved.present) {
    const bool favourite = saved.search && saved.inFavorites;
    // The order is add, then remove, so a saved search outside the favourites gives {true, false}.
    // A selected folder gives the same.
    return {!favourite, favourite};
  }
  if (favoritesSelection || buttonPressed) return {false, true};
  return {true, true};
}

std::string FolderCommandCaption(const std::string& command, const std::string& name) {
  if (name.empty()) return command;
  // "&Rename" for a node named R&D becomes &Rename "R&&D": the command's own ampersand still marks
  // its access key, while the name's is shown as text.
  return command + " \"" + EscapeMenuAmpersands(name) + "\"";
}

}  // namespace ondo
