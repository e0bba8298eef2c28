/*
 * Runs one searches tree: reads and writes its file, binds its nodes to search data kept in the
 * global lists, and turns focus changes into loaded searches. Focus events from the tree arrive in
 * OnFocusedNodeChanged, which records oldNode and newNode and then either calls the
 * selection-change handler at once or leaves a pending flag. Update and no-delay sections are
 * counters that decide between those outcomes, so each Begin needs its End. Most selecting goes
 * through SetSingleSelection. Nodes have to pass through AttachNodeData, or be made by
 * AddSearchNode, before a locator can find them.
 */
#include "search/tree/treemanager.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "core/logs/usagelog.h"
#include "core/settings/adminini.h"
#include "core/startmodes.h"
#include "core/text/asciitext.h"
#include "core/text/versiontexts.h"
#include "search/tree/searchnodedata.h"
#include "search/tree/searchnodevalues.h"
#include "search/saved/searchscreen.h"
#include "search/saved/searchselection.h"
#include "search/tree/searchtreecheck.h"
#include "search/tree/searchtreefile.h"
#include "search/client/serverlist.h"
#include "search/tree/treemanagertexts.h"

namespace ondo {

namespace {

// LoadFromFile compares this with the version noted for each file; raising it sends existing tree
// files through UpgradeNodes once more.
constexpr const char* kTreeVersion = "1773";
constexpr int kFolderIndent = 19;
constexpr int kCaptionMargin = 30;

// The slot is a function-local static, so it is initialised by its first use, even if that comes
// from another file's static initialisation.
TTreeHost*& HostSlot() {
  static TTreeHost* host = nullptr;
  return host;
}

TSearchFileAccess*& AccessSlot() {
  static TSearchFileAccess* access = nullptr;
  return access;
}

// One handler serves every manager without its own; that works because it keeps no state and gets
// the manager as an argument.
TDefaultSelectionChange& DefaultHandler() {
  static TDefaultSelectionChange handler;
  return handler;
}

// Drops the folder and the last extension only: "a/b.old.ini" gives "b.old". Files with equal base
// names in different folders therefore share one version setting.
std::string BaseNameOf(const std::string& path) {
  return std::filesystem::path(path).stem().string();
}

}  // namespace

void SetTreeHost(TTreeHost* host) { HostSlot() = host; }

TTreeHost& TreeHost() {
  static TTreeHost headless;
  return HostSlot() ? *HostSlot() : headless;
}

void SetSearchFileAccess(TSearchFileAccess* access) { AccessSlot() = access; }

void TDefaultSelectionChange::ApplySelectionChange(TTreeManager& manager) {
  if (manager.onSearchSelected) manager.onSearchSelected(manager);
  TTreeNode* from = manager.oldNode;
  TTreeNode* to = manager.newNode;
  // The old search is cached before the new one is loaded, while the screen still holds its input.
  // When both ends are the same node nothing is cached, which lets RevertSelectedSearch reload a
  // search without the screen overwriting the terms it has just put back.
  if (IsSearchNode(from) && from->data && from != to) CacheNodeSearchState(*from->data);
  if (IsSearchNode(to) && to->data) LoadNodeSearch(to->data, true);
}

void TDefaultSelectionChange::StopPendingChange(TTreeManager& manager) {
  if (manager.beforeSelectionChange) manager.beforeSelectionChange(manager);
}

TTreeManager::TTreeManager(TSearchTree& tree, std::function<void(TTreeManager&)> onSearchSelected_)
    : onSearchSelected(std::move(onSearchSelected_)), tree_(&tree) {
  // The check rate stays 0 unless server searches are on and there is a state ini; 3600000 applies
  // only when the setting is absent.
  const bool serverSearches = StartValues().serverSearchesOn;
  TAdminIni* ini = StateIni();
  serverCheckRate = serverSearches && ini ? ini->ReadInteger("General", "ServerCheckRate", 3600000) : 0;
  tree_->onFocusedNodeChanged = [this](TTreeNode* from, TTreeNode* to) { OnFocusedNodeChanged(from, to); };
  tree_->onDeletion = [this](TTreeNode* node) { OnDeletion(node); };
}

// The hooks capture this manager, and the tree is not owned and may live on, so they are emptied
// here, including those that others may have set.
TTreeManager::~TTreeManager() {
  tree_->onFocusedNodeChanged = nullptr;
  tree_->onDeletion = nullptr;
  tree_->onExpanded = nullptr;
  tree_->onCollapsed = nullptr;
  tree_->onSelectionChanged = nullptr;
}

void TTreeManager::SetSelectionChangeHandler(TSelectionChangeHandler* handler) { handler_ = handler; }

TSelectionChangeHandler& TTreeManager::SelectionChangeHandler() const {
  return handler_ ? *handler_ : DefaultHandler();
}

// A change that arrives during an update is dropped, not replayed later. SetSingleSelection clears
// the focus inside an update, so its next focus event comes with a null oldFocus; shownNode_ then
// supplies the node last acted on. Without it the old search would not be cached when the
// selection is set by code.
void TTreeManager::OnFocusedNodeChanged(TTreeNode* oldFocus, TTreeNode* newFocus) {
  if (IsUpdating()) return;
  oldNode = oldFocus ? oldFocus : shownNode_;
  newNode = newFocus;
  if (noDelayCount > 0) {
    changeTimerActive = false;
    SelectionChangeHandler().ApplySelectionChange(*this);
    shownNode_ = newNode;
  } else {
    changeTimerActive = true;  // the interaction's timer acts on it
  }
}

void TTreeManager::OnDeletion(TTreeNode* node) {
  // Tested before the loop, which sets editedNode to null and would hide the match.
  if (editedNode == node) editing = false;
  for (TTreeNode** slot :
       {&oldNode, &newNode, &editedNode, &browseStartNode, &dropMarkNode, &dropTargetNode, &shownNode_}) {
    if (*slot == node) *slot = nullptr;
  }
}

void TTreeManager::StopPendingChange() {
  changeTimerActive = false;
  SelectionChangeHandler().StopPendingChange(*this);
}

// Each update also opens a no-delay section, so the two counts rise and fall together here while
// BeginNoDelay alone raises just the second.
void TTreeManager::BeginUpdate() {
  ++updateCount;
  BeginNoDelay();
}

void TTreeManager::EndUpdate() {
  if (updateCount > 0) --updateCount;
  EndNoDelay();
}

// Sections nest. With changeDelay 300, two Begins set the interval to 0, the first End leaves it
// at 0 and the second restores 300. Opening one also drops the pending-change flag, and closing it
// does not bring the flag back.
void TTreeManager::BeginNoDelay() {
  ++noDelayCount;
  changeDelayInterval = 0;
  changeTimerActive = false;
}

void TTreeManager::EndNoDelay() {
  if (noDelayCount > 0) --noDelayCount;
  if (noDelayCount == 0) changeDelayInterval = changeDelay;
}

bool TTreeManager::LoadFromFile(const std::string& path, std::string* error) {
  const std::string file = path.empty() ? treeFile : path;
  std::string reason;
  if (!ReadSearchTreeFile(*tree_, file, &reason)) {
    if (error) *error = reason;
    return false;
  }
  TAdminIni* ini = StateIni();
  // A file with no entry reads as "0" and so counts as older than kTreeVersion. Without a state
  // ini the upgrade is skipped and the load still succeeds.
  const std::string key = "SearchesTreeIniVer_" + BaseNameOf(file);
  if (ini && CompareVersionTexts(ini->ReadString("General", key, "0"), kTreeVersion) < 0) {
    if (UpgradeNodes()) SaveToFile(file);
    ini->WriteString("General", key, kTreeVersion);
  }
  return true;
}

// Only a column 1 that is exactly the bare type marker or empty is converted. Nodes that already
// carry values match neither branch, so running this again on an upgraded tree changes nothing.
bool TTreeManager::UpgradeNodes() {
  bool changed = false;
  for (TTreeNode* node : tree_->Nodes()) {
    const std::string values = node->Text(1);
    if (values == kSearchNodeType) {
      node->SetText(1, "");
      SetNodeDisplayName(node, node->Caption());
      SetNodeType(node, kSearchNodeType);
      SetNodeName(node, node->Caption());
      SetInLocalSearches(node, true);
      changed = true;
    } else if (values.empty()) {
      SetNodeType(node, kFolderNodeType);
      SetNodeDisplayName(node, node->Caption());
      changed = true;
    }
  }
  return changed;
}

// With neither a path nor treeFile there is nowhere to write, and the result is false without a
// log line; a failed write is logged.
bool TTreeManager::SaveToFile(const std::string& path) {
  const std::string file = path.empty() ? treeFile : path;
  if (file.empty()) return false;
  std::string error;
  if (WriteSearchTreeFile(*tree_, file, &error)) return true;
  WriteLogLine("Saving the searches tree failed: " + error);
  return false;
}

void TTreeManager::AttachNodeData() {
  // FindSearchNodeData's answers by locator, made once: the first node data
  // not deleted of each locator, local searches and then each server's.
  std::unordered_map<std::string, TSearchNodeData*> found;
  // Builds the lookup key with ASCII case folded: a local search "Mail" at location "Docs" becomes
  // "lDOCS/MAIL". The leading letter keeps a local and a remote search of the same name apart.
  auto key = [](const TSearchLocator& locator) {
    return (locator.local ? "l" : "n") + AsciiUpperText(locator.location) + '/' + AsciiUpperText(locator.name);
  };
  for (const auto& data : LocalSearches()) {
    // emplace keeps the entry already there, so the first of several equal locators wins and local
    // searches, added first, are not displaced.
    if (!data->deleted) found.emplace(key(data->locator), data.get());
  }
  for (const TServerEntry& entry : ServerList()) {
    for (const auto& data : entry.folder->searches) {
      if (!data->deleted && !data->IsLocal() && EqualsNoCase(entry.location, data->GetLocation())) {
        found.emplace(key(data->locator), data.get());
      }
    }
  }
  // An explicit stack, filled in reverse so that nodes are popped in tree order from the top.
  std::vector<TTreeNode*> walk(tree_->TopNodes().rbegin(), tree_->TopNodes().rend());
  while (!walk.empty()) {
    TTreeNode* node = walk.back();
    walk.pop_back();
    if (IsSearchNode(node)) {
      const auto match = found.find(key(NodeSearchLocator(node)));
      TSearchNodeData* data = match == found.end() ? nullptr : match->second;
      if (!data) {
        // The node's children have not been pushed yet, so deleting the subtree leaves no dangling
        // pointer on the stack.
        tree_->Delete(node);
        continue;
      }
      node->data = data;
      node->imageIndex = data->imageIndex;
    }
    walk.insert(walk.end(), node->Children().rbegin(), node->Children().rend());
  }
}

TTreeNode* TTreeManager::AddFolderNode(TTreeNode* parent, const std::string& caption) {
  TTreeNode* node = tree_->AddChild(parent);
  node->imageIndex = kFolderImage;
  SetNodeType(node, kFolderNodeType);
  node->SetText(0, caption);
  FitColumnWidth();
  return node;
}

TTreeNode* TTreeManager::AddSearchNode(TTreeNode* parent, TSearchNodeData* data, const std::string& caption,
                                       bool atMouse) {
  if (!data) return nullptr;
  TTreeNode* node = tree_->AddChild(parent);
  node->imageIndex = data->imageIndex;
  node->SetText(0, caption.empty() ? data->GetName() : caption);
  SetNodeType(node, kSearchNodeType);
  SetNodeName(node, data->GetName());
  if (data->IsServerSearch()) SetNodeServerLoc(node, data->GetLocation());
  SetInLocalSearches(node, data->IsLocal());
  node->data = data;
  TTreeNode* target = nullptr;
  int zone = 0;
  // The move comes after the node is filled in. The new node may itself lie under the cursor, and
  // it must not be moved relative to itself.
  if (atMouse && TreeHost().NodeUnderMouse(*this, target, zone) && target && target != node) {
    MoveNode(node, target, false, zone);
  }
  FitColumnWidth();
  CheckTrees("AddSearchNode");
  return node;
}

// Returns the last folder reached: "Work", "", "Mail" gives Mail under Work. With no non-empty
// caption the result is null, which AddFolderNode takes as the parent for the top level.
TTreeNode* TTreeManager::EnsureFolderPath(const std::vector<std::string>& captions) {
  TTreeNode* current = nullptr;
  for (const std::string& caption : captions) {
    if (caption.empty()) continue;
    const auto& children = current ? current->Children() : tree_->TopNodes();
    auto found = std::find_if(children.begin(), children.end(),
                              [&](const TTreeNode* child) { return EqualsNoCase(child->Caption(), caption); });
    current = found != children.end() ? *found : AddFolderNode(current, caption);
  }
  return current;
}

TTreeNode* TTreeManager::GetSingleSelection() const {
  const auto& selection = tree_->Selection();
  return selection.empty() ? nullptr : selection.front();
}

// Works in two steps. The old selection is cleared inside an update, so the handler does not see a
// change to nothing; the new node is then focused in a no-delay section, so the handler runs
// before this returns. With null only the first step happens and no change is acted on.
void TTreeManager::SetSingleSelection(TTreeNode* node) {
  inSetSelection = true;
  BeginUpdate();
  tree_->ClearSelection();
  tree_->SetFocused(nullptr);
  EndUpdate();
  if (node) {
    tree_->MakeVisible(node);
    BeginNoDelay();
    // Selected first: the change the focus starts sees the node as the
    // tree's selection (the window's caption, the selection's kind).
    tree_->Select(node, true);
    tree_->SetFocused(node);
    EndNoDelay();
  }
  inSetSelection = false;
}

void TTreeManager::ClearSelection() {
  BeginUpdate();
  if (tree_->Focused()) SetSingleSelection(nullptr);
  EndUpdate();
}

bool TTreeManager::SelectSearch(const TSearchLocator& locator, bool overrideMain, bool carryOver,
                                const std::string& mainSearchText) {
  if (tree_->Empty()) return false;
  TTreeNode* node = FindNode(locator, false);
  if (!node) return false;
  // Set before the node is selected, because the handler runs inside SetSingleSelection and must
  // find these values in place.
  if (overrideMain && node->data) {
    node->data->overrideMain = true;
    node->data->nextMainSearchString = mainSearchText;
    node->data->doCarryOverOnNextSelect = carryOver;
  }
  SetSingleSelection(node);
  return true;
}

bool TTreeManager::SelectFirstSearch() {
  for (TTreeNode* node : tree_->Nodes()) {
    if (IsSearchNode(node)) {
      SetSingleSelection(node);
      return true;
    }
  }
  return false;
}

bool TTreeManager::SelectCurrentSearch(bool onlyOverFolder) {
  TTreeNode* selected = GetSingleSelection();
  if (!selected || (onlyOverFolder && !IsFolderNode(selected))) return false;
  TTreeNode* node = FindNode(CurSearchSelectionInfo().locator, false);
  if (!node) return false;
  // The outer update stays open while the node gets the focus, so OnFocusedNodeChanged ignores it:
  // the tree moves to the current search without loading it again.
  BeginUpdate();
  tree_->MakeVisible(node);
  SetSingleSelection(node);
  EndUpdate();
  return true;
}

bool TTreeManager::RevertSelectedSearch() {
  TTreeNode* node = GetSingleSelection();
  if (!IsSearchNode(node) || !node->data) return false;
  TSearchNodeData& data = *node->data;
  // Brings the screen's state into workingState first; the saved terms then replace the terms in
  // it.
  CacheNodeSearchState(data);
  if (!data.workingState || !data.SavedState()) return false;
  data.workingState->TakeSearchTermsFrom(*data.SavedState());
  // A copy, since the selection and the current-search info are both cleared before the locator is
  // used to select the search again.
  const TSearchLocator locator = data.locator;
  ClearSelection();
  CurSearchSelectionInfo().Clear();
  const bool highlight = highlightFavoritesButton;
  // Switched off only for the reselection; the caller's value is put back afterwards.
  highlightFavoritesButton = false;
  SelectSearch(locator, false, false, {});
  highlightFavoritesButton = highlight;
  return true;
}

// Nodes without data are passed over, so nothing is found until they are bound. Of several matches
// the first in the tree's node order is returned.
TTreeNode* TTreeManager::FindNode(const TSearchLocator& locator, bool ignoreLocation) const {
  for (TTreeNode* node : tree_->Nodes()) {
    if (IsSearchNode(node) && node->data && SameSearchLocator(node->data->locator, locator, ignoreLocation)) {
      return node;
    }
  }
  return nullptr;
}

TSearchNodeData* TTreeManager::FindNodeData(const TSearchLocator& locator) const {
  TTreeNode* node = FindNode(locator, false);
  return node ? node->data : nullptr;
}

TTreeNode* TTreeManager::FindServerFolder(const std::string& caption) const {
  for (TTreeNode* node : tree_->Nodes()) {
    if (IsServerFolderNode(node) && EqualsNoCase(node->Caption(), caption)) return node;
  }
  return nullptr;
}

// True also when nothing is selected, unlike the other selection tests here, so callers cannot
// take true to mean that a node exists.
bool TTreeManager::SelectionIsSample() const {
  TTreeNode* node = GetSingleSelection();
  return !node || IsSampleSearchNode(node);
}

bool TTreeManager::SelectionInFavorites() const {
  TTreeNode* node = GetSingleSelection();
  return IsSearchNode(node) && IsNodeInFavorites(node);
}

bool TTreeManager::SelectionIsSearch() const { return IsSearchNode(GetSingleSelection()); }

bool TTreeManager::SelectionInSampleSearches() const {
  TTreeNode* node = GetSingleSelection();
  return node && IsInFolderNamed(node, kSampleSearchesFolder);
}

// Looks at descendants at any depth but not at the node itself.
bool TTreeManager::ContainsSample(const TTreeNode* node) const {
  if (!node) return false;
  for (const TTreeNode* child : node->Children()) {
    if (IsSampleSearchNode(child) || ContainsSample(child)) return true;
  }
  return false;
}

int TTreeManager::SearchCount() const {
  return static_cast<int>(std::count_if(tree_->Nodes().begin(), tree_->Nodes().end(), IsSearchNode));
}

// Descends into folders only; anything beneath a search node is not counted. Null gives 0.
int TTreeManager::SearchCountIn(const TTreeNode* node) const {
  int count = 0;
  if (!node) return count;
  for (const TTreeNode* child : node->Children()) {
    if (IsSearchNode(child)) ++count;
    if (IsFolderNode(child)) count += SearchCountIn(child);
  }
  return count;
}

std::string TTreeManager::GetSelectionCaption() const {
  TTreeNode* node = GetSingleSelection();
  return IsSearchNode(node) && node->data ? node->data->GetCaption() : std::string();
}

// Allows one spare row: 4 visible rows of height 18 give 90.
int TTreeManager::TreeHeight() const { return (tree_->VisibleCount() + 1) * tree_->rowHeight; }

// Takes the widest visible row. A caption 100 wide at level 2 with a 16-wide image needs 100 + 38
// + 16 + 30 = 184. A positive noFitCount suspends the fitting, which spares callers a full pass
// for each node they add.
void TTreeManager::FitColumnWidth(const TTreeNode* excluded) {
  if (noFitCount > 0 || tree_->Empty()) return;
  int width = 0;
  for (const TTreeNode* node : tree_->VisibleNodes()) {
    if (node == excluded) continue;
    width = std::max(width, tree_->TextWidth(node->Caption()) + kFolderIndent * node->Level() +
                                tree_->imageWidth + kCaptionMargin);
  }
  tree_->columnWidth = width;
}

void TTreeManager::SaveWorkingCopies() {
  TTreeNode* selected = GetSingleSelection();
  // The selected search's latest input may exist only on screen, so it is cached before the
  // working states are written.
  if (IsSearchNode(selected) && selected->data) CacheNodeSearchState(*selected->data);
  for (TTreeNode* node : tree_->Nodes()) {
    if (!IsSearchNode(node) || !node->data || !node->data->workingState) continue;
    // Caught for each node, so one failed write does not keep the remaining searches from being
    // saved.
    try {
      SaveWorkingCopy(*node->data);
    } catch (const std::exception& error) {
      WriteLogLine(std::string("Saving a working copy failed: ") + error.what());
    }
  }
}

void TTreeManager::LocalSearchFileNames(std::vector<std::string>& list) const {
  for (TTreeNode* node : tree_->Nodes()) {
    if (IsSearchNode(node) && !IsRemoteSearchNode(node)) {
      list.push_back(AsciiUpperText(GetNodeName(node) + kSearchFileExtension));
    }
  }
}

TPublishedSearches PublishedSearchList(const TTreeManager& manager, const std::string& user) {
  TPublishedSearches published;
  for (TTreeNode* node : manager.Tree().TopNodes()) {
    if (!IsSearchNode(node)) continue;
    // The file as it is spelt on disk (names are case-sensitive here).
    const std::string path = StartValues().savedSearchesFolder + "/" + GetNodeName(node) + kSearchFileExtension;
    // Skipped before anything is appended, which keeps the four lists the same length and an index
    // valid across them. If a user is named but no access object is set, every search is skipped.
    if (!user.empty() && !(AccessSlot() && AccessSlot()->UserMayReadFile(user, path))) continue;
    published.captions.push_back(node->Caption());
    published.paths.push_back(path);
    // A node not bound to data is still listed, with 0 for its uid and version.
    published.uids.push_back(node->data ? node->data->GetSearchUID() : 0);
    published.versions.push_back(node->data ? node->data->GetSearchVersion() : 0);
  }
  return published;
}

}  // namespace ondo
