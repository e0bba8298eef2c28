/*
 * Keeps a search state's names, column states and sort order, and moves the state between memory
 * and its file. SetFolder and SetFileName come before loading or saving, since both build the path
 * from these two parts. LoadFromFile hands the text to ReadXml, SaveToFile puts the declaration
 * before WriteXml, and Clone runs writer and reader back to back. The tab is looked up by TabName
 * on each call of FindTab and is not remembered.
 */
#include "search/saved/savedsearch.h"

#include <algorithm>
#include <filesystem>

#include "core/text/asciitext.h"
#include "core/logs/assertion.h"
#include "core/atomicwrite.h"
#include "core/settings/buildidentity.h"
#include "core/text/textfiles.h"
#include "search/tree/searchicons.h"
#include "search/saved/searchrandom.h"
#include "store/tabs/columntable.h"

namespace ondo {
namespace {

constexpr std::size_t kExtensionLength = 5;  // ".ondo"

bool EndsWithOndo(std::string_view name) {
  if (name.size() < kExtensionLength) return false;
  return EqualsIgnoringCase(std::string(name.substr(name.size() - kExtensionLength)), ".ondo");
}

// The other entries of the folder that differ from `fileName` only in the
// spelling of its extension.
std::vector<std::filesystem::path> ExtensionVariants(const std::string& folder, const std::string& fileName) {
  std::vector<std::filesystem::path> variants;
  std::error_code error;
  const std::string base = fileName.substr(0, fileName.size() - kExtensionLength);
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    // Only the extension may differ in case: for "Mail.Ondo", "Mail.ONDO" is a variant and
    // "mail.Ondo" is not.
    if (name != fileName && name.size() == fileName.size() && name.compare(0, base.size(), base) == 0 &&
        EndsWithOndo(name))
      variants.push_back(entry.path());
  }
  return variants;
}

}  // namespace

bool IsValidSearchName(std::string_view text) {
  if (text.empty() || text.front() == '.') return false;
  return text.find_first_of("\"*/:<>?\\|") == std::string_view::npos;
}

void TColSearchState::Clear() {
  // The nesting level is the depth the element is written at, not content, so it survives.
  // ColumnPosition goes back to -1 and has to be set again.
  const int32_t level = NestingLevel;
  *this = TColSearchState{};
  NestingLevel = level;
}

// Reset takes the version before the icon, the other way round from this constructor.
TSearchState::TSearchState(uint32_t searchUid, int32_t iconIndex, uint32_t searchVersion) {
  Reset(searchUid, searchVersion, iconIndex);
}

// Leaves the file name, the folder and the state's own NestingLevel as they are.
void TSearchState::Reset(uint32_t searchUid, uint32_t searchVersion, int32_t iconIndex) {
  TabName.clear();
  Search.clear();
  SearchUID = searchUid != 0 ? searchUid : SearchRandom(kSearchRandomBound);
  SearchVersion = searchVersion != 0 ? searchVersion : 1;
  IconIndex = iconIndex;
  ListPaneWidth = ListPaneHeight = ViewSplitMode = 0;
  HeaderRows = 1;
  UseColumnData = UseSplitterData = UseSearchTermData = true;
  MainSplitterCollapsed = false;
  Type = kUserSearch;
  colStates_.clear();
  sortSpec_.Clear();
  const int32_t serverLevel = server_.NestingLevel;
  server_.Reset();
  server_.NestingLevel = serverLevel;
}

void TSearchState::SetFileName(const std::string& name) {
  // Both tests run before the assignment, so a refused name leaves the old one in place.
  // "Mail.ONDO" is stored as "Mail.Ondo"; a working copy's "Mail.OndoB" is refused.
  if (!EndsWithOndo(name) || !IsValidSearchName(name)) throw EInvalidStateName(name);
  fileName_ = name.substr(0, name.size() - kExtensionLength) + kSearchFileExtension;
}

std::string TSearchState::GetFilePath() const { return folder_ + "/" + fileName_; }

std::string TSearchState::GetBaseName() const {
  ONDO_ASSERT(fileName_.size() > kExtensionLength, "SavedSearches");
  return fileName_.substr(0, fileName_.size() - kExtensionLength);
}

TColSearchState* TSearchState::GetColState(int32_t index) const {
  if (index < 0 || index >= ColStateCount()) return nullptr;
  return colStates_[static_cast<std::size_t>(index)].get();
}

TColSearchState* TSearchState::FindColState(const std::string& name) const {
  for (const auto& state : colStates_)
    if (EqualsIgnoringCase(state->Name, name)) return state.get();
  return nullptr;
}

// Takes the pointer by reference so that the caller still owns the column when there is no tab. A
// name that is no caption of the tab is still accepted, with a negative position.
bool TSearchState::AddColState(std::unique_ptr<TColSearchState>& state) {
  const TabInfoPtr tab = FindTab();
  if (!tab) return false;
  state->ColumnPosition = ColumnIndexOfCaption(*tab, state->Name);
  colStates_.push_back(std::move(state));
  return true;
}

void TSearchState::AppendColState(std::unique_ptr<TColSearchState> state) { colStates_.push_back(std::move(state)); }

void TSearchState::RemoveColState(int32_t index) {
  if (index >= 0 && index < ColStateCount()) colStates_.erase(colStates_.begin() + index);
}

void TSearchState::ReorderColStates(const std::vector<TColSearchState*>& order) {
  ONDO_ASSERT(order.size() == colStates_.size(), "SavedSearches");
  std::vector<std::unique_ptr<TColSearchState>> reordered;
  reordered.reserve(order.size());
  for (TColSearchState* column : order) {
    // Found by address, not by name. Since each match is erased from colStates_, a pointer given
    // twice is not found the second time and trips the check.
    auto it = std::find_if(colStates_.begin(), colStates_.end(), [&](const auto& held) { return held.get() == column; });
    ONDO_ASSERT(it != colStates_.end(), "SavedSearches");
    reordered.push_back(std::move(*it));
    colStates_.erase(it);
  }
  colStates_ = std::move(reordered);
}

void TSearchState::SetSortSpec(const TSortSpec& spec) {
  const int32_t level = sortSpec_.NestingLevel;
  static_cast<TSortSpec&>(sortSpec_) = spec;
  sortSpec_.NestingLevel = level;
}

TabInfoPtr TSearchState::FindTab() const {
  // One lock spans both steps, so the id still belongs to the name when the tab is fetched. It is
  // released on return; callers that go on to read the columns take it again.
  std::lock_guard lock(TabTableLock());
  const int32_t id = TabIdByName(0, TabName);
  return id < 0 ? nullptr : LookupTabInfo(0, id);
}

bool TSearchState::LoadFromFile(const TSearchReadOptions& options) {
  std::string path = GetFilePath();
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    const auto variants = ExtensionVariants(folder_, fileName_);
    if (variants.empty()) return false;
    // The stored file name keeps the ".Ondo" spelling, so the next save writes that and removes
    // the variant.
    path = variants.front().string();
  }
  std::string text;
  if (!ReadWholeFile(path, text)) return false;
  ReadXml(text, options);
  if (IconIndex < 0) IconIndex = IconIndexOfFile(path);
  // Runs after the icon scan, so an icon of 5 found by the scan is changed as well.
  if (Edition() == kEditionPortal && AsciiUpperText(TabName) == "IM" && IconIndex == 5) IconIndex = 10;
  return true;
}

void TSearchState::ReadXmlText(std::string_view text, const TSearchReadOptions& options) {
  ReadXml(text, options);
  // The icon is tested after ReadXml, so the state already holds the new content when this raises.
  if (options.peerText && IconIndex < 0) throw EInvalidSearchText("The search names no icon");
  ONDO_ASSERT(IconIndex >= 0, "SavedSearches");
}

void TSearchState::SaveToFile() const {
  ONDO_ASSERT(!folder_.empty(), "SavedSearches");
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  const std::string path = GetFilePath();
  std::string text(kSearchXmlDeclaration);
  text += WriteXml();
  // A read-only file is replaced all the same: the new file takes its mode.
  std::string reason;
  if (!ReplaceFileAtomically(path, text, &reason))
    throw std::runtime_error("Cannot write the saved search " + path + ": " + reason);
  // Variants go only after the new file is in place, so a failed write removes nothing. Errors
  // while removing them are ignored.
  for (const auto& variant : ExtensionVariants(folder_, fileName_)) std::filesystem::remove(variant, error);
}

std::unique_ptr<TSearchState> TSearchState::Clone(bool createServerTab) const {
  auto clone = std::make_unique<TSearchState>(SearchUID, IconIndex, SearchVersion);
  TSearchReadOptions options;
  options.createServerTab = createServerTab;
  clone->ReadXmlText(WriteXml(), options);
  // Copied directly rather than through SetFileName, which would refuse the empty name of a state
  // that was never given one.
  clone->fileName_ = fileName_;
  clone->folder_ = folder_;
  return clone;
}

}  // namespace ondo
