#pragma once
// The searches-tree tests' set-up: the screen tests' window and folders, a
// settings store with the tree check on, the saved-searches tree and the
// favourites tree with their managers standing for the program's, and a
// tree host that records the window's calls.
#include <memory>
#include <string>

#include "core/settings/adminini.h"
#include "search/tree/searchnodevalues.h"
#include "search/tree/searchtree.h"
#include "search/tree/searchtreecheck.h"
#include "search/tree/searchtrees.h"
#include "search/client/serverlist.h"
#include "search/tree/treemanager.h"
#include "tests/search/searchscreen_fixture.h"

namespace ondo::test {

class TRecordingTreeHost : public TTreeHost {
 public:
  void RefreshFavoritesAndSearchTabs() override { ++tabRefreshes; }
  void UpdateWindowCaption() override { ++captionUpdates; }
  void FocusControlIfVisible(TTreeManager&) override { ++focusCalls; }
  void StartEdit(TTreeManager&, TTreeNode* node) override { edited = node; }
  void MoveFocusToMainSearchCombo() override { ++searchBoxFocus; }
  void RefreshSearchTabButtons() override { ++tabButtonRefreshes; }
  int tabRefreshes = 0, captionUpdates = 0, focusCalls = 0, searchBoxFocus = 0, tabButtonRefreshes = 0;
  TTreeNode* edited = nullptr;
};

class SearchTreeTest : public SearchScreenTest {
 protected:
  void SetUp() override {
    SearchScreenTest::SetUp();
    ini_ = std::make_unique<TAdminIni>(platform::JoinPath(dataFolder_, "state.ini"));
    ini_->WriteBool("General", "CheckTrees", true);
    SetStateIni(ini_.get());
    ResetTreeCheckSetting();
    saved_ = std::make_unique<TTreeManager>(savedTree_);
    saved_->treeFile = platform::JoinPath(dataFolder_, "searchestree.ini");
    favorites_ = std::make_unique<TTreeManager>(favoritesTree_);
    favorites_->treeFile = platform::JoinPath(dataFolder_, "favtree.ini");
    SetProgramTreeManagers(saved_.get(), favorites_.get());
    SetTreeHost(&host_);
  }
  void TearDown() override {
    SetTreeHost(nullptr);
    SetProgramTreeManagers(nullptr, nullptr);
    favorites_.reset();
    saved_.reset();
    FreeServerSearches();
    SetStateIni(nullptr);
    ResetTreeCheckSetting();
    ini_.reset();
    SearchScreenTest::TearDown();
  }

  // A local saved search of the Files tab, its node data in the local
  // searches.
  TSearchNodeData* MakeSearch(const std::string& name, uint8_t type = kUserSearch) {
    SaveSearch(name, "Files", "text of " + name, {{"Name", ""}}, type);
    LocalSearches().push_back(CreateSearchNodeData(platform::JoinPath(folder_, name + ".Ondo"), true));
    return LocalSearches().back().get();
  }
  TTreeNode* AddSearch(TTreeNode* parent, const std::string& name, uint8_t type = kUserSearch) {
    return saved_->AddSearchNode(parent, MakeSearch(name, type));
  }
  static std::vector<std::string> Captions(const std::vector<TTreeNode*>& nodes) {
    std::vector<std::string> captions;
    for (const TTreeNode* node : nodes) captions.push_back(node->Caption());
    return captions;
  }

  std::unique_ptr<TAdminIni> ini_;
  TSearchTree savedTree_, favoritesTree_;
  std::unique_ptr<TTreeManager> saved_, favorites_;
  TRecordingTreeHost host_;
};

}  // namespace ondo::test
