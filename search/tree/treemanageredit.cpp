// TTreeManager: new folders and searches, renaming, deleting, moving and
// sorting.
#include <QString>
#include <filesystem>

#include "core/messages.h"
#include "core/settings/buildidentity.h"
#include "core/shell.h"
#include "core/startmodes.h"
#include "core/text/asciitext.h"
#include "platform/folders.h"
#include "search/tree/searchnodedata.h"
#include "search/tree/searchnodevalues.h"
#include "search/saved/searchrandom.h"
#include "search/saved/searchscreen.h"
#include "search/saved/searchstatefile.h"
#include "search/tree/searchtreecheck.h"
#include "search/client/serverlist.h"
#include "search/tree/treemanager.h"
#include "search/tree/treemanagertexts.h"

namespace ondo {

namespace {

namespace fs = std::filesystem;

// Bounds the hunt for a free name in NewFolder and GetUniqueSearchName. The first try carries no
// number, so the numbered ones run from 2 to 1000.
constexpr int kMaxNameTries = 1000;

bool FileExists(const std::string& path) {
  // The error_code overload does not throw; a path that cannot be examined gives false and so
  // counts as absent.
  std::error_code error;
  return fs::exists(path, error);
}

void ErrorBox(const std::string& text) {
  ShowMessageBox(0, text, "Error", platform::MB_OK | platform::MB_ICONERROR, platform::IDOK);
}

void InformationBox(const std::string& text) {
  ShowMessageDialog(text, TMsgDlgType::Information, mbOK, 0, mrOk);
}

}  // namespace

// Looks at folder nodes only, ignoring case, so a search of the same caption does not block a
// folder. With a parent, only its direct children count.
bool TTreeManager::FolderCaptionTaken(TTreeNode* parent, const std::string& caption) const {
  if (!parent) {
    for (const TTreeNode* node : tree_->Nodes()) {
      if (IsFolderNode(node) && EqualsNoCase(node->Caption(), caption)) return true;
    }
    return false;
  }
  for (const TTreeNode* child : parent->Children()) {
    if (IsFolderNode(child) && EqualsNoCase(child->Caption(), caption)) return true;
  }
  return false;
}

// The new folder goes inside a selected folder, beside any other selected node, and without a
// parent when nothing is selected. The node must be selected before StartRename, which works on
// the single selection.
bool TTreeManager::NewFolder() {
  TTreeNode* selected = GetSingleSelection();
  TTreeNode* parent = IsFolderNode(selected) ? selected : selected ? selected->Parent() : nullptr;
  std::string caption;
  // With "New Folder" and "New Folder2" taken, the third pass yields "New Folder3".
  for (int i = 1; i <= kMaxNameTries; ++i) {
    const std::string candidate = i == 1 ? std::string("New Folder") : "New Folder" + std::to_string(i);
    if (!FolderCaptionTaken(parent, candidate)) {
      caption = candidate;
      break;
    }
  }
  if (caption.empty()) {
    ErrorBox("Error creating folder. Try re-installing.");
    return false;
  }
  if (parent) tree_->Expand(parent);
  TTreeNode* node = AddFolderNode(parent, caption);
  tree_->MakeVisible(node);
  SetSingleSelection(node);
  StartRename();
  CheckTrees("new folder");
  return true;
}

// Tests for files on disk, not for tree nodes, and returns the bare name without folder or
// extension. If "My New Search" exists, the result is "My New Search2"; when every try is taken it
// is empty, which NewSearch reports.
std::string TTreeManager::GetUniqueSearchName(const std::string& base) const {
  const std::string name = base.empty() ? std::string("My New Search") : base;
  const std::string stem = platform::JoinPath(StartValues().savedSearchesFolder, name);
  for (int i = 1; i <= kMaxNameTries; ++i) {
    const std::string candidate = i == 1 ? stem : stem + std::to_string(i);
    if (!FileExists(candidate + kSearchFileExtension)) return fs::path(candidate).filename().string();
  }
  return {};
}

// Writes the state file, builds the node data from it, and only then touches the tree. A given
// name is used as it stands, so an existing file refuses it; only an empty name is made unique.
// Returns null on failure, otherwise a pointer that LocalSearches() owns.
TSearchNodeData* TTreeManager::NewSearch(const std::string& name, bool addToTree, int32_t iconIndex,
                                         bool startRename) {
  const std::string base = name.empty() ? GetUniqueSearchName({}) : name;
  if (base.empty()) {
    ErrorBox("Error creating search.  Try re-installing and/or clearing out unused saved searches.");
    return nullptr;
  }
  const std::string path = platform::JoinPath(StartValues().savedSearchesFolder, base + kSearchFileExtension);
  if (FileExists(path)) {
    ShowMessageDialog(TreeText("IDS_1137",
                               "A saved search by that name already exists in the tree. Please use another name."),
                      TMsgDlgType::Information, mbOK, 0, mrOk);
    return nullptr;
  }
  std::unique_ptr<TSearchNodeData> made;
  try {
    SaveSearchStateFile(path, SearchRandom(kSearchRandomBound), 1, true, true, true, iconIndex);
    made = CreateSearchNodeData(path, true);
  } catch (const std::exception&) {
    made.reset();
  }
  if (!made) {
    ErrorBox("Error creating saved search.");
    return nullptr;
  }
  // Taken before the move: made is null afterwards, but the object itself stays at the same
  // address.
  TSearchNodeData* data = made.get();
  LocalSearches().push_back(std::move(made));
  if (!addToTree) return data;
  TTreeNode* selected = GetSingleSelection();
  // Unlike in NewFolder, a selected search does not lend its parent; the new node then gets a null
  // parent.
  TTreeNode* parent = IsFolderNode(selected) ? selected : nullptr;
  if (parent) tree_->Expand(parent);
  TTreeNode* node = AddSearchNode(parent, data);
  tree_->MakeVisible(node);
  SetSingleSelection(node);
  if (startRename) {
    StartRename();
  } else {
    CheckTrees("new search");
  }
  return data;
}

bool TTreeManager::StartRename() {
  TTreeNode* node = GetSingleSelection();
  if (!node) return false;
  // The edit state and old caption are stored before the host opens the editor, so they are in
  // place should it call back at once.
  editing = true;
  editedNode = node;
  captionBeforeEdit = node->Caption();
  TreeHost().StartEdit(*this, node);
  return true;
}

// The file is renamed first because that step can refuse: caption, node name, locator and states
// follow only once it has succeeded. On failure the old caption is put back.
bool TTreeManager::RenameSearch(TTreeNode* node, const std::string& oldName, const std::string& newName) {
  if (!IsSearchNode(node) || !node->data) return false;
  TSearchNodeData& data = *node->data;
  // A copy, since locator.name is overwritten below and the callback needs both the old and the
  // new locator.
  const TSearchLocator oldLocator = data.locator;
  const std::string oldPath = data.GetFilePath();
  const std::string newPath = platform::JoinPath(data.folder, newName + kSearchFileExtension);
  if (!ShellRenameFile(oldPath, newPath, false)) {
    node->SetText(0, oldName);
    return false;
  }
  node->SetText(0, newName);
  SetNodeName(node, newName);
  data.locator.name = newName;
  if (data.workingState) data.workingState->SetBaseName(newName);
  if (data.SavedState()) data.SavedState()->SetBaseName(newName);
  try {
    // The file keeps the one spelling of the extension, so that no second
    // file of the name is left beside it.
    if (auto renamed = LoadSearchStateFile(newPath)) {
      renamed->SetBaseName(newName);
      renamed->SaveToFile();
    }
  } catch (const std::exception&) {
    // The file was renamed; its diagnostic block is in the usage log.
  }
  const std::string newWorkingCopy = data.GetWorkingCopyPath();
  if (FileExists(newWorkingCopy)) ShellDeleteFile(newWorkingCopy, true);
  SaveToFile();
  TreeHost().RefreshFavoritesAndSearchTabs();
  if (onSearchRenameOrDelete) onSearchRenameOrDelete(oldLocator, &data.locator, false);
  FitColumnWidth();
  TreeHost().UpdateWindowCaption();
  CheckTrees("rename");
  return true;
}

bool TTreeManager::Refuse(const std::string& id, const std::string& english) {
  InformationBox(id.empty() ? english : TreeText(id, english));
  return false;
}

// The first check that applies ends the call before any question is asked. True means the node was
// deleted; false covers no selection, a refusal and a No.
bool TTreeManager::DeleteCurrentSelection() {
  TTreeNode* node = GetSingleSelection();
  if (!node) return false;
  StopPendingChange();
  const int searches = SearchCount();
  // Keeps at least one search: with 3 in the tree, a folder holding all 3 is refused, while one
  // holding 2 goes on. Admin mode does not lift this rule.
  if ((searches <= 1 && IsSearchNode(node)) || (IsFolderNode(node) && SearchCountIn(node) == searches)) {
    return Refuse({}, "You must have at least one search in the \"All Searches\" tree.");
  }
  const bool adminMode = IsAdminModeSwitch();
  if (SelectionIsSample() && !adminMode) return Refuse("IDS_1138", "This item cannot be deleted.");
  if (ContainsSample(node) && !adminMode) {
    return Refuse("IDS_1139",
                  "This folder cannot be deleted because it contains one or more read-only saved searches.");
  }
  if (IsRemoteSearchNode(node)) return Refuse("IDS_1138", "This item cannot be deleted.");
  std::string question;
  if (IsFolderNode(node)) {
    question = TreeText("DELETE_FOLDER_QUERY", "Delete Folder '%s' and all of it's contents?");
  } else if (IsServerFolderNode(node)) {
    question = TreeText("REMOVE_SERVER_FOLDER_QUERY", "Remove '%s'?");
  } else {
    question = TreeText("DELETE_SEARCH_QUERY", "Delete Search '%s'?");
  }
  question = FillText(question, node->Caption());
  int answer;
  if (Edition() == kEditionWorkgroupServer && IsSearchNode(node) && IsNodeInFavorites(node)) {
    answer = ShowMessageDialog(
        FillText(TreeText("IDS_WGSERVER_DELETEWARNING",
                          "If you delete this published search, all clients will have their master copy of the "
                          "search deleted.%sAre you sure you want to continue?"),
                 "\r\n"),
        TMsgDlgType::Confirmation, mbYes | mbNo, 0, mrNo);
  } else {
    answer = ShowMessageBox(0, question, TreeText("CONFIRM_DELETE", "Confirm Delete"),
                            platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2,
                            platform::IDNO);
  }
  if (answer != platform::IDYES) return false;
  DeleteNode(node);
  return true;
}

// Walks the whole subtree, so it must run while the nodes still exist. A search loses its files,
// is flagged deleted and is announced with a null new locator. A server folder comes after its
// children and leaves its name in notedServers.
void TTreeManager::DeleteNodeFiles(TTreeNode* node, std::vector<std::string>& notedServers) {
  if (IsSearchNode(node) && node->data) {
    TSearchNodeData& data = *node->data;
    ShellDeleteFile(data.GetFilePath(), true);
    if (FileExists(data.GetWorkingCopyPath())) ShellDeleteFile(data.GetWorkingCopyPath(), true);
    data.deleted = true;
    if (onSearchRenameOrDelete) onSearchRenameOrDelete(data.locator, nullptr, true);
  }
  for (TTreeNode* child : node->Children()) DeleteNodeFiles(child, notedServers);
  if (IsServerFolderNode(node)) RemoveServerFolder(node, notedServers);
}

void TTreeManager::RemoveServerFolder(TTreeNode* folder, std::vector<std::string>& notedServers) {
  if (onRemoveServerFolder) onRemoveServerFolder(folder);
  RemoveServerFolderFiles(StartValues().savedSearchesFolder, folder->Caption());
  const int32_t index = GetServerIniIndex(folder);
  RemoveServerEntry(index);
  for (TTreeNode* other : tree_->Nodes()) {
    // Entries behind the removed one move up: after removing index 2, folders with 3 and 4 become
    // 2 and 3, while 0 and 1 stay.
    if (other != folder && IsServerFolderNode(other) && GetServerIniIndex(other) > index)
      SetServerIniIndex(other, GetServerIniIndex(other) - 1);
  }
  notedServers.push_back(AsciiUpperText(folder->Caption()));
}

// Asks nothing; DeleteCurrentSelection does the checks and the question. Files go first, then the
// nodes, then the tree is saved without them, and only after that are the noted server entries
// freed.
void TTreeManager::DeleteNode(TTreeNode* node) {
  if (!node) return;
  deleting = true;
  TTreeNode* selected = GetSingleSelection();
  std::vector<std::string> notedServers;
  DeleteNodeFiles(node, notedServers);
  BeginNoDelay();
  tree_->BeginUpdate();
  ++noFitCount;
  tree_->DeleteChildren(node);
  --noFitCount;
  tree_->Delete(node);
  if (node == selected) SetSingleSelection(nullptr);
  tree_->EndUpdate();
  EndNoDelay();
  TreeHost().RefreshFavoritesAndSearchTabs();
  SaveToFile();
  for (const std::string& location : notedServers) FreeServerEntry(location);
  deleting = false;
  TreeHost().FocusControlIfVisible(*this);
}

// Numbers four bands from the top. With top 0 and bottom 18, quarter is 4 and half is 5, giving
// 0-3, 4-8, 9-13 and 14-17. A y above the row gives 1, one below it 4.
int TTreeManager::DropZone(int y, int top, int bottom) {
  const int height = bottom - top;
  const int quarter = height / 4;
  const int half = (height - 2 * quarter) / 2;
  if (y < top + quarter) return 1;
  if (y < top + quarter + half) return 2;
  if (y < bottom - quarter) return 3;
  return 4;
}

// Takes the zones of DropZone. On a folder the two middle zones put the node inside as first
// child, and the outer ones place it before or after. On any other target, zones 1 and 2 mean
// before, 3 and 4 after.
void TTreeManager::MoveNode(TTreeNode* node, TTreeNode* target, bool targetIsFolder, int zone) {
  if (!node || !target || node == target || zone < 1 || zone > 4) return;
  if (targetIsFolder && (zone == 2 || zone == 3)) {
    tree_->Move(node, target, 0);
  } else if (zone == 1 || (!targetIsFolder && zone == 2)) {
    tree_->MoveBefore(node, target);
  } else {
    tree_->MoveAfter(node, target);
  }
}

void TTreeManager::MoveDown(TTreeNode* node) {
  if (!node) return;
  // Moving the next sibling in front has the same effect as moving this node down; the last
  // sibling stays where it is.
  if (TTreeNode* next = node->NextSibling()) tree_->MoveBefore(next, node);
}

void TTreeManager::MoveUp(TTreeNode* node) {
  if (!node) return;
  if (TTreeNode* previous = node->PrevSibling()) tree_->MoveBefore(node, previous);
}

// Sorts one level only: the siblings of the selected node, or the top nodes without a selection.
// Any member can name the level to SortSiblings, hence level.front().
void TTreeManager::SortSelection(bool ascending) {
  TTreeNode* selected = GetSingleSelection();
  const auto& level = selected ? tree_->SiblingsOf(selected) : tree_->TopNodes();
  if (!level.empty()) {
    SortSiblings(level.front(), ascending, [](const TTreeNode* a, const TTreeNode* b) {
      return QString::fromStdString(a->Caption()).toUpper().localeAwareCompare(
          QString::fromStdString(b->Caption()).toUpper());
    });
  }
  tree_->Repaint();
  CheckTrees("sort");
}

void TTreeManager::SortSiblings(TTreeNode* node, bool ascending,
                                const std::function<int(const TTreeNode*, const TTreeNode*)>& comparison) {
  if (!node) return;
  // A stable sort of the siblings by the comparison: the same order as
  // moving each out-of-order neighbour forward until none is left.
  TTreeNode* parent = node->Parent();
  std::vector<TTreeNode*> order = tree_->SiblingsOf(node);
  std::stable_sort(order.begin(), order.end(), [&](const TTreeNode* a, const TTreeNode* b) {
    // The strict > 0 keeps equal items in their old order in both directions; stable_sort also
    // requires a comparison that is false for equals.
    return ascending ? comparison(b, a) > 0 : comparison(a, b) > 0;
  });
  if (order == tree_->SiblingsOf(node)) return;
  // Filling positions from the front leaves the earlier ones final: C, A, B becomes A, C, B and
  // then A, B, C.
  for (int i = 0; i < static_cast<int>(order.size()); ++i) tree_->Move(order[i], parent, i);
}

}  // namespace ondo
