// The searches trees' reactions to the user, without widgets.
#include "search/tree/treeinteraction.h"

#include <QString>
#include <algorithm>
#include <utility>

#include "core/messages.h"
#include "search/saved/savedsearch.h"
#include "search/tree/searchnodedata.h"
#include "search/tree/searchnodevalues.h"
#include "search/saved/searchscreen.h"
#include "search/tree/searchtreecheck.h"
#include "search/tree/treemanagertexts.h"

namespace ondo {

namespace {

constexpr int kDragWatchMs = 250;
constexpr int kMarkLength = 35, kMarkHeight = 2, kMarkIndent = 17, kMarkLevelStep = 19;
const char* const kSampleFolder = "Sample Searches";

TTreeWindowLink*& LinkSlot() {
  static TTreeWindowLink* link = nullptr;
  return link;
}

void InformationBox(const std::string& text) { ShowMessageDialog(text, TMsgDlgType::Information, mbOK, 0, mrOk); }

// The folder captioned "Sample Searches" that holds the node (the folder
// itself not counted); null when none.
const TTreeNode* SampleAreaOf(const TTreeNode* node) {
  for (const TTreeNode* up = node ? node->Parent() : nullptr; up; up = up->Parent()) {
    if (IsSampleFolderNode(up)) return up;
  }
  return nullptr;
}

bool IsPlainLetter(const TKeyPress& press) { return press.key == TTreeKey::Letter && !press.ctrl && !press.alt; }

// Null for the last visible node and for a node that is not visible or is null. The bound is
// written as i + 1 < size because size - 1 would wrap round on an empty list.
TTreeNode* NextVisible(const TSearchTree& tree, const TTreeNode* node) {
  const std::vector<TTreeNode*> visible = tree.VisibleNodes();
  for (size_t i = 0; i + 1 < visible.size(); ++i) {
    if (visible[i] == node) return visible[i + 1];
  }
  return nullptr;
}

TTreeNode* PreviousVisible(const TSearchTree& tree, const TTreeNode* node) {
  const std::vector<TTreeNode*> visible = tree.VisibleNodes();
  for (size_t i = 1; i < visible.size(); ++i) {
    if (visible[i] == node) return visible[i - 1];
  }
  return nullptr;
}

}  // namespace

void SetTreeWindowLink(TTreeWindowLink* link) { LinkSlot() = link; }

TTreeWindowLink& TreeWindowLink() {
  static TTreeWindowLink headless;
  return LinkSlot() ? *LinkSlot() : headless;
}

std::string SearchNameCharacterMessage() {
  return TreeText("IDS_1140", "A saved search name cannot contain any of the following characters:") +
         "\r\n\r\n\\ / : * ? \" < > |\r\n\r\n" + TreeText("IDS_1141", "The first character cannot be a") + " '.'.";
}

// A node from outside may not enter the sample area. A node from inside may be dropped only on a
// node with the same parent, so samples can be reordered within their folder but not moved out or
// onto the sample folder itself. A null target (empty space) is not refused here.
bool IsSampleMoveRefused(const TTreeNode* dragged, const TTreeNode* target) {
  if (!dragged || !target) return false;
  const TTreeNode* from = SampleAreaOf(dragged);
  const bool targetInside = IsSampleFolderNode(target) || SampleAreaOf(target) != nullptr;
  if (!from) return targetInside;
  if (!targetInside || IsSampleFolderNode(target)) return true;
  return target->Parent() != dragged->Parent();
}

// The mark is indented by the target's level: with rowLeft 0 and level 2, left is 17 + 19 * 2 =
// 55. At the bottom it lies inside the row: rowBottom 40 gives top 38.
TMarkRect DropMarkRect(int rowLeft, int rowTop, int rowBottom, int targetLevel, bool atBottom) {
  TMarkRect mark;
  mark.left = rowLeft + kMarkIndent + kMarkLevelStep * targetLevel;
  mark.top = atBottom ? rowBottom - kMarkHeight : rowTop;
  mark.width = kMarkLength;
  mark.height = kMarkHeight;
  return mark;
}

TTreeInteraction::TTreeInteraction(TTreeManager& manager, TTreeViewPort& view, TTreeClock clock)
    : manager_(manager), view_(view), clock_(std::move(clock)) {
  // Takes over the manager's selection handling and three tree hooks. The lambdas capture this, so
  // the destructor must put the saved hooks back before the object goes. The saved focus and
  // selection hooks do not run meanwhile; the deletion hook is still called first.
  manager_.SetSelectionChangeHandler(this);
  TSearchTree& tree = manager_.Tree();
  savedFocusHook_ = tree.onFocusedNodeChanged;
  savedDeletionHook_ = tree.onDeletion;
  savedSelectionHook_ = tree.onSelectionChanged;
  tree.onFocusedNodeChanged = [this](TTreeNode* from, TTreeNode* to) { OnFocusedNodeChanged(from, to); };
  tree.onDeletion = [this](TTreeNode* node) {
    if (savedDeletionHook_) savedDeletionHook_(node);
    // ApplySelectionChange falls back on shownNode_ as the node being left, so it must not keep
    // pointing at a deleted node.
    if (shownNode_ == node) shownNode_ = nullptr;
    manager_.FitColumnWidth(node);
  };
  tree.onSelectionChanged = [] {};
}

TTreeInteraction::~TTreeInteraction() {
  // Another handler may have been set since; then it stays.
  if (&manager_.SelectionChangeHandler() == this) manager_.SetSelectionChangeHandler(nullptr);
  // The manager's own hooks come back.
  TSearchTree& tree = manager_.Tree();
  tree.onFocusedNodeChanged = savedFocusHook_;
  tree.onDeletion = savedDeletionHook_;
  tree.onSelectionChanged = savedSelectionHook_;
  // Unlinks the partner tree, whose WatchDrag would otherwise call into a destroyed object.
  if (otherTree && otherTree->otherTree == this) otherTree->otherTree = nullptr;
}

// A negative delay clears the slot, and -1 means no deadline. With the clock at 1000, a delay of
// 250 stores 1250 and asks the view to wake then.
void TTreeInteraction::SetDeadline(int64_t& slot, int delayMs) {
  slot = delayMs < 0 ? -1 : clock_() + delayMs;
  if (slot >= 0) view_.WakeAt(slot);
}

// The unset cases come first because a plain minimum would pick -1 over a real deadline.
int64_t TTreeInteraction::NextDeadline() const {
  if (changeDeadline_ < 0) return dragDeadline_;
  if (dragDeadline_ < 0) return changeDeadline_;
  return std::min(changeDeadline_, dragDeadline_);
}

// The drag watch renews itself every 250 ms while the drag lasts; the selection change fires once,
// since OnChangeDelayTimer clears its deadline.
void TTreeInteraction::Poll() {
  const int64_t now = clock_();
  if (dragDeadline_ >= 0 && now >= dragDeadline_) {
    WatchDrag();
    if (manager_.dragging) SetDeadline(dragDeadline_, kDragWatchMs);
  }
  if (changeDeadline_ >= 0 && now >= changeDeadline_) OnChangeDelayTimer();
}

void TTreeInteraction::ForgetNodes() {
  manager_.oldNode = nullptr;
  manager_.newNode = nullptr;
}

// Leaves the old node and loads the new one, with view-pane drawing switched off from start to
// end; an early return added between would leave it off. The old search's state is cached before
// the new search is loaded over the screen. Both nodes come from oldNode and newNode, so callers
// may forget these only afterwards.
void TTreeInteraction::ApplySelectionChange(TTreeManager& manager) {
  TTreeWindowLink& link = TreeWindowLink();
  link.EnableViewPanePanelDrawing(false);
  manager.browseStartNode = nullptr;
  view_.SetBrowsing(false);
  if (manager.onSearchSelected) manager.onSearchSelected(manager);
  TTreeNode* from = manager.oldNode ? manager.oldNode : shownNode_;
  TTreeNode* to = manager.newNode;
  if (IsSearchNode(from) && from->data && from != to) CacheNodeSearchState(*from->data);
  if (IsSearchNode(to) && to->data) {
    // The carry-over flag is used up by the first search node that takes it, and a save-as in
    // progress leaves it alone.
    if (manager.carryOverForNext && manager.saveAsCount == 0) {
      to->data->doCarryOverOnNextSelect = true;
      manager.carryOverForNext = false;
    }
    LoadNodeSearch(to->data, true);
    // Mouse and key handling clear this flag when the user picks a node in the tree; the button
    // then follows only if the searches pane is hidden. The flag is set again below, so each
    // clearing lasts for one change.
    if (manager.highlightFavoritesButton || !link.SearchesPaneVisible()) {
      link.HighlightCorrespondingFavoritesButton(to->data);
    }
    link.HighlightCorrespondingSearchTab(to->data);
  }
  shownNode_ = to;
  manager.highlightFavoritesButton = true;
  if (!link.ResultRowSelected()) {
    link.UpdateActionButtons();
    link.SetListPaneContextMenus();
  }
  link.RefreshResultList();
  link.EnableViewPanePanelDrawing(true);
  // A finished mouse click asks for this focus move. It is skipped during a caption edit, which
  // would lose the keyboard.
  if (manager.focusSearchBox && !manager.editing) link.MoveFocusToMainSearchCombo();
  manager.focusSearchBox = false;
}

void TTreeInteraction::StopPendingChange(TTreeManager& manager) {
  changeDeadline_ = -1;
  manager.changeTimerActive = false;
  if (manager.beforeSelectionChange) manager.beforeSelectionChange(manager);
}

// Starting again overwrites the earlier deadline, so a quick run of arrow keys loads only the node
// where it comes to rest.
void TTreeInteraction::StartChangeDelay(TTreeManager& manager) {
  manager.changeTimerActive = true;
  SetDeadline(changeDeadline_, manager.changeDelayInterval);
}

void TTreeInteraction::IdleUpdate(TTreeManager& manager) {
  if (manager.letterTyped) {
    manager.highlightFavoritesButton = true;
    manager.letterTyped = false;
  }
}

// Sorts focus changes by their cause. Changes during an update are ignored. A mouse press is only
// noted in possibleSearchUpdate, and OnTreeMouseUp does the loading, so that a press which turns
// into a drag need not load a search. Changes by keyboard or program are applied here, at once or
// after the delay. While a node is being deleted, the mouse state is disregarded.
void TTreeInteraction::OnFocusedNodeChanged(TTreeNode* oldFocus, TTreeNode* newFocus) {
  TTreeManager& m = manager_;
  m.letterTyped = false;
  const bool leftHeld = view_.LeftButtonHeld();
  if (m.IsUpdating()) return;
  m.oldNode = oldFocus;
  m.newNode = newFocus;
  const bool mouse = leftHeld || m.leftButtonDown || m.rightButtonDown;
  if (!m.deleting && (mouse || (!m.inSetSelection && !oldFocus))) {
    m.possibleSearchUpdate = true;
    if (mouse) m.highlightFavoritesButton = false;
    return;
  }
  // OnDragDrop is putting the former selection back; OnTreeEndDrag finishes that, so nothing is
  // loaded here.
  if (m.dropPending) return;
  m.StopPendingChange();
  m.focusSearchBox = false;
  // The Shift state is passed negated here but unchanged in OnTreeMouseUp, so Shift has the
  // opposite effect on the two paths.
  if (oldFocus) m.carryOverForNext = ShouldCarryOverSearchTerms(!view_.ShiftHeld());
  if (m.changeDelayInterval != 0) {
    m.StartChangeDelay();
  } else {
    m.ApplySelectionChange();
    // Must follow ApplySelectionChange, which reads both nodes.
    ForgetNodes();
  }
}

void TTreeInteraction::OnTreeMouseDown(bool left, bool right) {
  manager_.StopPendingChange();
  manager_.leftButtonDown = left;
  manager_.rightButtonDown = right;
}

void TTreeInteraction::OnTreeMouseUp(bool left, bool right, int x, int y) {
  TTreeManager& m = manager_;
  if (left) m.leftButtonDown = false;
  if (right) m.rightButtonDown = false;
  // A server folder's status line follows its check.
  int zone = 0;
  TTreeNode* under = view_.NodeAt(x, y, zone);
  if (IsServerFolderNode(under) && m.updateServerStatusLine) m.updateServerStatusLine(under);
  // False unless a focus change was noted during the press, so clicking the node that already has
  // the focus loads nothing.
  if (!m.possibleSearchUpdate) return;
  m.StopPendingChange();
  m.focusSearchBox = true;
  m.carryOverForNext = ShouldCarryOverSearchTerms(view_.ShiftHeld());
  if (m.changeDelayInterval != 0) {
    // possibleSearchUpdate stays set until OnChangeDelayTimer runs, so a context menu opened in
    // between can still see the waiting change.
    m.StartChangeDelay();
  } else {
    m.ApplySelectionChange();
    m.possibleSearchUpdate = false;
    ForgetNodes();
  }
}

void TTreeInteraction::OnChangeDelayTimer() {
  changeDeadline_ = -1;
  manager_.changeTimerActive = false;
  manager_.ApplySelectionChange();
  manager_.possibleSearchUpdate = false;
  ForgetNodes();
  // ApplySelectionChange uses the flag up only on a search node. After a move to a folder it would
  // otherwise survive and apply to some later selection.
  manager_.carryOverForNext = false;
}

// True means handled: a server status node gets no menu at all, while false leaves the click to
// the caller. The noted mouse change is set aside while the menu is open, so a menu command that
// runs OnTreeMouseUp does not apply it, and is put back afterwards unless the command emptied the
// tree.
bool TTreeInteraction::OnTreeContextPopup(int x, int y) {
  TTreeManager& m = manager_;
  int zone = 0;
  if (IsServerStatusNode(view_.NodeAt(x, y, zone))) return true;
  if (!view_.HasContextMenu()) return false;
  m.StopPendingChange();
  const bool pending = m.possibleSearchUpdate;
  m.possibleSearchUpdate = false;
  if (m.beforeContextMenu) m.beforeContextMenu(m);
  view_.ShowContextMenu(x, y);
  // The menu took the button's release: a later selection made by the
  // program is no mouse selection.
  m.rightButtonDown = false;
  m.possibleSearchUpdate = pending;
  if (pending) {
    changeDeadline_ = -1;
    m.changeTimerActive = false;
    if (m.Tree().Empty()) m.possibleSearchUpdate = false;
  }
  return true;
}

// Runs on both key down and key up. Letters and moving keys clear the favourites highlight for the
// coming selection change; the result tells OnKeyUp whether a hot key claims the press.
bool TTreeInteraction::NoteKey(const TKeyPress& press) {
  const bool moving = press.key == TTreeKey::PageUp || press.key == TTreeKey::PageDown ||
                      press.key == TTreeKey::Up || press.key == TTreeKey::Down;
  if (IsPlainLetter(press) || moving) manager_.highlightFavoritesButton = false;
  if (press.key == TTreeKey::Letter) manager_.letterTyped = true;
  return TreeWindowLink().HotKeyPending(press.code);
}

bool TTreeInteraction::OnKeyDown(const TKeyPress& press) {
  manager_.focusSearchBox = false;
  if (manager_.editing) return false;
  // Ctrl+Up and Ctrl+Down are kept from the tree's own handling because OnKeyUp answers them by
  // moving the focus without loading a search.
  const bool swallowed = press.ctrl && (press.key == TTreeKey::Up || press.key == TTreeKey::Down);
  if (press.key == TTreeKey::Enter) TreeWindowLink().MoveFocusToMainSearchCombo();
  NoteKey(press);
  return swallowed;
}

void TTreeInteraction::OnKeyUp(const TKeyPress& press) {
  if (manager_.editing) return;
  if (NoteKey(press)) return;
  TSearchTree& tree = manager_.Tree();
  // With nothing selected, Up or Down first selects the focused node, and other keys do nothing.
  if (tree.Selection().empty()) {
    if (press.key == TTreeKey::Up || press.key == TTreeKey::Down) manager_.SetSingleSelection(tree.Focused());
    return;
  }
  if (press.key == TTreeKey::Delete) {
    TreeWindowLink().Delete1Click();
  } else if (press.key == TTreeKey::Space) {
    CheckTrees("manual");
  } else if (IsPlainLetter(press)) {
    view_.IncrementalSearch(press.letter);
  } else if (press.ctrl && (press.key == TTreeKey::Up || press.key == TTreeKey::Down)) {
    BrowseFocus(press.key == TTreeKey::Down);
  }
}

// Moves the focus alone and wraps round: forward from the last visible node goes to the first top
// node, backward from the first to the last visible one. With no focused node it starts at the
// same ends.
void TTreeInteraction::BrowseFocus(bool forward) {
  TSearchTree& tree = manager_.Tree();
  TTreeNode* focused = tree.Focused();
  TTreeNode* next = forward ? NextVisible(tree, focused) : PreviousVisible(tree, focused);
  if (!next) {
    const std::vector<TTreeNode*> visible = tree.VisibleNodes();
    if (visible.empty()) return;
    next = forward ? tree.FirstTopNode() : visible.back();
  }
  view_.SetBrowsing(true);
  // Kept from the first step on, so it names the node where browsing began; ApplySelectionChange
  // clears it.
  if (!manager_.browseStartNode) manager_.browseStartNode = focused;
  // The update bracket makes OnFocusedNodeChanged return early; without it each browsing step
  // would load a search.
  manager_.BeginUpdate();
  tree.SetFocused(next);
  manager_.EndUpdate();
  view_.Repaint();
}

bool TTreeInteraction::StartRename() {
  TTreeNode* node = manager_.GetSingleSelection();
  if (!node) return false;
  // A delayed change could otherwise load another search while the editor is opening.
  manager_.StopPendingChange();
  TreeWindowLink().FocusSearchesPane();
  TreeWindowLink().FocusControlIfVisible(manager_);
  view_.OpenEditor(node);
  return true;
}

// False keeps the editor from opening. The caption and node are remembered so that OnEdited can
// restore the one and check that the selection is still the other.
bool TTreeInteraction::OnEditing() {
  TTreeNode* node = manager_.GetSingleSelection();
  if (!node || manager_.SelectionIsSample()) return false;
  manager_.captionBeforeEdit = node->Caption();
  manager_.editing = true;
  manager_.editedNode = node;
  return true;
}

// Puts the new caption on the node first and then tests it, so each refusal must set the old one
// back. A search is really renamed only by RenameSearch; a folder needs no more than its caption.
void TTreeInteraction::OnEdited(const std::string& text) {
  TTreeManager& m = manager_;
  m.editing = false;
  TTreeNode* node = m.GetSingleSelection();
  if (!node || node != m.editedNode) {
    m.editedNode = nullptr;
    return;
  }
  m.editedNode = nullptr;
  const std::string caption = QString::fromStdString(text).trimmed().toStdString();
  const std::string old = m.captionBeforeEdit;
  node->SetText(0, caption);
  view_.CloseEditor();
  if (caption == old) return;
  if (caption.empty()) {
    node->SetText(0, old);
    return;
  }
  if (!IsSearchNode(node)) {
    // IsSampleMoveRefused and the drag rules treat the sample folder specially, so another folder
    // may not take its caption.
    if (caption == kSampleFolder) node->SetText(0, old);
    m.FitColumnWidth();
    return;
  }
  if (IsRemoteSearchNode(node)) {
    node->SetText(0, old);
    return;
  }
  // A change of case alone, such as "mail" to "Mail", skips the duplicate test, which would find
  // the node itself.
  if (QString::fromStdString(caption).toUpper() != QString::fromStdString(old).toUpper() && m.FindNodeData(TSearchLocator{caption, true, {}})) {
    InformationBox(
        TreeText("IDS_1137", "A saved search by that name already exists in the tree. Please use another name."));
    node->SetText(0, old);
  } else if (!IsValidSearchName(caption)) {
    InformationBox(SearchNameCharacterMessage());
    node->SetText(0, old);
  } else if (TreeWindowLink().WorkgroupServerEdition() && IsNodeInFavorites(node)) {
    const std::string question = FillText(
        TreeText("IDS_WGSERVER_RENAMEWARNING", "If you rename this published search, all clients will lose any "
                                               "changes they've made to their copy.%sAre you sure you want to "
                                               "continue?"),
        "\r\n");
    if (ShowMessageDialog(question, TMsgDlgType::Confirmation, mbYes | mbNo, 0, mrNo) == mrYes) {
      m.RenameSearch(node, old, caption);
    } else {
      node->SetText(0, old);
    }
  } else {
    m.RenameSearch(node, old, caption);
  }
}

void TTreeInteraction::OnTreeStartDrag() {
  manager_.dragging = true;
  SetDeadline(dragDeadline_, kDragWatchMs);
}

void TTreeInteraction::ClearDropNodes() {
  manager_.dropMarkNode = nullptr;
  manager_.dropTargetNode = nullptr;
}

bool TTreeInteraction::OnDragOver(TTreeManager* source, int x, int y) {
  // The destructor repaints on every return below, so old drop marks vanish also when the drop is
  // refused.
  struct RepaintAfter {
    TTreeViewPort& view;
    ~RepaintAfter() { view.Repaint(); }
  } repaint{view_};
  ClearDropNodes();
  TTreeNode* dragged = source ? source->GetSingleSelection() : nullptr;
  // With several nodes selected, the first one stands for the drag.
  if (!dragged && source && !source->Tree().Selection().empty()) dragged = source->Tree().Selection().front();
  if (!dragged) return false;
  const bool fromHere = source == &manager_;
  if (!fromHere && !manager_.acceptFromOtherTree) return false;
  if (IsServerStatusNode(dragged)) return false;
  if (fromHere && IsRemoteSearchNode(dragged) && !manager_.allowRemoteSearches) return false;
  if (!fromHere && (!IsSearchNode(dragged) || IsNodeInFavorites(dragged))) return false;
  int zone = 0;
  TTreeNode* target = view_.NodeAt(x, y, zone);
  if (fromHere && IsSampleMoveRefused(dragged, target)) return false;
  // Nothing from the other tree enters the sample area either.
  if (!fromHere && target && (IsSampleFolderNode(target) || SampleAreaOf(target))) return false;
  if (IsServerStatusNode(target)) return false;
  if (IsRemoteSearchNode(target) && !manager_.allowRemoteSearches) return false;
  // Empty space below the nodes accepts the drop but gets no mark.
  if (!target) return true;
  const bool folder = IsFolderNode(target) || IsServerFolderNode(target);
  // Zone 1, or zone 2 on a node that is no folder, puts the mark on the target's own row. Zone 4,
  // or zone 3 on a node that is no folder, puts it on the next visible row, and only for a
  // collapsed target. A folder in zone 2 or 3 gets no line; FolderDrawnAsTarget highlights it
  // instead.
  if (zone == 1 || (zone == 2 && !folder)) {
    manager_.dropTargetNode = target;
    manager_.dropMarkNode = target;
  } else if ((zone == 4 || (zone == 3 && !folder)) && !target->Expanded()) {
    manager_.dropTargetNode = target;
    TTreeNode* next = NextVisible(manager_.Tree(), target);
    manager_.dropMarkNode = next ? next : target;
  }
  return true;
}

void TTreeInteraction::OnDragDrop(TTreeManager* source, int x, int y) {
  TTreeManager& m = manager_;
  if (source == &m) {
    m.dragging = false;
    dragDeadline_ = -1;
    int zone = 0;
    TTreeNode* target = view_.NodeAt(x, y, zone);
    TTreeNode* dragged = m.Tree().Selection().empty() ? nullptr : m.Tree().Selection().front();
    if (target && dragged) {
      m.BeginUpdate();
      m.MoveNode(dragged, target, IsFolderNode(target), zone);
      if (m.oldNode) {
        // Set before the selection goes back to the node that had the focus before the press, so
        // that OnFocusedNodeChanged loads nothing and leaves oldNode for OnTreeEndDrag.
        m.dropPending = true;
        m.SetSingleSelection(m.oldNode);
      }
      m.EndUpdate();
    }
    // Called even when nothing was moved, so either node can be null.
    if (m.onNodeMoved) m.onNodeMoved(dragged, target);
    view_.Repaint();
  } else if (source && m.onDropFromOtherTree) {
    m.onDropFromOtherTree(*source);
  }
  if (!m.treeFile.empty()) m.SaveToFile();
  m.FitColumnWidth();
}

void TTreeInteraction::OnTreeEndDrag(bool targetIsTree) {
  TTreeManager& m = manager_;
  ClearDropNodes();
  m.dragging = false;
  dragDeadline_ = -1;
  // A drag can swallow the button's release, so the flags are cleared here; left set, they would
  // make the selection below look like a mouse press.
  m.leftButtonDown = false;
  m.rightButtonDown = false;
  view_.Repaint();
  if (m.dropPending) {
    m.dropPending = false;
    if (m.oldNode) m.SetSingleSelection(m.oldNode);
    m.possibleSearchUpdate = false;
    ForgetNodes();
  }
  if (!targetIsTree && m.onDraggedOut) m.onDraggedOut(m, nullptr);
  CheckTrees("move");
}

// Marks are otherwise cleared when a drag moves over the tree, so one would stay behind once the
// mouse has left. This tree also clears its partner's mark, as the partner's own watch runs only
// for drags that start there.
void TTreeInteraction::WatchDrag() {
  if (!view_.MouseInsideTree()) {
    ClearDropNodes();
    view_.Repaint();
  }
  if (otherTree && mouseOverOtherTree && !mouseOverOtherTree()) {
    otherTree->ClearDropNodes();
    otherTree->view_.Repaint();
  }
}

// Zone 0 means no drop feedback. A selected node gets it too, since it is normally the one being
// dragged.
int TTreeInteraction::CellZone(const TTreeNode* node, int mouseZone, bool mouseInRow) const {
  if (mouseInRow && view_.LeftButtonHeld() && node && !node->Selected()) return mouseZone;
  return 0;
}

// Zone 4 counts for an expanded folder but not for a collapsed one, where OnDragOver draws the
// line under the row instead.
bool TTreeInteraction::FolderDrawnAsTarget(const TTreeNode* folder, int zone) const {
  if (!manager_.dragging || !folder) return false;
  if (folder->Expanded()) return zone >= 2 && zone <= 4;
  return zone == 2 || zone == 3;
}

// Below the last visible node there is no next row to carry the mark, so OnDragOver leaves it on
// the target and it is drawn at that row's bottom edge.
bool TTreeInteraction::DropMarkAtBottom(int zone) const {
  const TTreeNode* target = manager_.dropTargetNode;
  return target && !NextVisible(manager_.Tree(), target) && (zone == 3 || zone == 4);
}

}  // namespace ondo
