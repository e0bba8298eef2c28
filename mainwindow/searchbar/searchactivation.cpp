#include "mainwindow/searchbar/searchactivation.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <filesystem>

#include "core/processstate.h"
#include "core/singleinstance.h"
#include "core/startmodes.h"
#include "core/text/strings.h"
#include "mainwindow/window/clickcounters.h"
#include "mainwindow/searchbar/deskbandswitch.h"
#include "mainwindow/searches/favorites.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/searchbar/searchbar.h"
#include "mainwindow/searches/savedsearchcommands.h"
#include "mainwindow/searchbar/searchcombo.h"
#include "mainwindow/searches/searchesparts.h"
#include "mainwindow/startup/usagestatlink.h"
#include "panes/header/headerform.h"
#include "panes/mainformlink.h"
#include "platform/folders.h"
#include "platform/winbus.h"
#include "search/tree/searchnodedata.h"
#include "search/saved/searchscreen.h"
#include "search/saved/searchselection.h"
#include "search/saved/searchstatefile.h"
#include "search/tree/searchtrees.h"
#include "search/tree/treemanager.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {

// Acts on the selection at once: no searches pane runs the change timer.
bool SelectNow(TTreeManager& manager, const TSearchLocator& locator, bool overrideMain,
               const std::string& searchText) {
  manager.BeginNoDelay();
  const bool found = manager.SelectSearch(locator, overrideMain, false, searchText);
  manager.EndNoDelay();
  return found;
}

TSearchNodeData* SelectedData(TTreeManager* manager) {
  TTreeNode* node = manager ? manager->GetSingleSelection() : nullptr;
  return node ? node->data : nullptr;
}

int CurrentTabKind(int32_t window) {
  const TabInfoPtr tab = CurrentTabInfo(window);
  return tab ? tab->TabId : -1;
}

}  // namespace

TSearchActivation::TSearchActivation(TMainForm& form) : form_(form) {}

void TSearchActivation::ActivateNewSearch(int32_t kind, const std::string& searchText, const std::string& origin) {
  if (kind == -1) {
    ClearButtonClick();
    return;
  }
  ActivateNewNamedSearch(TSearchLocator(SearchNameOfKind(kind), true, ""), searchText, origin);
}

void TSearchActivation::ActivateNewNamedSearch(const TSearchLocator& locator, const std::string& searchText,
                                               const std::string& origin) {
  TTreeManager* saved = SavedSearchesManager();
  if (!saved) return;
  if (!searchText.empty()) UsageStatLink().RecordUse();
  if (TSearchNodeData* data = SelectedData(saved); data && SameSearchLocator(data->locator, locator, false))
    CacheNodeSearchState(*data);
  SelectSearchInTrees(locator, false, "");
  ClearButtonClick();
  CurSearchSelectionInfo().Clear();
  SelectSearchInTrees(locator, true, searchText);
  // The selection has settled: the title names it.
  UpdateWindowCaption();
  // The box takes the focus with its text selected once the loop runs again.
  QTimer::singleShot(0, &form_, [box = QPointer<QComboBox>(form_.SearchCombo())] {
    if (!box) return;
    MoveFocusToSearchBox(box);
    if (QLineEdit* edit = box->lineEdit()) edit->selectAll();
  });
  UsageStatLink().RememberSearchFrom(CurrentTabKind(form_.InterfaceIndex()), form_.GetMainSearchText(),
                                     CurSearchSelectionInfo().locator, GetSelectedSearchNodeData(), origin);
}

void TSearchActivation::ActivateExternalRequest(const TExternalSearchRequest& request) {
  if (request.named) {
    ActivateNewNamedSearch(request.locator, request.searchText, request.origin);
  } else {
    ActivateNewSearch(request.kind, request.searchText, request.origin);
  }
}

bool TSearchActivation::SelectSearchInTrees(const TSearchLocator& locator, bool overrideMain,
                                            const std::string& searchText) {
  for (TTreeManager* manager : {FavoritesManager(), SavedSearchesManager()}) {
    if (manager && SelectNow(*manager, locator, overrideMain, searchText)) return true;
  }
  return false;
}

bool TSearchActivation::HighlightCorrespondingSearchTab(const TSearchLocator& locator) {
  if (!bar_) return false;
  for (int i = 0; i < bar_->ButtonCount(); ++i) {
    TSearchBarButton* button = bar_->GetButton(i);
    if (button->NodeData() && SameSearchLocator(button->NodeData()->locator, locator, false)) {
      bar_->SetActiveButton(button);
      return true;
    }
  }
  return false;
}

void TSearchActivation::HighlightCorrespondingFavoritesButton(const TSearchLocator& locator) {
  TFavorites* favorites = form_.Searches() ? form_.Searches()->Favorites() : nullptr;
  if (!favorites) return;
  if (QAction* button = favorites->FindFavoritesButton(locator)) button->setChecked(true);
}

TSearchNodeData* TSearchActivation::ActiveTabNodeData() const {
  TSearchBarButton* active = bar_ ? bar_->ActiveButton() : nullptr;
  if (!active) return nullptr;
  if (auto* dropDown = dynamic_cast<TSearchBarButtonDropDown*>(active))
    return dropDown->GetItemNodeData(dropDown->GetItemIndex());
  return active->NodeData();
}

TSearchNodeData* TSearchActivation::GetSearchTabNodeData() const { return ActiveTabNodeData(); }

TSearchNodeData* TSearchActivation::GetSelectedSearchNodeData() const {
  if (TTreeManager* saved = SavedSearchesManager()) {
    saved->SelectCurrentSearch(true);
    if (TSearchNodeData* data = SelectedData(saved)) return data;
  }
  if (TSearchNodeData* data = SelectedData(FavoritesManager())) return data;
  return GetSearchTabNodeData();
}

void TSearchActivation::ClearSearchSelection() {
  if (TFavorites* favorites = form_.Searches() ? form_.Searches()->Favorites() : nullptr)
    favorites->PressFavoritesButton(nullptr, false);
  if (bar_ && bar_->ActiveButton()) {
    if (TSearchNodeData* data = ActiveTabNodeData()) CacheNodeSearchState(*data);
    bar_->SetActiveButton(nullptr);
  }
  for (TTreeManager* manager : {SavedSearchesManager(), FavoritesManager()}) {
    if (manager) manager->ClearSelection();
  }
  UpdateWindowCaption();
  CurSearchSelectionInfo().Clear();
}

bool TSearchActivation::RevertNodeToSaved(TSearchNodeData* data) {
  if (!data) return false;
  CacheNodeSearchState(*data);
  if (!data->SavedState()) return false;
  if (data->workingState) data->workingState->TakeSearchTermsFrom(*data->SavedState());
  CurSearchSelectionInfo().Clear();
  LoadNodeSearch(data, true);
  return true;
}

TSearchNodeData* TSearchActivation::PressedButtonNodeData() const {
  TFavorites* favorites = form_.Searches() ? form_.Searches()->Favorites() : nullptr;
  QAction* pressed = favorites ? favorites->PressedFavoritesButton() : nullptr;
  return pressed ? TFavorites::ButtonNodeData(pressed) : nullptr;
}

void TSearchActivation::ClearButtonClick() {
  CountClick(kClickClear);
  if (TMainFormLink* link = MainFormLink(form_.InterfaceIndex())) link->UpdateResultCountStatus();
  TTreeManager* saved = SavedSearchesManager();
  if (saved) saved->SelectCurrentSearch(true);
  TTreeManager* favorites = FavoritesManager();
  const bool reverted = (saved && saved->RevertSelectedSearch()) || (favorites && favorites->RevertSelectedSearch()) ||
                        RevertNodeToSaved(ActiveTabNodeData()) || RevertNodeToSaved(PressedButtonNodeData());
  if (!reverted) {
    // The window's saved-search commands open the file again (as File >
    // Open does); without them it is applied here.
    TSavedSearchCommands* commands = form_.Searches() ? form_.Searches()->Commands() : nullptr;
    bool reopened = false;
    if (!openedFile_.empty() && commands) {
      const std::string opened = openedFile_;
      reopened = commands->OpenSavedSearchFile(opened);
      if (!reopened) openedFile_.clear();
    } else if (!openedFile_.empty()) {
      try {
        if (std::unique_ptr<TSearchState> state = LoadSearchStateFile(openedFile_)) ApplySearchState(*state, nullptr);
      } catch (const std::exception&) {
        openedFile_.clear();  // the file has gone or no longer reads: the tab is emptied below
      }
    }
    if (openedFile_.empty()) {
      // The box is the current tab's main text, also before a tab is current.
      form_.SetMainSearchText("");
      ClearTabSearch(form_.InterfaceIndex());
      form_.SetSearchChanged(true);
      if (auto* header = dynamic_cast<THeaderForm*>(form_.HeaderForm())) header->GoButtonClick();
    }
    if (!reopened) CurSearchSelectionInfo().Clear();
  }
  MoveFocusToSearchBox(form_.SearchCombo());
  if (QWidget* list = form_.ListPane()) list->update();
}

std::string TSearchActivation::CaptionName() const {
  for (TTreeManager* manager : {SavedSearchesManager(), FavoritesManager()}) {
    if (std::string caption = manager ? manager->GetSelectionCaption() : std::string(); !caption.empty())
      return caption;
  }
  if (TSearchBarButton* active = bar_ ? bar_->ActiveButton() : nullptr) {
    if (auto* dropDown = dynamic_cast<TSearchBarButtonDropDown*>(active)) {
      const int index = dropDown->GetItemIndex();
      return index < 0 ? std::string("Favorites") : "Favorites - " + dropDown->GetItemText(index);
    }
    return UnescapeMenuAmpersands(active->GetCaption());
  }
  if (const TSearchNodeData* data = PressedButtonNodeData()) return data->GetCaption();
  return {};
}

void TSearchActivation::UpdateWindowCaption() {
  std::string name = CaptionName();
  if (!name.empty()) {
    openedFile_.clear();
  } else if (!openedFile_.empty()) {
    name = NameBeforeFirstDot(std::filesystem::path(openedFile_).filename().string());
  }
  const std::string title = WindowCaptionText(ProductName(), name, form_.GetMainSearchText());
  // Every key in the box comes here: the published title is written only
  // when it changes.
  if (form_.windowTitle().toStdString() == title && !form_.windowTitle().isEmpty()) return;
  form_.setWindowTitle(QString::fromStdString(title));
  // Other copies and the tests read the title of the published window.
  if (form_.Handle()) platform::SetWindowTitle(form_.Handle(), title);
}

void TSearchActivation::SelectSearchPage(bool noPage) {
  if (!StartValues().portalFeaturesOn) return;
  searchPage_.clear();
  if (!noPage) {
    const std::string file = CurSearchSelectionInfo().GetFilePath();
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    const std::string name = NameBeforeFirstDot(std::filesystem::path(file).filename().string());
    for (const std::filesystem::path& page :
         {folder / (name + ".html"), folder / (name + ".htm"),
          std::filesystem::path(platform::ProgramFolder()) / "defaultsearchpage.html"}) {
      std::error_code error;
      if (std::filesystem::exists(page, error)) {
        searchPage_ = page.string();
        break;
      }
    }
  }
  form_.ClearCurrentItem();
  if (TMainFormLink* link = MainFormLink(form_.InterfaceIndex())) link->StartPreviewUpdateTimer();
}

void RunDeskbandStartRequests(TMainForm& form, const std::vector<std::string>& arguments) {
  const std::string first = arguments.empty() ? std::string() : arguments.front();
  if (IsDeskbandHelpSwitch(first)) {
    platform::PostMessage(form.Handle(), WM_ONDO_DESKBAND(), 1, 0);
  } else if (IsDeskbandSearchSwitch(first) && form.DeskbandSearch().given) {
    // Parsed when the window was made (mainwindow/searchbar/deskbandswitch.h).
    const TDeskbandSearch& parsed = form.DeskbandSearch();
    TExternalSearchRequest request;
    request.kind = parsed.searchType;
    request.searchText = parsed.searchText;
    if (parsed.searchType < -1 && parsed.locator) {
      request.named = true;
      request.locator = *parsed.locator;
      request.origin = parsed.origin;
    }
    form.Activation().ActivateExternalRequest(request);
  }
}

}  // namespace ondo
