/*
 * Reads saved-search files into node data objects, keeps the list of the local ones and finds an
 * object by its locator. LoadLocalSearches collects a folder's files, sorts them and creates each
 * object from the head of its file; SavedState swaps the head for the whole state on first use.
 * Local objects belong to LocalSearches, those of servers to the entries of ServerList, and
 * FindSearchNodeData lends a pointer that ends with its owner.
 */
#include "search/tree/searchnodedata.h"

#include <algorithm>
#include <filesystem>

#include "core/text/asciitext.h"
#include "core/logs/assertion.h"
#include "core/text/translations.h"
#include "platform/folders.h"
#include "search/saved/searchstatefile.h"
#include "search/client/serverlist.h"

namespace ondo {

namespace {

std::function<int32_t(const std::string&)>& ImageHook() {
  static std::function<int32_t(const std::string&)> hook;
  return hook;
}

std::string BaseNameOfPath(const std::string& path) {
  const std::string name = SearchFileName(path);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// The whole base name must match: "Files.Ondo" has rank 2, "Files - old.Ondo" rank 5.
int KindRank(const std::string& path) {
  static const char* const kRanks[] = {"EMAIL", "ATTACHMENTS", "FILES", "CONTACTS", "ALL"};
  const std::string upper = AsciiUpperText(BaseNameOfPath(path));
  for (int i = 0; i < 5; ++i) {
    if (upper == kRanks[i]) return i;
  }
  return 5;
}

}  // namespace

TSearchNodeData::TSearchNodeData(const std::string& name, bool local, const std::string& folder_, bool headOnly)
    : folder(folder_) {
  // The name must be set before the load below, since GetFilePath builds the path from it and the
  // folder.
  locator.name = name;
  locator.local = local;
  savedState_ = headOnly ? LoadSearchStateHead(GetFilePath(), headColumns_) : LoadSearchStateFile(GetFilePath());
  // A missing file becomes an exception here, so a finished object starts with a state and the
  // getters may read through it.
  if (!savedState_) throw ESearchStateFile("No saved search file " + GetFilePath());
  head_ = headOnly;
  if (savedState_->IsServerSearch()) locator.location = savedState_->ServerPart().Location;
  type = savedState_->Type;
}

TSearchState* TSearchNodeData::SavedState() const {
  if (head_) {
    // Cleared before the read, so a file that fails is tried once and not again at every call.
    head_ = false;
    headColumns_.clear();
    try {
      // Success destroys the head object, so a pointer taken earlier from StateRead is no longer
      // valid. A null result keeps the head, just as an exception does.
      if (std::unique_ptr<TSearchState> whole = LoadSearchStateFile(GetFilePath())) savedState_ = std::move(whole);
    } catch (const std::exception&) {
      // The file's block is in the usage log; the head read at start stays.
    }
  }
  return savedState_.get();
}

void TSearchNodeData::SetSavedState(std::unique_ptr<TSearchState> state) {
  savedState_ = std::move(state);
  // Without this the next SavedState call would read the file and replace the state just given.
  head_ = false;
  headColumns_.clear();
}

std::string TSearchNodeData::GetFilePath() const {
  return platform::JoinPath(folder, locator.name + kSearchFileExtension);
}

std::string TSearchNodeData::GetWorkingCopyPath() const {
  return platform::JoinPath(folder, locator.name + kWorkingCopyExtension);
}

std::string TSearchNodeData::GetCaption() const {
  if (locator.local) return locator.name;
  ONDO_ASSERT(IsServerSearch(), "TreeManager");
  return SearchOnServerCaption(locator.name, locator.location);
}

std::string SearchOnServerCaption(const std::string& name, const std::string& location) {
  std::string form = Translations().Has("SEARCH_ON_SERVER") ? Translate("SEARCH_ON_SERVER") : "%s on %s";
  const std::size_t first = form.find("%s");
  if (first == std::string::npos) return form;
  form.replace(first, 2, name);
  // The search resumes behind the inserted name, so a "%s" inside the name is not taken for the
  // location's place. With "%s on %s" and "Mail" the text is "Mail on %s" and the search starts at
  // 4.
  const std::size_t second = form.find("%s", first + name.size());
  if (second != std::string::npos) form.replace(second, 2, location);
  return form;
}

void SetSearchImageHook(std::function<int32_t(const std::string&)> hook) { ImageHook() = std::move(hook); }

std::unique_ptr<TSearchNodeData> CreateSearchNodeData(const std::string& path, bool local, bool headOnly) {
  auto data = std::make_unique<TSearchNodeData>(BaseNameOfPath(path), local, SearchFileFolder(path), headOnly);
  // The hook runs after the file has loaded; a file that throws in the constructor adds no icon to
  // the lists.
  data->imageIndex = ImageHook() ? ImageHook()(path) : 1;
  return data;
}

bool CompareSearchFilesByKind(const std::string& a, const std::string& b) {
  const int ra = KindRank(a), rb = KindRank(b);
  // Within one rank the full paths are compared byte by byte, so upper case sorts before lower
  // case.
  return ra != rb ? ra < rb : a < b;
}

void LoadLocalSearches(const std::string& folder, bool local, TDynamicSearchNodeDataArray& list) {
  std::vector<std::string> paths;
  std::error_code error;
  // With the error code a folder that is missing or cannot be opened gives an empty loop, and the
  // list stays as it was.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    const std::size_t ext = std::char_traits<char>::length(kSearchFileExtension);
    // A name no longer than the extension has no base name; this also keeps the subtraction in the
    // next test from wrapping.
    if (name.empty() || name[0] == '.' || name.size() <= ext) continue;
    if (name.compare(name.size() - ext, ext, kSearchFileExtension) != 0) continue;
    std::error_code kindError;
    if (!entry.is_regular_file(kindError)) continue;
    paths.push_back(entry.path().string());
  }
  // The directory yields its files in no fixed order; sorting the paths first makes the order of
  // the list repeatable.
  std::sort(paths.begin(), paths.end(), CompareSearchFilesByKind);
  for (const std::string& path : paths) {
    try {
      list.push_back(CreateSearchNodeData(path, local, true));
    } catch (const std::exception&) {
      // The file's diagnostic block is in the usage log; the others load.
    }
  }
}

TDynamicSearchNodeDataArray& LocalSearches() {
  static TDynamicSearchNodeDataArray list;
  return list;
}

// Destroys the objects themselves, so tree nodes must not use their data pointers to local
// searches afterwards.
void FreeLocalSearches() { LocalSearches().clear(); }

TSearchNodeData* FindSearchNodeData(const TSearchLocator& locator) {
  if (locator.local) {
    for (const auto& data : LocalSearches()) {
      // Objects marked deleted stay in the list and are passed over, so another with the same
      // locator can still be found.
      if (!data->deleted && SameSearchLocator(data->locator, locator, false)) return data.get();
    }
    return nullptr;
  }
  for (const TServerEntry& entry : ServerList()) {
    // The loop does not stop at the first entry of the location, because the list may hold several
    // with the same one.
    if (!EqualsNoCase(entry.location, locator.location)) continue;
    for (const auto& data : entry.folder->searches) {
      if (!data->deleted && SameSearchLocator(data->locator, locator, false)) return data.get();
    }
  }
  return nullptr;
}

}  // namespace ondo
