#pragma once
// The object behind every saved search while the program runs (shared by
// the nodes of both searches trees, owned by the global lists), and the
// global list of the local saved searches. User-interface thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "search/saved/savedsearch.h"
#include "search/saved/searchlocator.h"

namespace ondo {

class TSearchNodeData {
 public:
  // Reads folder + "/" + name + ".Ondo" (LoadSearchStateFile; its
  // exceptions pass through, and a missing file raises ESearchStateFile).
  // The location is the saved state's server location for a server search;
  // the type the saved state's; every flag false, no working state.
  // With `headOnly` only what lists show is read at first (the state's own
  // elements before its column states, and the column names); the whole
  // file is read when the saved state is first asked for.
  TSearchNodeData(const std::string& name, bool local, const std::string& folder, bool headOnly = false);
  TSearchNodeData(const TSearchNodeData&) = delete;
  TSearchNodeData& operator=(const TSearchNodeData&) = delete;

  const std::string& GetName() const { return locator.name; }
  bool IsLocal() const { return locator.local; }
  const std::string& GetLocation() const { return locator.location; }
  uint32_t GetSearchUID() const { return savedState_->SearchUID; }
  uint32_t GetSearchVersion() const { return savedState_->SearchVersion; }
  int32_t GetIconIndex() const { return savedState_->IconIndex; }
  bool IsServerSearch() const { return savedState_ && savedState_->IsServerSearch(); }
  // The saved file's state, read whole at the first call after a head-only
  // read (a file that no longer reads keeps the head, its block in
  // "usage.log"); null only after SetSavedState(nullptr).
  TSearchState* SavedState() const;
  void SetSavedState(std::unique_ptr<TSearchState> state);
  // The saved state as read so far: its head after a head-only read.
  const TSearchState* StateRead() const { return savedState_.get(); }
  // Whether the saved state is still only its head.
  bool SavedStateIsHead() const { return head_; }
  // The names of the column states a head-only read passed over, as written.
  const std::vector<std::string>& HeadColumnNames() const { return headColumns_; }
  // folder + "/" + name + ".Ondo"; the working copy ends in ".OndoB".
  std::string GetFilePath() const;
  std::string GetWorkingCopyPath() const;
  // The name for a local search, else "%s on %s" (SEARCH_ON_SERVER) with
  // the name and location; internal check when a non-local search's saved
  // state is no server search.
  std::string GetCaption() const;

  TSearchLocator locator;
  std::string folder;
  uint8_t type = kUserSearch;
  bool inFavorites = false;
  std::unique_ptr<TSearchState> workingState;
  bool overrideMain = false;
  std::string nextMainSearchString;
  bool doCarryOverOnNextSelect = false;
  int32_t imageIndex = 1;
  bool deleted = false;

 private:
  mutable std::unique_ptr<TSearchState> savedState_;
  mutable bool head_ = false;
  mutable std::vector<std::string> headColumns_;
};

using TDynamicSearchNodeDataArray = std::vector<std::unique_ptr<TSearchNodeData>>;

// Gives the image index of a new node data's file in the trees' image
// lists (appending its icon); without a hook every search has image 1.
// "%s on %s" (SEARCH_ON_SERVER) filled with a server's search name and the
// server's location.
std::string SearchOnServerCaption(const std::string& name, const std::string& location);

void SetSearchImageHook(std::function<int32_t(const std::string& path)> hook);

// The node data of the file: its base name (the file name without the
// last extension), its folder, the image from the image hook.
std::unique_ptr<TSearchNodeData> CreateSearchNodeData(const std::string& path, bool local, bool headOnly = false);

// Orders paths by the rank of their upper-cased base name: EMAIL,
// ATTACHMENTS, FILES, CONTACTS, ALL, then everything else (by name).
bool CompareSearchFilesByKind(const std::string& a, const std::string& b);

// Appends a node data for every "*.Ondo" file directly in the folder (the
// extension spelt so; names beginning with "." passed over), in the order
// of CompareSearchFilesByKind, each read head-only (TSearchNodeData). A
// file that cannot be read is skipped (its
// diagnostic block is in "usage.log") and the others load.
void LoadLocalSearches(const std::string& folder, bool local, TDynamicSearchNodeDataArray& list);

// The program's list of the local saved searches.
TDynamicSearchNodeDataArray& LocalSearches();
void FreeLocalSearches();
// The first node data not deleted whose locator is the same (location
// compared): for a local locator among the local searches, else in every
// server entry of the locator's location (search/client/serverlist.h); null when
// none.
TSearchNodeData* FindSearchNodeData(const TSearchLocator& locator);

}  // namespace ondo
