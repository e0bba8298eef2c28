#pragma once
// The screen tests' set-up: the saved-search tabs, the headless search
// window, the saved-searches folder in the start values, "usage.log" in a
// data folder of its own, and no selection, node data or carried terms.
#include <memory>
#include <string>
#include <vector>

#include "core/startmodes.h"
#include "core/logs/usagelog.h"
#include "search/tree/searchnodedata.h"
#include "search/saved/searchscreen.h"
#include "search/saved/searchselection.h"
#include "search/saved/searchwindow.h"
#include "tests/search/savedsearch_fixture.h"

namespace ondo::test {

class SearchScreenTest : public SavedSearchTest {
 protected:
  void SetUp() override {
    SavedSearchTest::SetUp();
    dataFolder_ = platform::JoinPath(TestRoot(), "data");
    std::filesystem::create_directories(dataFolder_);
    std::filesystem::create_directories(folder_);
    ResetUsageLogState();
    UsageLogContext context;
    context.dataFolder = [this] { return dataFolder_; };
    SetUsageLogContext(context);
    savedFolder_ = StartValues().savedSearchesFolder;
    StartValues().savedSearchesFolder = folder_;
    SetSearchWindow(&window_);
    CurSearchSelectionInfo().Clear();
    SetCurrentTabInfo(0, TabInfoAt(0, 0));
  }
  void TearDown() override {
    FreeLocalSearches();
    FreeCarriedOverState();
    CurSearchSelectionInfo().Clear();
    SetSearchWindow(nullptr);
    SetSearchTreeHooks({});
    StartValues().savedSearchesFolder = savedFolder_;
    ResetUsageLogState();
    SetUsageLogContext({});
    SavedSearchTest::TearDown();
  }

  // A saved search of the tab in the folder: the main text and, per column
  // (all visible, in this order), its text.
  std::string SaveSearch(const std::string& folder, const std::string& name, const std::string& tabName,
                         const std::string& mainText,
                         const std::vector<std::pair<std::string, std::string>>& columns,
                         uint8_t type = kUserSearch, int32_t width = 100) {
    TSearchState state(7, 3, 1);
    state.TabName = tabName;
    state.Search = mainText;
    state.Type = type;
    int32_t index = 0;
    for (const auto& [caption, text] : columns) AddColumn(state, caption, text, true, index++, 0, width);
    state.SetFolder(folder);
    state.SetBaseName(name);
    state.SaveToFile();
    return state.GetFilePath();
  }
  std::string SaveSearch(const std::string& name, const std::string& tabName, const std::string& mainText,
                         const std::vector<std::pair<std::string, std::string>>& columns,
                         uint8_t type = kUserSearch, int32_t width = 100) {
    return SaveSearch(folder_, name, tabName, mainText, columns, type, width);
  }

  std::string UsageLog() const {
    std::string text;
    ReadWholeFile(platform::JoinPath(dataFolder_, kUsageLogName), text);
    return text;
  }
  std::string Field(const std::string& tab, const std::string& caption) {
    return window_.ColumnSearchText(0, *FindTab(tab), caption);
  }
  static TabInfoPtr FindTab(const std::string& name) {
    for (const TabInfoPtr& tab : TabTable(0)) {
      if (tab->Name == name) return tab;
    }
    return nullptr;
  }

  THeadlessSearchWindow window_;
  std::string dataFolder_;
  std::string savedFolder_;
};

}  // namespace ondo::test
