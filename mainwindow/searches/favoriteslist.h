#pragma once
// "favlist.ini": the favourite searches for the desk band, section
// "Favorites": "NumFavs", then per favourite n (from 0, in the favourites
// tree's order) "Favorite<n>" (caption), "FavoriteSearchName<n>",
// "FavoritePath<n>", "FavoriteServerLoc<n>" (empty for local searches) and
// "FavoriteIsLocal<n>" ("true"/"false"). Compared with the tree and written
// only when it differs; a write is followed by WM_ONDO_DESKBAND (2, 0) to the
// desk band's worker windows. User-interface thread.
#include <string>
#include <vector>

namespace ondo {

class TSafeIni;
class TTreeManager;

struct TFavoriteEntry {
  std::string caption, name, path, serverLocation;
  bool local = true;
};

// The top-level favourites of the tree in order; none without a manager.
std::vector<TFavoriteEntry> FavoriteEntries(const TTreeManager* favorites);
// Captions, names, locations and paths compared ignoring case; a missing
// local flag reads "true".
bool FavoritesListUpToDate(TSafeIni& ini, const std::vector<TFavoriteEntry>& entries);
// Every entry's five keys, then "NumFavs"; one save (std::runtime_error
// when the file cannot be written).
void WriteFavoritesList(TSafeIni& ini, const std::vector<TFavoriteEntry>& entries);
// Brings the file in line with the tree; true when it was rewritten (and
// the desk band told). A file that cannot be read or written is left alone
// (false).
bool SyncFavoritesList(const std::string& path, const TTreeManager* favorites);

}  // namespace ondo
