/*
 * Brings the desk band's INI section in line with the favourites tree. The tree's top nodes are
 * flattened into plain entries, these are compared with what the file holds, and only a difference
 * leads to a rewrite and a message to the desk band. Reader and writer build their numbered keys
 * with the same helper, so a key added to one has to be added to the other.
 */
#include "mainwindow/searches/favoriteslist.h"

#include <exception>

#include "core/deskband.h"
#include "core/logs/usagelog.h"
#include "core/settings/safeini.h"
#include "core/text/asciitext.h"
#include "search/tree/searchnodedata.h"
#include "search/tree/searchnodevalues.h"
#include "search/tree/searchtree.h"
#include "search/tree/treemanager.h"

namespace ondo {

namespace {

constexpr const char* kSection = "Favorites";
constexpr platform::WPARAM kFavoritesChanged = 2;

// The number follows the prefix directly: Key("FavoritePath", 2) gives "FavoritePath2".
std::string Key(const char* prefix, size_t n) { return prefix + std::to_string(n); }

}  // namespace

std::vector<TFavoriteEntry> FavoriteEntries(const TTreeManager* favorites) {
  std::vector<TFavoriteEntry> entries;
  if (!favorites) return entries;
  for (const TTreeNode* node : favorites->Tree().TopNodes()) {
    TFavoriteEntry entry;
    entry.caption = node->Caption();
    entry.name = GetNodeName(node);
    entry.path = GetNodeFilePath(node);
    entry.serverLocation = GetNodeServerLoc(node);
    entry.local = IsInLocalSearches(node);
    entries.push_back(std::move(entry));
  }
  return entries;
}

bool FavoritesListUpToDate(TSafeIni& ini, const std::vector<TFavoriteEntry>& entries) {
  // The default of -1 matches no list size, so a file without "NumFavs" counts as out of date even
  // when the tree has no favourites.
  if (ini.ReadInteger(kSection, "NumFavs", -1) != static_cast<int32_t>(entries.size())) return false;
  for (size_t n = 0; n < entries.size(); ++n) {
    const TFavoriteEntry& entry = entries[n];
    // Because case is ignored, a favourite renamed from "News" to "NEWS" does not by itself cause
    // a rewrite.
    if (!EqualsNoCase(ini.ReadString(kSection, Key("Favorite", n), ""), entry.caption) ||
        !EqualsNoCase(ini.ReadString(kSection, Key("FavoriteSearchName", n), ""), entry.name) ||
        !EqualsNoCase(ini.ReadString(kSection, Key("FavoriteServerLoc", n), ""), entry.serverLocation) ||
        !EqualsNoCase(ini.ReadString(kSection, Key("FavoritePath", n), ""), entry.path) ||
        ini.ReadBool(kSection, Key("FavoriteIsLocal", n), true) != entry.local)
      return false;
  }
  return true;
}

void WriteFavoritesList(TSafeIni& ini, const std::vector<TFavoriteEntry>& entries) {
  const bool wasSuspended = ini.UpdatesSuspended;
  ini.UpdatesSuspended = true;
  // Erasing first drops the keys of a longer earlier list: going from three favourites to two
  // would otherwise leave "Favorite2" and its companions behind.
  ini.EraseSection(kSection);
  for (size_t n = 0; n < entries.size(); ++n) {
    const TFavoriteEntry& entry = entries[n];
    ini.WriteString(kSection, Key("Favorite", n), entry.caption);
    ini.WriteString(kSection, Key("FavoriteSearchName", n), entry.name);
    ini.WriteString(kSection, Key("FavoritePath", n), entry.path);
    ini.WriteString(kSection, Key("FavoriteServerLoc", n), entry.serverLocation);
    ini.WriteString(kSection, Key("FavoriteIsLocal", n), entry.local ? "true" : "false");
  }
  ini.WriteInteger(kSection, "NumFavs", static_cast<int32_t>(entries.size()));
  ini.UpdatesSuspended = wasSuspended;
  ini.UpdateFileNow();
}

bool SyncFavoritesList(const std::string& path, const TTreeManager* favorites) {
  try {
    TSafeIni ini(path);
    const std::vector<TFavoriteEntry> entries = FavoriteEntries(favorites);
    // Without a manager the comparison is skipped and an empty list with "NumFavs" 0 is written.
    if (favorites && FavoritesListUpToDate(ini, entries)) return false;
    WriteFavoritesList(ini, entries);
  } catch (const std::exception& error) {
    WriteLogLine(std::string("The favourites list ") + path + " was not written: " + error.what());
    return false;
  }
  // Reached only after a completed write, so the desk band is not told to reread an unchanged
  // file.
  PostDeskbandCommand(kFavoritesChanged, 0, true, false);
  return true;
}

}  // namespace ondo
