/*
 * Keeps the views of the favorite searches in step with the favorites tree: the toolbar's buttons,
 * the search strip's tabs and its optional drop-down. Buttons and tabs point to the tree nodes'
 * search data, and that data's locator matches them across views. Choosing a search in one place
 * first stores the on-screen state of the search being left and releases it elsewhere, then loads
 * the new one, since the searches share one screen. Changes to the tree's content are followed by
 * saving the tree and syncing the favorites list file.
 */
#include "mainwindow/searches/favorites.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QToolBar>

#include "core/processstate.h"
#include "core/settings/adminini.h"
#include "core/settings/buildidentity.h"
#include "core/text/translations.h"
#include "mainwindow/searches/favoriteslist.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/searchbar/searchactivation.h"
#include "mainwindow/searchbar/searchbar.h"
#include "mainwindow/searchbar/searchcombo.h"
#include "panes/searches/searchtreemodel.h"
#include "platform/folders.h"
#include "search/tree/searchnodedata.h"
#include "search/tree/searchnodevalues.h"
#include "search/saved/searchscreen.h"
#include "search/saved/searchselection.h"
#include "search/tree/searchtree.h"
#include "search/tree/searchtrees.h"
#include "search/tree/treemanager.h"

namespace ondo {

namespace {

// The property holds a bare pointer to the node's search data; deleting a button leaves the data
// alone.
constexpr const char* kNodeDataProperty = "ondoNodeData";

TAdminIni* Ini() { return StateIni(); }

// Without a settings store the default holds.
bool IniBool(const char* key, bool def) {
  TAdminIni* ini = Ini();
  return ini ? ini->AdminReadBool("General", key, def, true) : def;
}

// Stores the search's on-screen state and clears the tree's selection.
void StoreAndClearSelection(TTreeManager* manager) {
  if (!manager || !manager->GetSingleSelection()) return;
  // Must come before the selection is cleared, as the selection is what tells whose state is on
  // screen.
  if (TSearchNodeData* data = manager->GetSingleSelection()->data) CacheNodeSearchState(*data);
  manager->BeginUpdate();
  manager->ClearSelection();
  manager->EndUpdate();
}

// Missing data counts as not a factory search.
bool IsFactory(const TSearchNodeData* data) { return data && data->type == kFactorySearch; }

}  // namespace

// For the caption "Recent" the text "FavoritesRecent" is looked up; if there is none, "Recent"
// itself is shown. Ampersands are escaped because button texts treat a single one as a shortcut
// mark.
std::string FavoriteButtonCaption(const std::string& caption) {
  const std::string id = std::string("Favorites") + caption;
  const std::string translated = Translations().Has(id) ? Translate(id) : caption;
  return EscapeMenuAmpersands(translated);
}

TFavorites::TFavorites(TMainForm& form) : QObject(&form), form_(form) {
  if (TSearchBar* strip = form_.SearchBar()) {
    // The handler is set on the strip that exists now, so the form must have made its strip before
    // this object. The -1 means that no drop-down entry was named.
    strip->onButtonClick = [this](TSearchBar&, TSearchBarButton& clicked) { SearchTabChosen(&clicked, -1); };
  }
}

TFavorites::~TFavorites() = default;

// Null for a null button and for one without the property, so callers test just the result.
TSearchNodeData* TFavorites::ButtonNodeData(const QAction* button) {
  return button ? static_cast<TSearchNodeData*>(button->property(kNodeDataProperty).value<void*>()) : nullptr;
}

// Makes the bar at the first call and fills it at each call. A bar that already has buttons must
// be emptied first, as RebuildFavoritesBar does, or they would appear twice.
void TFavorites::BuildFavoritesBar() {
  if (!IniBool("FavBar", true) || Edition() == kEditionPortal) return;
  if (!bar_) {
    // A translation equal to its id is taken as missing, and the English title is used.
    bar_ = new QToolBar(QString::fromStdString(Translate("IDS_644") == "IDS_644" ? "Favorites Toolbar"
                                                                                  : Translate("IDS_644")),
                        &form_);
    // QMainWindow's saved state knows toolbars by object name, so this one is not translated.
    bar_->setObjectName("Favorites Toolbar");
    bar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar_->setIconSize(QSize(16, 16));
    form_.addToolBar(Qt::TopToolBarArea, bar_);
  }
  if (TTreeManager* favorites = FavoritesManager()) {
    int index = 0;
    for (TTreeNode* node : favorites->Tree().TopNodes()) {
      // The index advances just for nodes with data, so skipped nodes leave no gap in the count.
      if (node->data) AddBarButton(node->data, index++);
    }
  }
  bar_->setVisible(IniBool("FavBarVisible", true));
}

void TFavorites::AddBarButton(TSearchNodeData* data, int index) {
  if (!bar_) return;
  auto* button = new QAction(SearchImageIcon(data->GetIconIndex()),
                             QString::fromStdString(FavoriteButtonCaption(data->GetCaption())), bar_);
  button->setCheckable(true);
  button->setProperty(kNodeDataProperty, QVariant::fromValue<void*>(data));
  connect(button, &QAction::triggered, this, [this, button] { FavoritesButtonClick(button); });
  const QList<QAction*> actions = bar_->actions();
  // With three buttons, index 1 goes before the second; 3 or more, or a negative index, goes to
  // the end.
  if (index >= 0 && index < actions.size()) {
    bar_->insertAction(actions[index], button);
  } else {
    bar_->addAction(button);
  }
}

void TFavorites::RebuildFavoritesBar(bool syncList) {
  if (bar_) {
    bar_->setUpdatesEnabled(false);
    // Stores the bar's visibility, which BuildFavoritesBar then reads back, so a bar the user has
    // hidden stays hidden through the rebuild.
    ClearFavoritesBar(false);
    BuildFavoritesBar();
    bar_->setUpdatesEnabled(true);
  }
  if (syncList) SyncFavoritesList();
}

// Empties the bar for refilling; with free set the bar itself goes too, and the null pointer tells
// the other methods that there is none.
void TFavorites::ClearFavoritesBar(bool free) {
  if (!bar_) return;
  // isHidden tells the bar's own state: a bar in a window that is not on screen still counts as
  // shown unless it was hidden itself.
  if (TAdminIni* ini = Ini()) ini->WriteBool("General", "FavBarVisible", !bar_->isHidden());
  // actions() returns a list of its own, so removing buttons does not disturb the loop.
  for (QAction* button : bar_->actions()) {
    bar_->removeAction(button);
    delete button;
  }
  if (free) {
    delete bar_;
    bar_ = nullptr;
  }
}

// Compares locators, not data pointers, so a search is also found through another data object with
// the same locator.
QAction* TFavorites::FindFavoritesButton(const TSearchLocator& locator) const {
  if (!bar_) return nullptr;
  for (QAction* button : bar_->actions()) {
    const TSearchNodeData* data = ButtonNodeData(button);
    if (data && SameSearchLocator(data->locator, locator, false)) return button;
  }
  return nullptr;
}

QAction* TFavorites::PressedFavoritesButton() const {
  if (!bar_) return nullptr;
  for (QAction* button : bar_->actions())
    if (button->isChecked()) return button;
  return nullptr;
}

void TFavorites::FocusResults() {
  if (QWidget* list = form_.ListPane(); list && list->isVisible()) list->setFocus(Qt::OtherFocusReason);
}

void TFavorites::FavoritesButtonClick(QAction* button) {
  // Read before anything else runs, so that it tells the keys held at the click.
  const bool shift = QApplication::keyboardModifiers() & Qt::ShiftModifier;
  FocusResults();
  // Both trees give up their selection before the new search loads, while the screen still shows
  // the state to be stored.
  StoreAndClearSelection(SavedSearchesManager());
  StoreAndClearSelection(FavoritesManager());
  if (enableSaveSearch) enableSaveSearch(!IsFactory(ButtonNodeData(button)));
  // The strip shows the same search as the button: its tab, or none.
  ReleaseActiveTab();
  PressFavoritesButton(button, ShouldCarryOverSearchTerms(shift));
  // The strip's tab was released above; the tab for the same search, if there is one, is marked
  // again once the search is loaded.
  if (TSearchNodeData* data = ButtonNodeData(button)) form_.Activation().HighlightCorrespondingSearchTab(data->locator);
  if (QWidget* list = form_.ListPane()) list->update();
}

// Stores the state of the search being left before its button comes up. If the button found is the
// excepted one, nothing is stored or released; null excepts none.
void TFavorites::ReleasePressedButton(const QAction* except) {
  if (QAction* pressed = PressedFavoritesButton(); pressed && pressed != except) {
    if (TSearchNodeData* data = ButtonNodeData(pressed)) CacheNodeSearchState(*data);
    pressed->setChecked(false);
  }
}

void TFavorites::PressFavoritesButton(QAction* button, bool carryOver) {
  ReleasePressedButton(button);
  TSearchNodeData* data = ButtonNodeData(button);
  // A button without data loads nothing, though the earlier one has been released by now.
  if (!data) return;
  // A second click on a pressed checkable button releases it; this keeps it pressed while its
  // search is shown.
  button->setChecked(true);
  // LoadNodeSearch has no argument for this, so the wish travels on the data and must be set
  // before the call.
  data->doCarryOverOnNextSelect = carryOver;
  CurSearchSelectionInfo().Clear();
  LoadNodeSearch(data, true);
  MoveFocusToSearchBox(form_.SearchCombo());
}

// Appends to the strip, so the strip must be empty, as RebuildSearchTabs leaves it.
void TFavorites::BuildFavoriteSearchTabs() {
  TSearchBar* strip = form_.SearchBar();
  TTreeManager* favorites = FavoritesManager();
  if (!strip || !favorites) return;
  for (TTreeNode* node : favorites->Tree().TopNodes()) {
    if (node->data) strip->AddButton(FavoriteButtonCaption(node->data->GetCaption()), node->data, false);
  }
  // The strip's earlier drop-down went with its buttons, and a new one is made just when the
  // setting asks for it; a kept pointer would outlive its tab.
  favoritesTab_ = nullptr;
  TAdminIni* ini = Ini();
  // The setting defaults to 1, so the drop-down appears where 0 is stored.
  if (ini && ini->AdminReadInteger("General", "HideFavoritesTab", 1, true) == 0) {
    auto* tab = strip->AddDropDownButton(Translate("IDS_FAVORITES") == "IDS_FAVORITES" ? "Favorites:"
                                                                                      : Translate("IDS_FAVORITES"),
                                         1, false);
    for (TTreeNode* node : favorites->Tree().TopNodes()) {
      if (node->data) tab->AddItem(FavoriteButtonCaption(node->data->GetCaption()), node->data);
    }
    // The first entry is chosen before the handler is set, so filling the drop-down does not start
    // a search.
    if (tab->ItemCount() > 0) tab->SetItemIndex(0);
    tab->onSelChange = [this](TSearchBarButtonDropDown& chosen, int) {
      ActivateSearchTab(&chosen, chosen.GetItemIndex(), false);
    };
    favoritesTab_ = tab;
  }
  // The highlight is off without a store and for any value but 0.
  TSearchBar::SetHighlightRectDisabled(!ini || ini->AdminReadInteger("General", "DisableTabHighlightRect", 1, true) != 0);
}

void TFavorites::RebuildSearchTabs(bool syncList) {
  if (TSearchBar* strip = form_.SearchBar()) {
    strip->SetRedraw(false);
    strip->ClearButtons();
    BuildFavoriteSearchTabs();
    strip->SetRedraw(true);
  }
  if (syncList) SyncFavoritesList();
}

void TFavorites::SearchTabChosen(TSearchBarButton* tab, int entry) {
  const bool shift = QApplication::keyboardModifiers() & Qt::ShiftModifier;
  FocusResults();
  StoreAndClearSelection(SavedSearchesManager());
  StoreAndClearSelection(FavoritesManager());
  if (enableSaveSearch) {
    TSearchNodeData* data = tab ? tab->NodeData() : nullptr;
    if (auto* dropDown = dynamic_cast<TSearchBarButtonDropDown*>(tab)) data = dropDown->GetItemNodeData(entry);
    enableSaveSearch(!IsFactory(data));
  }
  // The bar's button is released here; the strip's earlier tab is left to ActivateSearchTab, which
  // may keep it.
  ReleasePressedButton(nullptr);
  ActivateSearchTab(tab, entry, ShouldCarryOverSearchTerms(shift));
}

// Loads the search of a tab or drop-down entry. A null tab just releases the active one.
void TFavorites::ActivateSearchTab(TSearchBarButton* tab, int entry, bool carryOver) {
  TSearchBar* strip = form_.SearchBar();
  if (!strip) return;
  TSearchBarButton* previous = strip->ActiveButton();
  auto* dropDown = dynamic_cast<TSearchBarButtonDropDown*>(tab);
  // A plain tab chosen again stays active. A drop-down is released even when it is the active tab,
  // since another of its entries may have been chosen and the search being left needs its state
  // stored.
  if (previous && !(previous == tab && dropDown == nullptr)) ReleaseActiveTab();
  if (tab) {
    TSearchNodeData* data = tab->NodeData();
    // A negative entry means the one the drop-down shows now.
    if (dropDown) data = dropDown->GetItemNodeData(entry >= 0 ? entry : dropDown->GetItemIndex());
    if (data) {
      strip->SetActiveButton(tab);
      data->doCarryOverOnNextSelect = carryOver;
      CurSearchSelectionInfo().Clear();
      LoadNodeSearch(data, true);
      MoveFocusToSearchBox(form_.SearchCombo());
    }
  }
}

void TFavorites::CheckSearchTabsForUpdates() {
  TSearchBar* strip = form_.SearchBar();
  if (!strip) return;
  // Runs backwards so that deleting a button does not shift those still to be checked: removing 3
  // leaves 0 to 2 in place.
  for (int i = strip->ButtonCount() - 1; i >= 0; --i) {
    TSearchBarButton* tab = strip->GetButton(i);
    TSearchNodeData* data = tab->NodeData();
    if (!data) continue;
    if (data->deleted) {
      strip->DeleteButton(i);
    } else if (const std::string caption = FavoriteButtonCaption(data->GetCaption()); tab->GetCaption() != caption) {
      tab->SetCaption(caption);
    }
  }
}

void TFavorites::RefreshSearchTabButtons() {
  if (TSearchBar* strip = form_.SearchBar()) strip->RefreshHints();
}

// Puts the search in the tree first, as the node's index there gives the place in the bar, the
// strip and the drop-down. If the tree returns no node, nothing else changes.
void TFavorites::AddToFavorites(TSearchNodeData* data, bool drop) {
  TTreeManager* favorites = FavoritesManager();
  if (!favorites || !data) return;
  TTreeNode* node = favorites->AddSearchNode(nullptr, data, data->IsLocal() ? data->GetName() : data->GetCaption(), drop);
  if (!node) return;
  data->inFavorites = true;
  const int index = node->Index();
  AddBarButton(data, index);
  if (TSearchBar* strip = form_.SearchBar()) strip->InsertButton(index, FavoriteButtonCaption(data->GetCaption()), false, data);
  if (auto* dropDown = dynamic_cast<TSearchBarButtonDropDown*>(favoritesTab_))
    dropDown->InsertItem(index, FavoriteButtonCaption(data->GetCaption()), data);
  if (onFavoritesChanged) onFavoritesChanged();
  SaveFavoritesTree();
}

void TFavorites::RemoveFromFavorites(const TSearchLocator& locator) {
  TTreeManager* favorites = FavoritesManager();
  if (!favorites) return;
  TTreeNode* node = favorites->FindNode(locator, false);
  if (!node) return;
  TTreeNode* neighbour = nullptr;
  const bool selected = favorites->GetSingleSelection() == node;
  if (selected) {
    // Picked while the node is still in the tree: the next sibling, or the previous one when the
    // node is last, or null when it is alone. It is selected after the deletion.
    neighbour = node->NextSibling() ? node->NextSibling() : node->PrevSibling();
    favorites->ClearSelection();
  }
  // A button found means there is a bar, so bar_ needs no test here.
  if (QAction* button = FindFavoritesButton(locator)) {
    bar_->removeAction(button);
    delete button;
  }
  if (TSearchBar* strip = form_.SearchBar()) {
    for (int i = strip->ButtonCount() - 1; i >= 0; --i) {
      TSearchNodeData* data = strip->GetButton(i)->NodeData();
      if (data && SameSearchLocator(data->locator, locator, false)) strip->DeleteButton(i);
    }
  }
  if (auto* dropDown = dynamic_cast<TSearchBarButtonDropDown*>(favoritesTab_)) {
    for (int i = dropDown->ItemCount() - 1; i >= 0; --i) {
      TSearchNodeData* data = dropDown->GetItemNodeData(i);
      if (data && SameSearchLocator(data->locator, locator, false)) dropDown->DeleteItem(i);
    }
  }
  // The data is reached through the node, so the mark is taken off before the node is deleted.
  if (node->data) node->data->inFavorites = false;
  favorites->Tree().Delete(node);
  SaveFavoritesTree();
  if (neighbour) favorites->SetSingleSelection(neighbour);
  if (onFavoritesChanged) onFavoritesChanged();
}

// Brings the tree and the bar in line with searches that were renamed or deleted. The strip's tabs
// are not touched here; CheckSearchTabsForUpdates does the same for them.
void TFavorites::RefreshFavorites() {
  TTreeManager* favorites = FavoritesManager();
  if (!favorites) return;
  // A copy of the list, since nodes are deleted while it is walked.
  const std::vector<TTreeNode*> top = favorites->Tree().TopNodes();
  for (TTreeNode* node : top) {
    TSearchNodeData* data = node->data;
    if (!data) continue;
    if (data->deleted) {
      favorites->Tree().Delete(node);
      continue;
    }
    const std::string caption = data->IsLocal() ? data->GetName() : data->GetCaption();
    // The shown caption and the stored node name can differ from the data separately, so either
    // one brings both up to date.
    if (node->Caption() != caption || GetNodeName(node) != data->GetName()) {
      node->SetText(0, caption);
      SetNodeName(node, data->GetName());
    }
  }
  if (bar_) {
    for (QAction* button : bar_->actions()) {
      TSearchNodeData* data = ButtonNodeData(button);
      if (!data) continue;
      if (data->deleted) {
        bar_->removeAction(button);
        delete button;
      } else if (const QString caption = QString::fromStdString(FavoriteButtonCaption(data->GetCaption()));
                 button->text() != caption) {
        button->setText(caption);
      }
    }
  }
  SaveFavoritesTree();
}

// Buttons and tabs take their order from the tree when built, so a new order means building both
// again.
void TFavorites::FavoritesReordered() {
  RebuildFavoritesBar(true);
  RebuildSearchTabs(true);
}

bool TFavorites::SyncFavoritesList() {
  return ondo::SyncFavoritesList(platform::JoinPath(Identity().dataFolder, "favlist.ini"), FavoritesManager());
}

void TFavorites::SaveFavoritesTree() {
  if (TTreeManager* favorites = FavoritesManager()) favorites->SaveToFile();
  SyncFavoritesList();
}

void TFavorites::ReleaseActiveTab() {
  if (TSearchBar* strip = form_.SearchBar(); strip && strip->ActiveButton()) {
    // Asked while the tab is still active, so that the state goes to the search being left.
    if (TSearchNodeData* shown = form_.Activation().GetSearchTabNodeData()) CacheNodeSearchState(*shown);
    strip->SetActiveButton(nullptr);
  }
}

void TFavorites::ReleaseButtonAndTab() {
  ReleasePressedButton(nullptr);
  ReleaseActiveTab();
}

// The saved tree keeps its own new selection; the button, the tab and the favorites tree's
// selection give way to it.
void TFavorites::SavedTreeSearchSelected() {
  ReleaseButtonAndTab();
  StoreAndClearSelection(FavoritesManager());
  TTreeNode* node = SavedSearchesManager() ? SavedSearchesManager()->GetSingleSelection() : nullptr;
  if (enableSaveSearch)
    enableSaveSearch(IsSearchNode(node) && !IsSampleSearchNode(node) && !IsRemoteSearchNode(node));
}

void TFavorites::FavoritesTreeSearchSelected() {
  ReleaseButtonAndTab();
  StoreAndClearSelection(SavedSearchesManager());
  TTreeNode* node = FavoritesManager() ? FavoritesManager()->GetSingleSelection() : nullptr;
  // Unlike in the saved tree, a remote search does not turn saving off here. Without a single
  // selection the node is null.
  if (enableSaveSearch) enableSaveSearch(IsSearchNode(node) && !IsSampleSearchNode(node));
}

}  // namespace ondo
