#pragma once
// A benchmark's searches tree: a temporary folder of saved searches of the
// Files tab, `folders` folder nodes of `perFolder` searches each, added to
// the manager's tree in order. The folder, the local searches and the tab
// table are freed at the end.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "search/saved/savedsearch.h"
#include "search/tree/searchnodedata.h"
#include "search/tree/searchtree.h"
#include "search/tree/treemanager.h"
#include "store/tabs/tabtable.h"

namespace ondo::bench {

class TBenchSearchFolder {
 public:
  TBenchSearchFolder(const std::string& name, TTreeManager& manager, int folders, int perFolder) {
    folder_ = (std::filesystem::temp_directory_path() / ("ondo-bench-" + name + "-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder_);
    TabInfoPtr tab = AppendTabInfo(0);
    tab->Name = "Files";
    tab->TabId = 0;
    for (int f = 0; f < folders; ++f) {
      TTreeNode* node = manager.AddFolderNode(nullptr, "Folder " + std::to_string(f));
      for (int s = 0; s < perFolder; ++s) {
        TSearchState state(static_cast<uint32_t>(f * perFolder + s + 1), 4, 1);
        state.TabName = "Files";
        state.SetFolder(folder_);
        state.SetBaseName("Search " + std::to_string(f) + "-" + std::to_string(s));
        state.SaveToFile();
        LocalSearches().push_back(CreateSearchNodeData(state.GetFilePath(), true));
        manager.AddSearchNode(node, LocalSearches().back().get());
      }
    }
  }
  ~TBenchSearchFolder() {
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
    FreeLocalSearches();
    ClearTabTable(0);
  }
  TBenchSearchFolder(const TBenchSearchFolder&) = delete;
  TBenchSearchFolder& operator=(const TBenchSearchFolder&) = delete;

  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
};

}  // namespace ondo::bench
