#pragma once
// TTreeInteraction: how one searches tree reacts to the user, without
// widgets. A tree view feeds it its events (focus changes, mouse buttons,
// keys, the in-place editor, drag and drop) and answers its questions
// through TTreeViewPort; the main window's part goes through TTreeWindowLink.
// Installed on a TTreeManager as its selection-change handler, it acts on a
// settled change of selection after the change delay (or at once when the
// delay is 0), keeps the pending-change flags, and computes the drop target
// and drop mark of a drag. Time comes from an injectable clock: the view
// calls Poll when the next deadline (NextDeadline) has come. User-interface
// thread.
#include <cstdint>
#include <functional>
#include <string>

#include "search/tree/treemanager.h"

namespace ondo {

class TSearchNodeData;

// What the interaction asks of the tree control.
class TTreeViewPort {
 public:
  virtual ~TTreeViewPort() = default;
  // The node under a point of the tree's area and the drop zone (1-4) of the
  // point on its row; null (zone 0) when there is none.
  virtual TTreeNode* NodeAt(int x, int y, int& zone) const = 0;
  virtual bool LeftButtonHeld() const { return false; }
  virtual bool ShiftHeld() const { return false; }
  // Where the mouse cursor is, in the tree's co-ordinates.
  virtual bool MouseInsideTree() const { return true; }
  virtual bool TreeHasFocus() const { return true; }
  virtual void Repaint() {}
  // The next deadline changed; the view calls Poll then.
  virtual void WakeAt(int64_t /*deadlineMs*/) {}
  // Opens and closes the in-place editor on column 0.
  virtual void OpenEditor(TTreeNode* /*node*/) {}
  virtual void CloseEditor() {}
  // The tree's incremental search on the captions with the letter.
  virtual void IncrementalSearch(char /*letter*/) {}
  // The tree's context menu, shown at the point until it closes.
  virtual bool HasContextMenu() const { return false; }
  virtual void ShowContextMenu(int /*x*/, int /*y*/) {}
  // Multiple selection and the focus rectangle, for browsing with Ctrl.
  virtual void SetBrowsing(bool /*on*/) {}
};

// The main window's calls; the default does nothing (no result row
// selected, the searches pane shown, no hot key pending).
class TTreeWindowLink {
 public:
  virtual ~TTreeWindowLink() = default;
  virtual void EnableViewPanePanelDrawing(bool /*on*/) {}
  virtual void HighlightCorrespondingFavoritesButton(TSearchNodeData* /*data*/) {}
  virtual void HighlightCorrespondingSearchTab(TSearchNodeData* /*data*/) {}
  virtual void MoveFocusToMainSearchCombo() {}
  virtual void RefreshResultList() {}
  virtual void FocusSearchesPane() {}
  virtual void FocusControlIfVisible(TTreeManager& /*manager*/) {}
  virtual void UpdateActionButtons() {}
  virtual void SetListPaneContextMenus() {}
  virtual bool ResultRowSelected() { return false; }
  virtual bool SearchesPaneVisible() { return true; }
  virtual void Delete1Click() {}
  virtual void ShowSearchesPane() {}
  // Whether a saved-search hot key the window handled is still pending for
  // the key (the window remembers it until the key is released).
  virtual bool HotKeyPending(int /*key*/) { return false; }
  // The workgroup-server edition asks before a published search is renamed.
  virtual bool WorkgroupServerEdition() { return false; }
};
// Null sets the default. Not owned; outlives every use.
void SetTreeWindowLink(TTreeWindowLink* link);
TTreeWindowLink& TreeWindowLink();

// Milliseconds of a monotonic clock.
using TTreeClock = std::function<int64_t()>;

// Keys the handlers tell apart (a letter is its upper-case character).
enum class TTreeKey { Other, Letter, Up, Down, PageUp, PageDown, Enter, Delete, Space };
struct TKeyPress {
  TTreeKey key = TTreeKey::Other;
  char letter = 0;  // 'A'-'Z' for TTreeKey::Letter
  bool ctrl = false, alt = false, shift = false;
  int code = 0;  // the control's own key code (for the hot-key test)
};

// The text of the message for a search name with a character it may not
// hold (IDS_1140, the characters, IDS_1141).
std::string SearchNameCharacterMessage();

// A node moved within a tree that the sample area refuses: into "Sample
// Searches" from outside, out of it, or to another parent inside it.
bool IsSampleMoveRefused(const TTreeNode* dragged, const TTreeNode* target);

// The drop mark: a 35 x 2 bar whose left end lies 17 + 19 x level right of
// the row's left edge, on the top two rows of the mark node's row, or the
// bottom two when `atBottom`.
struct TMarkRect {
  int left = 0, top = 0, width = 0, height = 0;
};
TMarkRect DropMarkRect(int rowLeft, int rowTop, int rowBottom, int targetLevel, bool atBottom);

class TTreeInteraction : public TSelectionChangeHandler {
 public:
  // Installs itself on the manager and hooks the tree's focus changes,
  // deletions and selection changes; destroying it gives the manager its own
  // hooks and default handler back. Neither is owned; both outlive the
  // interaction.
  TTreeInteraction(TTreeManager& manager, TTreeViewPort& view, TTreeClock clock);
  ~TTreeInteraction() override;
  TTreeInteraction(const TTreeInteraction&) = delete;
  TTreeInteraction& operator=(const TTreeInteraction&) = delete;

  TTreeManager& Manager() const { return manager_; }

  // TSelectionChangeHandler.
  void ApplySelectionChange(TTreeManager& manager) override;
  void StopPendingChange(TTreeManager& manager) override;
  void StartChangeDelay(TTreeManager& manager) override;
  void IdleUpdate(TTreeManager& manager) override;

  // Fires the timers whose deadline has passed.
  void Poll();
  // The earliest running deadline; -1 when none runs.
  int64_t NextDeadline() const;
  bool ChangeDelayRunning() const { return changeDeadline_ >= 0; }

  void OnFocusedNodeChanged(TTreeNode* oldFocus, TTreeNode* newFocus);
  void OnTreeMouseDown(bool left, bool right);
  void OnTreeMouseUp(bool left, bool right, int x, int y);
  void OnChangeDelayTimer();
  // True when the event was handled (no default menu).
  bool OnTreeContextPopup(int x, int y);

  // True when the key is swallowed.
  bool OnKeyDown(const TKeyPress& press);
  void OnKeyUp(const TKeyPress& press);
  // True when a hot key is pending for the key.
  bool NoteKey(const TKeyPress& press);

  bool StartRename();
  bool OnEditing();
  void OnEdited(const std::string& text);

  void OnTreeStartDrag();
  // Whether a drop of the source tree's first selected node is accepted at
  // the point; sets the drop target and mark nodes. A null source (another
  // program, another control) is refused.
  bool OnDragOver(TTreeManager* source, int x, int y);
  void OnDragDrop(TTreeManager* source, int x, int y);
  void OnTreeEndDrag(bool targetIsTree);
  void WatchDrag();

  // Drawing: the zone of a row (the mouse inside it, the left button held,
  // the node not selected), whether a folder is drawn as the drop target,
  // and whether the drop mark lies along the bottom of the mark node's row.
  int CellZone(const TTreeNode* node, int mouseZone, bool mouseInRow) const;
  bool FolderDrawnAsTarget(const TTreeNode* folder, int zone) const;
  bool DropMarkAtBottom(int zone) const;

  // The other tree's interaction (the favourites tree for the saved-searches
  // tree): its drop nodes are cleared when the mouse leaves it.
  TTreeInteraction* otherTree = nullptr;
  std::function<bool()> mouseOverOtherTree;

 private:
  void ForgetNodes();
  void ClearDropNodes();
  void SetDeadline(int64_t& slot, int delayMs);
  void BrowseFocus(bool forward);

  TTreeManager& manager_;
  TTreeViewPort& view_;
  TTreeClock clock_;
  int64_t changeDeadline_ = -1;
  int64_t dragDeadline_ = -1;
  TTreeNode* shownNode_ = nullptr;
  std::function<void(TTreeNode*, TTreeNode*)> savedFocusHook_;
  std::function<void(TTreeNode*)> savedDeletionHook_;
  std::function<void()> savedSelectionHook_;
};

}  // namespace ondo
