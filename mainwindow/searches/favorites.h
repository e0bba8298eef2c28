#pragma once
// The favourite searches of the desktop main window, kept in step with the
// favourites tree (the master): the "Favorites Toolbar" of check buttons,
// the favourite tabs of the search tab strip (and the optional "Favorites:"
// drop-down tab), "favlist.ini" for the desk band, and the window's answers
// to a search selected in either tree. Each favourite is one node data of
// the global lists, shared by its tree node, its button and its tab (none
// owns it). User-interface thread.
#include <QObject>
#include <functional>
#include <string>

#include "search/saved/searchlocator.h"

class QAction;
class QToolBar;

namespace ondo {

class TMainForm;
class TSearchBarButton;
class TSearchNodeData;
class TTreeManager;

// A bar button's or tab's caption: the translation of "Favorites" and the
// caption when there is one, else the caption; "&" doubled.
std::string FavoriteButtonCaption(const std::string& caption);

class TFavorites : public QObject {
 public:
  // The program's trees must exist (search/tree/searchtrees.h); the form owns
  // this object and outlives it.
  explicit TFavorites(TMainForm& form);
  ~TFavorites() override;

  // The bar (skipped with [General] "FavBar" off or in the portal edition),
  // made once; a check button per top-level favourite; shown by
  // "FavBarVisible".
  void BuildFavoritesBar();
  void RebuildFavoritesBar(bool syncList);
  // Stores "FavBarVisible", removes the buttons; `free` also the bar.
  void ClearFavoritesBar(bool free);
  QToolBar* Bar() const { return bar_; }
  QAction* FindFavoritesButton(const TSearchLocator& locator) const;
  QAction* PressedFavoritesButton() const;
  static TSearchNodeData* ButtonNodeData(const QAction* button);
  // Releases the other pressed button (its state kept first); a button with
  // node data is pressed and its search loaded and applied.
  void PressFavoritesButton(QAction* button, bool carryOver);
  void FavoritesButtonClick(QAction* button);

  void BuildFavoriteSearchTabs();
  void RebuildSearchTabs(bool syncList);
  void SearchTabChosen(TSearchBarButton* tab, int entry);
  void ActivateSearchTab(TSearchBarButton* tab, int entry, bool carryOver);
  // After renames and deletes: deleted searches lose their tabs, renamed
  // ones get the new caption.
  void CheckSearchTabsForUpdates();
  void RefreshSearchTabButtons();

  void AddToFavorites(TSearchNodeData* data, bool drop);
  void RemoveFromFavorites(const TSearchLocator& locator);
  // After a saved search was renamed or deleted.
  void RefreshFavorites();
  // The favourites' order changed (drag, sort, move up/down).
  void FavoritesReordered();
  // True when "favlist.ini" was rewritten.
  bool SyncFavoritesList();
  void SaveFavoritesTree();

  // The trees' search-selected answers.
  void SavedTreeSearchSelected();
  void FavoritesTreeSearchSelected();
  void ReleaseButtonAndTab();

  // The add/remove commands follow the favourites (the command set sets it).
  std::function<void()> onFavoritesChanged;
  // "&Save Search" enabled or not by a selection (the command set sets it).
  std::function<void(bool)> enableSaveSearch;

 private:
  void AddBarButton(TSearchNodeData* data, int index);
  // The pressed button other than `except` lets go, its search's screen
  // kept first.
  void ReleasePressedButton(const QAction* except);
  // The strip's active tab lets go, its search's screen kept first.
  void ReleaseActiveTab();
  void FocusResults();

  TMainForm& form_;
  QToolBar* bar_ = nullptr;
  TSearchBarButton* favoritesTab_ = nullptr;  // the drop-down tab, null when hidden
};

}  // namespace ondo
