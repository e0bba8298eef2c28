#pragma once
// TTreeManager: the behaviour of one searches tree (the saved-searches tree
// or the favourites tree) over its headless TSearchTree: the tree file,
// binding nodes to the node data of the global lists, adding, renaming,
// deleting, moving and sorting nodes, finding and selecting searches. What
// it asks of the main window goes through TTreeHost; acting on a change of
// selection goes through TSelectionChangeHandler. The manager keeps the
// counts, flags, timer intervals and callbacks of the tree's interaction as
// plain data for the widgets that drive it. Node data belong to the global
// lists (search/tree/searchnodedata.h, search/client/serverlist.h), never to the
// manager or the tree. User-interface thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "search/saved/searchlocator.h"
#include "search/tree/searchtree.h"

namespace ondo {

class TSearchNodeData;
class TTreeManager;

// The main window's part in the trees; the default does nothing.
class TTreeHost {
 public:
  virtual ~TTreeHost() = default;
  // The favourites bar and the search tabs follow the trees.
  virtual void RefreshFavoritesAndSearchTabs() {}
  virtual void UpdateWindowCaption() {}
  virtual void ClearSearchSelection() {}
  virtual void MoveFocusToMainSearchCombo() {}
  // The search tab strip's hints (the hot keys) follow the hot-key list.
  virtual void RefreshSearchTabButtons() {}
  // Gives the manager's tree the focus when it is on screen.
  virtual void FocusControlIfVisible(TTreeManager& /*manager*/) {}
  // The tree's in-place editor opens on the node.
  virtual void StartEdit(TTreeManager& /*manager*/, TTreeNode* /*node*/) {}
  // The node under the mouse cursor and the cursor's drop zone on it; false
  // when there is none.
  virtual bool NodeUnderMouse(TTreeManager& /*manager*/, TTreeNode*& /*node*/, int& /*zone*/) { return false; }
  // The program is closing (for diagnostics).
  virtual bool ProgramClosing() { return false; }
};
// Null sets the default. Not owned; outlives every use.
void SetTreeHost(TTreeHost* host);
TTreeHost& TreeHost();

// Whether a named user may read a file (the search server's published
// searches). Without one, nobody given by name may read anything.
class TSearchFileAccess {
 public:
  virtual ~TSearchFileAccess() = default;
  virtual bool UserMayReadFile(const std::string& user, const std::string& path) = 0;
};
void SetSearchFileAccess(TSearchFileAccess* access);

// Acting on a settled change of selection (manager.oldNode -> newNode), and
// stopping one that is pending.
class TSelectionChangeHandler {
 public:
  virtual ~TSelectionChangeHandler() = default;
  virtual void ApplySelectionChange(TTreeManager& manager) = 0;
  virtual void StopPendingChange(TTreeManager& manager) = 0;
  // Restarts the change delay; the default acts on the change at once.
  virtual void StartChangeDelay(TTreeManager& manager) { ApplySelectionChange(manager); }
  // Every idle moment of the user-interface thread.
  virtual void IdleUpdate(TTreeManager& /*manager*/) {}
};

// The default: the search-selected callback, the old search's screen cached
// into its working state (CacheNodeSearchState), the new one loaded and
// applied (LoadNodeSearch); stopping only calls the before-selection-change
// callback.
class TDefaultSelectionChange : public TSelectionChangeHandler {
 public:
  void ApplySelectionChange(TTreeManager& manager) override;
  void StopPendingChange(TTreeManager& manager) override;
};

// Four parallel lists of the published searches.
struct TPublishedSearches {
  std::vector<std::string> captions, paths;
  std::vector<uint32_t> uids, versions;
};

class TTreeManager {
 public:
  // Hooks the tree's events (unhooked again when destroyed). Not owned.
  explicit TTreeManager(TSearchTree& tree, std::function<void(TTreeManager&)> onSearchSelected = {});
  ~TTreeManager();
  TTreeManager(const TTreeManager&) = delete;
  TTreeManager& operator=(const TTreeManager&) = delete;

  TSearchTree& Tree() const { return *tree_; }

  // Manager updates: while one is open, changes of selection are not acted
  // on; each also opens a no-delay section (the change-delay interval is 0).
  void BeginUpdate();
  void EndUpdate();
  bool IsUpdating() const { return updateCount > 0; }
  void BeginNoDelay();
  void EndNoDelay();

  // The tree file (empty path: treeFile). Loading: false with the reason,
  // the tree unchanged, for a file that does not read; then the upgrade of
  // files written before the node values (General "SearchesTreeIniVer_" +
  // the file's base name against "1773": "s" in column 1 becomes a search
  // named by its caption, an empty column 1 a folder; the file is saved when
  // a node changed and the setting then reads "1773").
  bool LoadFromFile(const std::string& path, std::string* error);
  bool SaveToFile(const std::string& path = {});
  // Binds search nodes to their node data (image from the data); a node
  // whose data is not found is deleted with its subtree.
  void AttachNodeData();

  TTreeNode* AddFolderNode(TTreeNode* parent, const std::string& caption);
  // Null for null data. With `atMouse` the node goes next to the node under
  // the mouse by its zone.
  TTreeNode* AddSearchNode(TTreeNode* parent, TSearchNodeData* data, const std::string& caption = {},
                           bool atMouse = false);
  // Walks (and makes where missing) the folders of the captions from the top
  // level, captions compared ignoring case; empty captions passed over.
  TTreeNode* EnsureFolderPath(const std::vector<std::string>& captions);

  bool NewFolder();
  // Writes the search on screen as a new local saved search and adds its
  // node data to the local searches (and, with `addToTree`, its node).
  TSearchNodeData* NewSearch(const std::string& name, bool addToTree, int32_t iconIndex, bool startRename);
  // "My New Search" (or the base), then with 2..1000 appended: the first
  // whose ".Ondo" file does not exist in the saved-searches folder; empty
  // when all are taken.
  std::string GetUniqueSearchName(const std::string& base) const;

  bool StartRename();
  // Renames the search's file (the shell, with its questions) and then the
  // node, its data and the file's own name; a failed rename changes nothing
  // but the caption, which goes back to the old name.
  bool RenameSearch(TTreeNode* node, const std::string& oldName, const std::string& newName);

  // The refusals and the question (a No keeps everything), then DeleteNode.
  bool DeleteCurrentSelection();
  // Deletes the node and its subtree with the searches' files; a server
  // folder also loses its [Servers] entry (RemoveServerFolder).
  void DeleteNode(TTreeNode* node);
  // For a server folder being deleted: onRemoveServerFolder (which cancels
  // its check), its downloaded files (RemoveServerFolderFiles), its
  // [Servers] entry (RemoveServerEntry); every other server folder with a
  // greater ServerIniIndex gets it lowered by one; the caption, upper-cased,
  // is noted.
  void RemoveServerFolder(TTreeNode* folder, std::vector<std::string>& notedServers);

  // The drop zone (1-4) of y on a row from top to bottom.
  static int DropZone(int y, int top, int bottom);
  void MoveNode(TTreeNode* node, TTreeNode* target, bool targetIsFolder, int zone);
  void MoveDown(TTreeNode* node);
  void MoveUp(TTreeNode* node);
  void SortSelection(bool ascending);
  void SortSiblings(TTreeNode* node, bool ascending,
                    const std::function<int(const TTreeNode*, const TTreeNode*)>& comparison);

  TTreeNode* GetSingleSelection() const;
  void SetSingleSelection(TTreeNode* node);
  void ClearSelection();
  bool SelectSearch(const TSearchLocator& locator, bool overrideMain, bool carryOver,
                    const std::string& mainSearchText);
  bool SelectFirstSearch();
  bool SelectCurrentSearch(bool onlyOverFolder);
  bool RevertSelectedSearch();

  TTreeNode* FindNode(const TSearchLocator& locator, bool ignoreLocation) const;
  TSearchNodeData* FindNodeData(const TSearchLocator& locator) const;
  TTreeNode* FindServerFolder(const std::string& caption) const;
  bool SelectionIsSample() const;
  bool SelectionInFavorites() const;
  bool SelectionIsSearch() const;
  bool SelectionInSampleSearches() const;
  bool ContainsSample(const TTreeNode* node) const;
  int SearchCount() const;
  int SearchCountIn(const TTreeNode* node) const;
  std::string GetSelectionCaption() const;
  int TreeHeight() const;
  void FitColumnWidth(const TTreeNode* excluded = nullptr);

  // The screen cached into the selected search; every working state written
  // to its working copy.
  void SaveWorkingCopies();
  // Appends the upper-cased file name of every search node that is not
  // remote.
  void LocalSearchFileNames(std::vector<std::string>& list) const;

  // Through the selection-change handler: act on the change from oldNode to
  // newNode; stop a pending change (then the before-selection-change
  // callback); restart the change delay; the idle moment.
  void ApplySelectionChange() { SelectionChangeHandler().ApplySelectionChange(*this); }
  void StopPendingChange();
  void StartChangeDelay() { SelectionChangeHandler().StartChangeDelay(*this); }
  void IdleUpdate() { SelectionChangeHandler().IdleUpdate(*this); }

  // Not owned; null sets the default handler.
  void SetSelectionChangeHandler(TSelectionChangeHandler* handler);
  TSelectionChangeHandler& SelectionChangeHandler() const;

  // Counts, flags, intervals and callbacks of the interaction.
  int updateCount = 0;
  int noDelayCount = 0;
  int noFitCount = 0;
  int saveAsCount = 0;
  int noServerCheckCount = 0;
  int changeDelay = 300;
  int changeDelayInterval = 300;  // the change-delay timer's interval
  bool changeTimerActive = false;
  int serverCheckInterval = 10000;
  int serverCheckRate = 0;
  bool editing = false;
  TTreeNode* editedNode = nullptr;
  std::string captionBeforeEdit;
  std::function<void(TTreeManager&)> onSearchSelected;
  std::function<void(const TSearchLocator& oldLocator, const TSearchLocator* newLocator, bool deleted)>
      onSearchRenameOrDelete;
  std::function<void(TTreeManager&)> beforeSelectionChange;
  std::function<void(TTreeManager&)> beforeContextMenu;
  std::function<void(TTreeManager& sourceTree)> onDropFromOtherTree;
  std::function<void(TTreeNode* dragged, TTreeNode* target)> onNodeMoved;
  std::function<void(TTreeManager&, void* targetControl)> onDraggedOut;
  std::function<void(TTreeNode* serverFolder)> onRemoveServerFolder;
  std::function<void(TTreeNode* serverFolder)> updateServerStatusLine;
  bool dragging = false;
  bool possibleSearchUpdate = false;
  bool inSetSelection = false;
  bool deleting = false;
  TTreeNode* oldNode = nullptr;
  TTreeNode* newNode = nullptr;
  bool focusSearchBox = false;
  bool carryOverForNext = false;
  bool leftButtonDown = false, rightButtonDown = false;
  TTreeNode* browseStartNode = nullptr;
  bool highlightFavoritesButton = true;
  bool letterTyped = false;
  bool dropPending = false;
  bool acceptFromOtherTree = true;
  bool acceptFoldersFromOtherTree = true;
  bool allowRemoteSearches = false;
  TTreeNode* dropMarkNode = nullptr;
  TTreeNode* dropTargetNode = nullptr;
  std::string treeFile;

 private:
  void OnFocusedNodeChanged(TTreeNode* oldFocus, TTreeNode* newFocus);
  void OnDeletion(TTreeNode* node);
  bool UpgradeNodes();
  void DeleteNodeFiles(TTreeNode* node, std::vector<std::string>& notedServers);
  bool FolderCaptionTaken(TTreeNode* parent, const std::string& caption) const;
  bool Refuse(const std::string& id, const std::string& english);

  TSearchTree* tree_;
  TSelectionChangeHandler* handler_ = nullptr;
  TTreeNode* shownNode_ = nullptr;  // the node of the last change acted on
};

// The published searches of the manager's top-level search nodes (paths in
// the saved-searches folder); with a user given, the files that user may not
// read are passed over.
TPublishedSearches PublishedSearchList(const TTreeManager& manager, const std::string& user);

}  // namespace ondo
