// The searches trees' tree control.
#include "panes/searches/searchestreeview.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDataStream>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <chrono>
#include <map>

#include "panes/searches/searchtreemodel.h"
#include "search/tree/searchnodevalues.h"
#include "search/tree/treemanager.h"

namespace ondo {

namespace {

// A pause longer than this between two letters starts a new incremental search; a gap of exactly
// 1000 ms still adds to the old one.
constexpr int kIncrementalResetMs = 1000;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The views by control name, for finding a drag's source tree.
std::map<QString, TSearchesTreeView*>& Views() {
  // Keyed by object name: the constructor enters a view, the destructor takes it out and SourceOf
  // looks it up. A second view with the same name replaces the first here.
  static std::map<QString, TSearchesTreeView*> views;
  return views;
}

// Qt's codes for A to Z run without gaps, so the distance from Key_A gives the capital letter:
// Key_C is 2 on, which makes 'C'. For other keys letter is 0, and keys not named in the switch
// come back as Other.
TTreeKey KeyOf(const QKeyEvent& event, char& letter) {
  const int key = event.key();
  letter = 0;
  if (key >= Qt::Key_A && key <= Qt::Key_Z) {
    letter = static_cast<char>('A' + (key - Qt::Key_A));
    return TTreeKey::Letter;
  }
  switch (key) {
    case Qt::Key_Up:
      return TTreeKey::Up;
    case Qt::Key_Down:
      return TTreeKey::Down;
    case Qt::Key_PageUp:
      return TTreeKey::PageUp;
    case Qt::Key_PageDown:
      return TTreeKey::PageDown;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return TTreeKey::Enter;
    case Qt::Key_Delete:
      return TTreeKey::Delete;
    case Qt::Key_Space:
      return TTreeKey::Space;
    default:
      return TTreeKey::Other;
  }
}

TKeyPress PressOf(const QKeyEvent& event) {
  TKeyPress press;
  press.key = KeyOf(event, press.letter);
  press.ctrl = event.modifiers() & Qt::ControlModifier;
  press.alt = event.modifiers() & Qt::AltModifier;
  press.shift = event.modifiers() & Qt::ShiftModifier;
  press.code = event.key();
  return press;
}

// Every node in display order, collapsed folders' children included.
void WalkNodes(const std::vector<TTreeNode*>& level, std::vector<TTreeNode*>& out) {
  // A node goes in before its children: a folder F holding a and b, followed by G, gives F, a, b,
  // G. IncrementalSearch relies on this order to find the next match below the focus.
  for (TTreeNode* node : level) {
    out.push_back(node);
    WalkNodes(node->Children(), out);
  }
}

}  // namespace

// Draws every cell of the tree as the manager's own drawing says.
class TSearchesTreeView::Delegate : public QStyledItemDelegate {
 public:
  explicit Delegate(TSearchesTreeView& view) : QStyledItemDelegate(&view), view_(view) {}

  // Paints in layers: background, icon, caption with its selection or drop-target fill, then the
  // drop mark. The mouse position is read afresh at each paint, which is why mouse moves must
  // repaint the viewport.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (index.column() != 0) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    TTreeNode* node = view_.model_->NodeOf(index);
    if (!node) return;
    TTreeManager& manager = view_.manager_;
    const QPalette& palette = option.palette;
    const QPoint mouse = view_.viewport()->mapFromGlobal(QCursor::pos());
    const QRect row = option.rect;
    const bool mouseInRow = mouse.y() >= row.top() && mouse.y() <= row.bottom();
    // bottom() of a QRect is its last pixel row, so 1 is added to pass the end: a row at top 40
    // and 18 high has bottom() 57 and gives 40 and 58. Zone 0 stands for a mouse outside the row.
    const int mouseZone = mouseInRow ? TTreeManager::DropZone(mouse.y(), row.top(), row.bottom() + 1) : 0;
    const int zone = view_.interaction_->CellZone(node, mouseZone, mouseInRow);
    painter->save();
    painter->fillRect(row, palette.color(QPalette::Base));
    // The icon, then the caption right of it.
    QRect content = row;
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    const int iconSize = option.decorationSize.width() > 0 ? option.decorationSize.width() : 16;
    if (!icon.isNull()) {
      icon.paint(painter, QRect(content.left(), content.top() + (content.height() - iconSize) / 2, iconSize, iconSize));
    }
    content.setLeft(content.left() + iconSize);
    const QString caption = QString::fromStdString(node->Caption());
    const QFontMetrics metrics(option.font);
    QColor textColor = palette.color(QPalette::Text);
    if (IsFactorySearchNode(node) && !node->Selected()) textColor = Qt::blue;
    const bool folder = IsFolderNode(node);
    // The target look comes before the selected look, so a selected folder under a drag shows as a
    // target.
    if (folder && view_.interaction_->FolderDrawnAsTarget(node, zone)) {
      const QRect area = row.adjusted(2, 1, -3, -2);
      painter->fillRect(area, palette.color(QPalette::Highlight));
      painter->setPen(palette.color(QPalette::HighlightedText));
      painter->drawText(area.adjusted(iconSize + 2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, caption);
    } else if (!(node->Selected() && view_.editor_ && manager.editedNode == node)) {
      // A node being edited does not get here, or its caption would show around the editor. The
      // box is the caption's width plus 3 pixels on each side: 80 pixels of text make a box of 86,
      // with the text drawn 3 in.
      QRect box(content.left() + 2, content.top(), metrics.horizontalAdvance(caption) + 6, content.height());
      if (node->Selected()) {
        const QRect filled = box.adjusted(-2, 0, 0, 0);
        const bool focused = view_.hasFocus();
        painter->fillRect(filled, palette.color(focused ? QPalette::Highlight : QPalette::Button));
        textColor = palette.color(focused ? QPalette::HighlightedText : QPalette::ButtonText);
      }
      painter->setPen(textColor);
      painter->drawText(box.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
    }
    if (node == manager.dropMarkNode && manager.dropTargetNode) {
      const TMarkRect mark = DropMarkRect(0, row.top(),
                                          row.bottom() + 1, manager.dropTargetNode->Level(),
                                          view_.interaction_->DropMarkAtBottom(mouseZone));
      painter->fillRect(QRect(mark.left, mark.top, mark.width, mark.height), palette.color(QPalette::Text));
    }
    painter->restore();
  }

 private:
  TSearchesTreeView& view_;
};

// The order matters: the model must be set before column 1 can be hidden, because the header has
// no columns until then, and it must exist before SyncFromTree asks it for indexes.
TSearchesTreeView::TSearchesTreeView(TTreeManager& manager, const QString& name, QWidget* parent)
    : QTreeView(parent), manager_(manager) {
  setObjectName(name);
  Views()[name] = this;
  model_ = std::make_unique<TSearchTreeModel>(manager.Tree());
  setModel(model_.get());
  setHeaderHidden(true);
  setColumnHidden(1, true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(false);
  setMouseTracking(true);
  delegate_ = new Delegate(*this);
  setItemDelegate(delegate_);
  MeasureTreeWithFont(manager.Tree(), font());
  // TTreeViewPort is a private base, so the conversion has to be made here, inside the class;
  // make_unique could not make it.
  interaction_ = std::make_unique<TTreeInteraction>(manager, static_cast<TTreeViewPort&>(*this), NowMs);
  manager.Tree().onSelectionChanged = [this] { SyncFromTree(); };
  wake_.setSingleShot(true);
  // Poll does what has fallen due; while another deadline remains the timer is started again, as
  // it fires once per start. A negative deadline means that none is pending.
  connect(&wake_, &QTimer::timeout, this, [this] {
    interaction_->Poll();
    const int64_t next = interaction_->NextDeadline();
    if (next >= 0) WakeAt(next);
    SyncFromTree();
  });
  // Rows added, moved or removed: the view's expansion follows the tree.
  connect(model_.get(), &QAbstractItemModel::modelReset, this, [this] { SyncFromTree(); });
  connect(model_.get(), &QAbstractItemModel::rowsInserted, this, [this] { SyncFromTree(); });
  SyncFromTree();
}

TSearchesTreeView::~TSearchesTreeView() {
  // A later view may have taken over the name; its entry must stay.
  if (Views()[objectName()] == this) Views().erase(objectName());
  if (other_) other_->other_ = nullptr;
  manager_.Tree().onSelectionChanged = nullptr;
  // The interaction was given this view as its port and goes while the view is still whole. The
  // model is detached before its member is destroyed, so the base class keeps no pointer to it.
  interaction_.reset();
  setModel(nullptr);
}

void TSearchesTreeView::SetOtherTree(TSearchesTreeView* other) {
  other_ = other;
  interaction_->otherTree = other ? other->interaction_.get() : nullptr;
  interaction_->mouseOverOtherTree = [this] {
    return other_ && other_->isVisible() &&
           other_->viewport()->rect().contains(other_->viewport()->mapFromGlobal(QCursor::pos()));
  };
}

// Copies one way, from the headless tree to the view. The guard stops a nested call, which the
// changes made here could set off, from running over a half-finished copy.
void TSearchesTreeView::SyncFromTree() {
  if (syncing_) return;
  syncing_ = true;
  TSearchTree& tree = manager_.Tree();
  for (TTreeNode* node : tree.Nodes()) {
    if (!node->Children().empty()) setExpanded(model_->IndexOf(node), node->Expanded());
  }
  QItemSelection selection;
  for (TTreeNode* node : tree.Selection()) {
    const QModelIndex index = model_->IndexOf(node);
    selection.select(index, index);
  }
  // ClearAndSelect drops rows that the tree no longer selects; the focus is then moved with
  // NoUpdate, so that it leaves this selection alone.
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  if (tree.Focused()) selectionModel()->setCurrentIndex(model_->IndexOf(tree.Focused()), QItemSelectionModel::NoUpdate);
  viewport()->update();
  syncing_ = false;
}

QRect TSearchesTreeView::NodeRect(const TTreeNode* node) const { return visualRect(model_->IndexOf(node)); }

TTreeNode* TSearchesTreeView::NodeAt(int x, int y, int& zone) const {
  zone = 0;
  const QModelIndex index = indexAt(QPoint(x, y));
  TTreeNode* node = model_->NodeOf(index);
  if (!node) return nullptr;
  const QRect row = visualRect(index);
  zone = TTreeManager::DropZone(y, row.top(), row.bottom() + 1);
  return node;
}

// While a drag runs its button is held.
bool TSearchesTreeView::LeftButtonHeld() const {
  // leftHeld_ is true just while mousePressEvent selects a node, so that whatever the selection
  // change sets off takes the button from the event.
  return leftHeld_ || manager_.dragging || (QApplication::mouseButtons() & Qt::LeftButton);
}

bool TSearchesTreeView::ShiftHeld() const { return QApplication::keyboardModifiers() & Qt::ShiftModifier; }

bool TSearchesTreeView::MouseInsideTree() const {
  return viewport()->rect().contains(viewport()->mapFromGlobal(QCursor::pos()));
}

void TSearchesTreeView::Repaint() { viewport()->update(); }

// One single-shot timer serves all waits, and starting it drops the wait before. So the
// interaction's next deadline is used when it has one, and the argument otherwise. A deadline
// already past waits 0 ms: due at 5000 with the clock at 5200 gives -200, raised to 0.
void TSearchesTreeView::WakeAt(int64_t deadlineMs) {
  const int64_t next = interaction_ ? interaction_->NextDeadline() : deadlineMs;
  const int64_t wait = std::max<int64_t>(0, (next >= 0 ? next : deadlineMs) - NowMs());
  wake_.start(static_cast<int>(wait));
}

// The sync comes before scrollTo, so that the view has the tree's expansion when it works out
// where the row is. With null the selection is just cleared and nothing scrolls.
void TSearchesTreeView::SelectNode(TTreeNode* node) {
  TSearchTree& tree = manager_.Tree();
  tree.ClearSelection();
  if (node) {
    tree.MakeVisible(node);
    tree.SetFocused(node);
    tree.Select(node, true);
  }
  SyncFromTree();
  if (node) scrollTo(model_->IndexOf(node));
}

// The base class is not called, so selecting and opening go through the headless tree and are then
// copied into the view. The interaction hears of the press first, also when it hits no node.
void TSearchesTreeView::mousePressEvent(QMouseEvent* event) {
  const bool left = event->button() == Qt::LeftButton;
  interaction_->OnTreeMouseDown(left, event->button() == Qt::RightButton);
  pressPoint_ = event->position().toPoint();
  const QModelIndex index = indexAt(pressPoint_);
  TTreeNode* node = model_->NodeOf(index);
  if (!node) return;
  // A click left of the caption on a node with children opens or closes it.
  if (pressPoint_.x() < visualRect(index).left() && node->ChildCount() > 0) {
    manager_.Tree().SetExpanded(node, !node->Expanded());
    SyncFromTree();
    return;
  }
  leftHeld_ = left;
  if (manager_.Tree().Focused() != node || !node->Selected()) SelectNode(node);
  leftHeld_ = false;
  setFocus(Qt::MouseFocusReason);
}

void TSearchesTreeView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  interaction_->OnTreeMouseUp(event->button() == Qt::LeftButton, event->button() == Qt::RightButton, point.x(),
                              point.y());
  SyncFromTree();
}

void TSearchesTreeView::mouseMoveEvent(QMouseEvent* event) {
  // Distance is counted as across plus down: with a start distance of 10, a move of 6 and 5 counts
  // 11 and starts the drag.
  if ((event->buttons() & Qt::LeftButton) && manager_.GetSingleSelection() &&
      (event->position().toPoint() - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
    startDrag(Qt::MoveAction | Qt::CopyAction);
    return;
  }
  viewport()->update();
}

void TSearchesTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The press runs first and selects the node, or toggles it when it hits left of the caption. The
  // test below excludes that area, or the second toggle would undo the first.
  mousePressEvent(event);
  // A double click on a caption opens or closes its folder.
  const QPoint point = event->position().toPoint();
  const QModelIndex index = indexAt(point);
  TTreeNode* node = model_->NodeOf(index);
  if (node && node->ChildCount() > 0 && point.x() >= visualRect(index).left()) {
    manager_.Tree().SetExpanded(node, !node->Expanded());
    SyncFromTree();
  }
}

// The interaction gets the key first; what it leaves is handled here as moves through the visible
// nodes. target is the place to go to, with -2 for no move, and place is -1 when the focused node
// is not among the visible ones.
void TSearchesTreeView::keyPressEvent(QKeyEvent* event) {
  if (editor_) return;
  const TKeyPress press = PressOf(*event);
  if (interaction_->OnKeyDown(press)) return;
  TSearchTree& tree = manager_.Tree();
  const std::vector<TTreeNode*> visible = tree.VisibleNodes();
  if (visible.empty()) return;
  TTreeNode* focused = tree.Focused();
  const auto at = std::find(visible.begin(), visible.end(), focused);
  const int place = at == visible.end() ? -1 : static_cast<int>(at - visible.begin());
  const int last = static_cast<int>(visible.size()) - 1;
  // Rows per page, at least 1; the inner max avoids a division by zero. A viewport 400 high with
  // rows of 18 gives 22, so Page Down from place 10 in a list ending at 25 stops at 25.
  const int page = std::max(1, viewport()->height() / std::max(1, sizeHintForRow(0)));
  int target = -2;
  switch (event->key()) {
    case Qt::Key_Up:
      target = place < 0 ? 0 : std::max(0, place - 1);
      break;
    case Qt::Key_Down:
      target = place < 0 ? 0 : std::min(last, place + 1);
      break;
    case Qt::Key_PageUp:
      target = std::max(0, place - page);
      break;
    case Qt::Key_PageDown:
      target = std::min(last, std::max(0, place) + page);
      break;
    case Qt::Key_Home:
      target = 0;
      break;
    case Qt::Key_End:
      target = last;
      break;
    case Qt::Key_Right:
      if (focused && focused->ChildCount() > 0) tree.Expand(focused);
      break;
    case Qt::Key_Left:
      if (focused && focused->Expanded()) {
        tree.Collapse(focused);
      } else if (focused && focused->Parent()) {
        target = static_cast<int>(std::find(visible.begin(), visible.end(), focused->Parent()) - visible.begin());
      }
      break;
    case Qt::Key_F2:
      interaction_->StartRename();
      break;
    default:
      break;
  }
  if (target >= 0 && visible[static_cast<size_t>(target)] != focused) SelectNode(visible[static_cast<size_t>(target)]);
  SyncFromTree();
}

void TSearchesTreeView::keyReleaseEvent(QKeyEvent* event) {
  // A key held down sends repeated releases as well; these are dropped, so the interaction hears
  // of the real one.
  if (event->isAutoRepeat()) return;
  interaction_->OnKeyUp(PressOf(*event));
  SyncFromTree();
}

void TSearchesTreeView::IncrementalSearch(char letter) {
  const int64_t now = NowMs();
  if (now - lastLetter_ > kIncrementalResetMs) typed_.clear();
  lastLetter_ = now;
  typed_ += QChar(letter);
  const QString& typed = typed_;
  std::vector<TTreeNode*> order;
  WalkNodes(manager_.Tree().TopNodes(), order);
  if (order.empty()) return;
  TTreeNode* focused = manager_.Tree().Focused();
  auto start = std::find(order.begin(), order.end(), focused);
  size_t first = start == order.end() ? 0 : static_cast<size_t>(start - order.begin());
  if (typed.size() == 1) ++first;  // a new search starts after the focused node
  // Goes once round the nodes, the remainder wrapping from the last to the first. With Music
  // focused and Movies after it, M starts one past the focus and finds Movies; O within a second
  // makes MO, starts at the focus and stays on Movies.
  for (size_t i = 0; i < order.size(); ++i) {
    TTreeNode* node = order[(first + i) % order.size()];
    if (QString::fromStdString(node->Caption()).startsWith(typed, Qt::CaseInsensitive)) {
      if (node != focused) SelectNode(node);
      return;
    }
  }
}

void TSearchesTreeView::contextMenuEvent(QContextMenuEvent* event) {
  // The scroll area hands on the viewport's event in its co-ordinates.
  if (!interaction_->OnTreeContextPopup(event->pos().x(), event->pos().y())) event->ignore();
}

void TSearchesTreeView::ShowContextMenu(int x, int y) {
  if (contextMenu_) contextMenu_->exec(viewport()->mapToGlobal(QPoint(x, y)));
}

// The interaction may refuse the edit, and then no editor appears. The editor is a child of the
// viewport, since NodeRect is in viewport co-ordinates.
void TSearchesTreeView::OpenEditor(TTreeNode* node) {
  if (!interaction_->OnEditing()) return;
  CloseEditor();
  editor_ = new QLineEdit(viewport());
  editor_->setText(QString::fromStdString(node->Caption()));
  QRect rect = NodeRect(node);
  rect.setLeft(rect.left() + 16);
  editor_->setGeometry(rect);
  editor_->selectAll();
  connect(editor_, &QLineEdit::editingFinished, this, [this] { FinishEdit(); });
  editor_->show();
  editor_->setFocus();
}

// editor_ is cleared before hide(), because hiding takes the focus and can raise editingFinished
// again; that nested call then returns at once and the text is handed over one time. deleteLater
// is needed as this can run inside the editor's own signal.
void TSearchesTreeView::FinishEdit() {
  if (!editor_) return;
  const std::string text = editor_->text().toStdString();
  QLineEdit* editor = editor_;
  editor_ = nullptr;
  editor->hide();
  editor->deleteLater();
  interaction_->OnEdited(text);
  setFocus();
  viewport()->update();
}

void TSearchesTreeView::CloseEditor() {
  if (!editor_) return;
  editor_->hide();
  editor_->deleteLater();
  editor_ = nullptr;
}

// exec runs its own event loop until the drag ends, and the timer goes on polling the interaction
// meanwhile, so the start is reported and the timer set before it.
void TSearchesTreeView::startDrag(Qt::DropActions) {
  TTreeNode* node = manager_.GetSingleSelection();
  if (!node) return;
  interaction_->OnTreeStartDrag();
  WakeAt(interaction_->NextDeadline());
  auto* mime = new QMimeData;
  QByteArray data;
  QDataStream out(&data, QIODevice::WriteOnly);
  // The node travels as its position in Nodes(), not as a pointer, behind the process id and the
  // tree's name; SourceOf must read the three in this same order and with these types.
  out << static_cast<qint64>(QApplication::applicationPid()) << objectName()
      << static_cast<qint64>(std::find(manager_.Tree().Nodes().begin(), manager_.Tree().Nodes().end(), node) -
                             manager_.Tree().Nodes().begin());
  mime->setData(kSearchesNodeMime, data);
  auto* drag = new QDrag(this);
  drag->setMimeData(mime);
  drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
  QObject* target = drag->target();
  bool targetIsTree = false;
  // The drop may be taken by a widget inside the tree view, such as its viewport, so the parents
  // are searched as well.
  for (QObject* up = target; up; up = up->parent()) {
    if (dynamic_cast<TSearchesTreeView*>(up)) targetIsTree = true;
  }
  interaction_->OnTreeEndDrag(targetIsTree);
  SyncFromTree();
}

// Returns null unless the data name this process, a registered view and the node that is still its
// single selection. The position is checked against the list before it is used: with 5 nodes, 0 to
// 4 pass.
TTreeManager* TSearchesTreeView::SourceOf(const QMimeData* mime) const {
  if (!mime || !mime->hasFormat(kSearchesNodeMime)) return nullptr;
  QDataStream in(mime->data(kSearchesNodeMime));
  qint64 pid = 0, nodeIndex = -1;
  QString name;
  in >> pid >> name >> nodeIndex;
  if (in.status() != QDataStream::Ok || pid != QApplication::applicationPid()) return nullptr;
  const auto found = Views().find(name);
  if (found == Views().end()) return nullptr;
  TTreeManager& source = found->second->manager_;
  const auto& nodes = source.Tree().Nodes();
  if (nodeIndex < 0 || nodeIndex >= static_cast<qint64>(nodes.size()) ||
      nodes[static_cast<size_t>(nodeIndex)] != source.GetSingleSelection()) {
    return nullptr;
  }
  return &source;
}

void TSearchesTreeView::dragEnterEvent(QDragEnterEvent* event) {
  if (SourceOf(event->mimeData())) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TSearchesTreeView::dragMoveEvent(QDragMoveEvent* event) {
  const QPoint point = event->position().toPoint();
  if (interaction_->OnDragOver(SourceOf(event->mimeData()), point.x(), point.y())) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

// Without this the delegate would go on drawing the mark after the drag has left.
void TSearchesTreeView::dragLeaveEvent(QDragLeaveEvent*) {
  manager_.dropMarkNode = nullptr;
  manager_.dropTargetNode = nullptr;
  viewport()->update();
}

// OnDragOver is asked again at the drop point, so a drop goes ahead just where a move to that
// point would be accepted.
void TSearchesTreeView::dropEvent(QDropEvent* event) {
  const QPoint point = event->position().toPoint();
  TTreeManager* source = SourceOf(event->mimeData());
  if (!source || !interaction_->OnDragOver(source, point.x(), point.y())) {
    event->ignore();
    return;
  }
  interaction_->OnDragDrop(source, point.x(), point.y());
  event->acceptProposedAction();
  SyncFromTree();
}

}  // namespace ondo
