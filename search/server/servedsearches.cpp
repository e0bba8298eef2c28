#include "search/server/servedsearches.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "search/tree/searchnodedata.h"
#include "search/saved/searchscreen.h"
#include "search/tree/searchtrees.h"
#include "search/server/serveraccess.h"
#include "search/server/servercommands.h"
#include "search/tree/treemanager.h"

namespace ondo {

namespace {

// The "user" the trees pass on is the reader's access words, comma-separated.
// A saved-search file is published to whoever its own mode lets read it: it
// lies in the owner's private data folder, which readers never pass.
class TAccessWordsFileAccess : public TSearchFileAccess {
 public:
  bool UserMayReadFile(const std::string& words, const std::string& path) override {
    return UserMayReadFileEntry(path, ParseSidWords(words));
  }
};

std::string JoinWords(const std::vector<std::string>& words) {
  std::string joined;
  for (const std::string& word : words) {
    if (word.empty()) continue;
    if (!joined.empty()) joined += ',';
    joined += word;
  }
  return joined;
}

std::unique_ptr<TSearchState> ServedState(const std::string& name) {
  TTreeManager* favorites = FavoritesManager();
  if (!favorites || name.empty()) return nullptr;
  TSearchNodeData* data = favorites->FindNodeData(TSearchLocator(name, true, ""));
  if (!data) return nullptr;
  try {
    if (!data->SavedState()) LoadNodeSearch(data, false);
    return data->SavedState() ? data->SavedState()->Clone(false) : nullptr;
  } catch (const std::exception&) {
    return nullptr;  // a saved file that no longer reads serves nothing
  }
}

std::vector<TPublishedSearch> PublishedList(const std::vector<std::string>& words) {
  std::vector<TPublishedSearch> list;
  TTreeManager* favorites = FavoritesManager();
  if (!favorites) return list;
  const TPublishedSearches published = PublishedSearchList(*favorites, JoinWords(words));
  for (size_t i = 0; i < published.captions.size(); ++i)
    list.push_back({published.captions[i], std::to_string(published.uids[i]), std::to_string(published.versions[i]),
                    published.paths[i]});
  return list;
}

}  // namespace

void InstallServedSearches() {
  static TAccessWordsFileAccess access;
  SetSearchFileAccess(&access);
  SetServedSearchLookup(ServedState);
  SetPublishedListLookup(PublishedList);
}

}  // namespace ondo
