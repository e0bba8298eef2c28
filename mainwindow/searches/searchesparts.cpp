/*
 * Joins the saved-searches and favourites trees to the main window through callbacks. The
 * constructor makes the pane, then the favourites, then the commands, which take both, and after
 * that sets the trees' window link, their event handlers and the application's key hooks. Tree
 * events then run into the favourites and commands, while the link carries the trees' calls back
 * to the window. The destructor clears the window link and the key hooks before the link object
 * they point to is freed. Without both trees nothing is built, and BuildBars, IdleWork and CleanUp
 * do nothing.
 */
#include "mainwindow/searches/searchesparts.h"

#include <QAction>
#include <QKeyEvent>
#include <QToolBar>

#include "core/settings/buildidentity.h"
#include "mainwindow/window/appmessage.h"
#include "mainwindow/searches/favorites.h"
#include "mainwindow/commands/mailnavigation.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/searches/savedsearchcommands.h"
#include "mainwindow/searchbar/searchactivation.h"
#include "mainwindow/searchbar/searchcombo.h"
#include "mainwindow/searches/searchespane.h"
#include "panes/searches/searchestreeview.h"
#include "search/tree/searchnodedata.h"
#include "search/saved/searchselection.h"
#include "search/tree/searchtree.h"
#include "search/tree/searchtrees.h"
#include "search/tree/treeinteraction.h"
#include "search/tree/treemanager.h"

namespace ondo {

namespace {

// The trees' calls of the window.
class TMainWindowTreeLink : public TTreeWindowLink {
 public:
  explicit TMainWindowTreeLink(TMainForm& form, TSearchesParts& parts) : form_(form), parts_(parts) {}
  void HighlightCorrespondingFavoritesButton(TSearchNodeData* data) override {
    if (!data) return;
    // A search without a favourites button leaves the bar as it is; no button is unchecked here.
    if (QAction* button = parts_.Favorites()->FindFavoritesButton(data->locator)) button->setChecked(true);
  }
  void HighlightCorrespondingSearchTab(TSearchNodeData* data) override {
    if (data) form_.Activation().HighlightCorrespondingSearchTab(data->locator);
  }
  void MoveFocusToMainSearchCombo() override { MoveFocusToSearchBox(form_.SearchCombo()); }
  void RefreshResultList() override {
    // The mail navigation and the list pane are asked for at each call, since either may be null.
    if (TMailNavigation* mail = form_.MailNavigation()) mail->RefreshResultList();
    if (QWidget* list = form_.ListPane()) list->update();
  }
  void FocusSearchesPane() override {
    if (TSearchesTreeView* tree = parts_.Pane()->SearchesTree(); tree && tree->isVisible()) tree->setFocus();
  }
  // The view is found by comparing manager addresses. A hidden or missing view is passed over, so
  // the focus then stays where it was.
  void FocusControlIfVisible(TTreeManager& manager) override {
    for (TSearchesTreeView* view : {parts_.Pane()->SearchesTree(), parts_.Pane()->FavoritesTree()})
      if (view && &view->Manager() == &manager && view->isVisible()) view->setFocus();
  }
  void UpdateActionButtons() override { parts_.Commands()->UpdateFavoriteCommands(); }
  bool SearchesPaneVisible() override { return parts_.Pane()->PaneShown(); }
  void Delete1Click() override { parts_.Commands()->Delete1Click(); }
  void ShowSearchesPane() override { parts_.Pane()->ShowSearchesPane(true, false); }
  // Zero stands for no pending key, so key 0 never matches. After FormShortCut takes key 65, this
  // answers true for 65 until the release hook puts 0 back.
  bool HotKeyPending(int key) override { return key != 0 && key == pendingHotKey; }
  bool WorkgroupServerEdition() override { return Edition() == kEditionWorkgroupServer; }

  int pendingHotKey = 0;

 private:
  TMainForm& form_;
  TSearchesParts& parts_;
};

}  // namespace

TSearchesParts::TSearchesParts(TMainForm& form) : form_(form) {
  TTreeManager* saved = SavedSearchesManager();
  TTreeManager* favorites = FavoritesManager();
  // An early return leaves the three pointers null and link_ empty; the destructor reads the empty
  // link_ as a sign that nothing was wired.
  if (!saved || !favorites) return;
  pane_ = new TSearchesPane(form_);
  favorites_ = new TFavorites(form_);
  commands_ = new TSavedSearchCommands(form_, *pane_, *favorites_);
  // The pane exists before the commands do, so its hook can only be filled once commands_ is set.
  pane_->storeLayout = [this] { commands_->SaveCurrentSearch(); };
  auto link = std::make_unique<TMainWindowTreeLink>(form_, *this);
  // link_ has the base type, which has no pendingHotKey, so the key hooks below need this typed
  // pointer. It stays valid as long as link_ holds the object.
  TMainWindowTreeLink* treeLink = link.get();
  link_ = std::move(link);
  // The link calls Pane(), Favorites() and Commands() without null checks, so it is handed to the
  // trees only after all three are set.
  SetTreeWindowLink(link_.get());

  saved->onSearchSelected = [this](TTreeManager&) { favorites_->SavedTreeSearchSelected(); };
  favorites->onSearchSelected = [this](TTreeManager&) { favorites_->FavoritesTreeSearchSelected(); };
  favorites->onDropFromOtherTree = [this, saved, favorites](TTreeManager& source) {
    // Only a drop from the saved-searches tree counts, and only with a single selected node that
    // has data and is not yet a favourite. Otherwise the handler leaves both trees unchanged.
    if (&source != saved) return;
    TTreeNode* node = saved->GetSingleSelection();
    if (!node || !node->data || node->data->inFavorites) return;
    // The drop is marked as served and its target marks are cleared before the favourites tree
    // changes; the bar and the tabs are rebuilt once the update bracket is closed.
    saved->dropPending = false;
    favorites->dropTargetNode = nullptr;
    favorites->dropMarkNode = nullptr;
    favorites->Tree().BeginUpdate();
    favorites_->AddToFavorites(node->data, true);
    favorites->Tree().EndUpdate();
    favorites_->RebuildFavoritesBar(false);
    favorites_->RebuildSearchTabs(false);
  };
  favorites->onNodeMoved = [this](TTreeNode*, TTreeNode*) { favorites_->FavoritesReordered(); };
  for (TTreeManager* manager : {saved, favorites}) {
    // A drag that ended outside the trees puts the selections back: the
    // tree the current search came from selects it again, the other one
    // lets go.
    manager->onDraggedOut = [saved, favorites](TTreeManager& source, void*) {
      // The place of the current search names its home tree. With a search opened from a file
      // there is no home, so both selections stay as they are. With a favourite on screen, a drag
      // out of the saved tree clears that tree's selection.
      const uint8_t place = CurSearchSelectionInfo().place;
      TTreeManager* home = place == kSelectionFavorites ? favorites : place == kSelectionSavedTree ? saved : nullptr;
      if (!home) return;
      if (&source == home) {
        source.SelectCurrentSearch(false);
      } else {
        source.ClearSelection();
      }
    };
  }
  // After a rename or a delete the favourites, the bar and the tabs follow;
  // the hot keys keep their own handler.
  auto hotKeys = saved->onSearchRenameOrDelete;
  // The earlier handler was copied before this assignment replaces it. It runs first and may be
  // empty, hence the check.
  saved->onSearchRenameOrDelete = [this, hotKeys](const TSearchLocator& old, const TSearchLocator* renamed,
                                                  bool deleted) {
    if (hotKeys) hotKeys(old, renamed, deleted);
    favorites_->RefreshFavorites();
    favorites_->CheckSearchTabsForUpdates();
  };

  // The hooks are read, two entries changed and the whole set written back, so entries set
  // elsewhere are kept.
  TAppMessageHooks hooks = AppMessageHooks();
  hooks.formShortCut = [this, treeLink](int key, int modifiers, bool keypad) {
    // A key is remembered only when a command took it; a refused key leaves pendingHotKey
    // unchanged.
    if (!commands_->FormShortCut(key, modifiers, keypad)) return false;
    treeLink->pendingHotKey = key;
    return true;
  };
  hooks.hotKeyReleased = [treeLink] { treeLink->pendingHotKey = 0; };
  SetAppMessageHooks(hooks);
}

TSearchesParts::~TSearchesParts() {
  if (!link_) return;
  SetTreeWindowLink(nullptr);
  TAppMessageHooks hooks = AppMessageHooks();
  hooks.formShortCut = nullptr;
  hooks.hotKeyReleased = nullptr;
  SetAppMessageHooks(hooks);
  for (TTreeManager* manager : {SavedSearchesManager(), FavoritesManager()}) {
    // The managers are looked up afresh, since a tree may be gone by now.
    if (!manager) continue;
    manager->onSearchSelected = nullptr;
    manager->onDropFromOtherTree = nullptr;
    manager->onNodeMoved = nullptr;
    manager->onDraggedOut = nullptr;
  }
}

void TSearchesParts::BuildBars() {
  // The constructor sets the three objects together, so this one check also covers pane_ and
  // commands_.
  if (!favorites_) return;
  // The window's menus take the saved-search commands by name and the
  // Searches menu through their hooks; a window without them gets ours.
  if (!form_.Commands()) commands_->InstallMenus();
  favorites_->BuildFavoritesBar();
  if (TTreeManager* saved = SavedSearchesManager()) saved->SaveToFile();
  favorites_->SaveFavoritesTree();
  favorites_->BuildFavoriteSearchTabs();
  pane_->FitSearchTreeColumns();
  pane_->TreeLayoutChanged();
}

void TSearchesParts::IdleWork() {
  // Covers commands_ too; the pane's click is served before the commands' idle work.
  if (!pane_) return;
  pane_->IdleWork();
  commands_->IdleWork();
}

void TSearchesParts::CleanUp() {
  if (favorites_) favorites_->ClearFavoritesBar(false);
}

}  // namespace ondo
