/*
 * Feeds Qt's mouse, key, wheel, focus and scroll bar events into a TListPaneState and paints the
 * rows that state describes. The state answers through the view hooks set in the constructor, so a
 * change it makes comes back here as an update, a repaint, a bar sync or a menu. Scrolling runs in
 * a loop: a bar's handler moves the state, then SyncScrollBars writes the state's own position
 * back while syncingBars_ mutes the handlers. A paint sizes the buffers, brings display_ up to
 * date in PaintDisplay and ComposeRows, then copies display_ to the viewport. If that work is cut
 * short, the old picture is shown and another paint is queued.
 */
#include "panes/list/listpane.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include "panes/header/customizepanel.h"
#include "panes/list/dragdata.h"
#include "panes/header/headerstrip.h"
#include "panes/mainformlink.h"
#include "panes/list/serverrows.h"
#include "panes/list/unreadmail.h"
#include "store/database.h"
#include "store/itemresults.h"
#include "store/dbaccesslock.h"
#include "store/tabs/tabtable.h"

namespace ondo {
namespace {

// When this returns false listKey is left unset, so keyPressEvent reads its key only after a true
// result.
bool ListKeyOf(int key, TListKey& listKey) {
  switch (key) {
    case Qt::Key_Home: listKey = TListKey::kHome; return true;
    case Qt::Key_End: listKey = TListKey::kEnd; return true;
    case Qt::Key_PageUp: listKey = TListKey::kPageUp; return true;
    case Qt::Key_PageDown: listKey = TListKey::kPageDown; return true;
    case Qt::Key_Up: listKey = TListKey::kUp; return true;
    case Qt::Key_Down: listKey = TListKey::kDown; return true;
    default: return false;
  }
}

// At least 1 x 1, because a pixmap with a zero side is null and cannot be painted on: 0 x 40
// becomes 1 x 40.
QPixmap WhitePixmap(const QSize& size) {
  QPixmap pixmap(size.expandedTo(QSize(1, 1)));
  pixmap.fill(Qt::white);
  return pixmap;
}

}  // namespace

TListPane::TListPane(int32_t window, QWidget* parent) : QAbstractScrollArea(parent), state_(window) {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Without tracking, moves arrive only while a button is held, and MouseMove could not end a hint
  // when the pointer leaves its cell.
  viewport()->setMouseTracking(true);
  viewport()->setAutoFillBackground(false);
  // Qt does not erase the viewport before a paint, so paintEvent has to cover the whole exposed
  // area; display_ is kept at the viewport's size for that.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  QPalette palette = viewport()->palette();
  palette.setColor(QPalette::Window, Qt::white);
  viewport()->setPalette(palette);

  TListPaneViewHooks hooks;
  // update() queues a paint and merges repeated requests, while repaint() below paints before it
  // returns.
  hooks.invalidate = [this] { viewport()->update(); };
  hooks.repaintNow = [this] { viewport()->repaint(); };
  hooks.scrollBarsChanged = [this] { SyncScrollBars(); };
  // The tab's header strip moves with the rows.
  hooks.scrolledX = [this](int32_t) {
    viewport()->update();
    if (const TabInfoPtr tab = state_.CurrentTab()) {
      // The panel takes the offset with the opposite sign: a list scrolled 40 pixels to the right
      // gives the panel -40.
      if (TCustomizePanel* panel = TabCustomizePanel(*tab)) panel->SetScrollX(-state_.ScrollX());
    }
  };
  hooks.popupMenu = [this](int32_t x, int32_t y) { PopupMenu(x, y); };
  state_.SetViewHooks(std::move(hooks));
  state_.Create(DpiRowHeight(), viewport()->width(), viewport()->height());
  ResizeBuffers();

  // The state rounds a vertical position down to a whole row, so the bar is written back
  // afterwards: with 18-pixel rows, away from the end, a bar value of 25 becomes 18.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (syncingBars_) return;
    state_.ScrollBy(0, value - state_.ScrollY());
    SyncScrollBars();
  });
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (syncingBars_) return;
    state_.SetScrollX(value);
    SyncScrollBars();
  });
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int) { VerticalBarAction(); });
  connect(verticalScrollBar(), &QScrollBar::sliderPressed, this, [this] {
    state_.SetTracking(true);
    VerticalBarAction();
  });
  connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [this] {
    state_.SetTracking(false);
    if (state_.IsServerSearchTab()) SetServerUserIsScrolling(false);
  });
  connect(horizontalScrollBar(), &QScrollBar::sliderPressed, this, [this] { state_.SetTracking(true); });
  connect(horizontalScrollBar(), &QScrollBar::sliderReleased, this, [this] { state_.SetTracking(false); });
}

TListPane::~TListPane() = default;

int32_t TListPane::DpiRowHeight() const { return TListPaneState::RowHeightForDpi(logicalDpiY()); }

QFont TListPane::RowFont() const {
  QFont font = parentWidget() ? parentWidget()->font() : this->font();
  font.setFamily(QStringLiteral("Tahoma"));
  font.setPointSize(8);
  return font;
}

void TListPane::VerticalBarAction() {
  if (!state_.IsServerSearchTab()) return;
  SetServerUserIsScrolling(true);
  // A click on the bar's arrows or track ends with its action.
  if (!verticalScrollBar()->isSliderDown()) {
    // The flag is cleared on the next turn of the event loop, after the action's own scrolling is
    // done. With the pane as context, the call is dropped if the pane is destroyed first. A held
    // slider skips this and clears the flag in sliderReleased.
    QTimer::singleShot(0, this, [] { SetServerUserIsScrolling(false); });
  }
}

// setRange and setValue can emit valueChanged, which would scroll the state again; syncingBars_
// makes both handlers return at once. The range goes before the value because a scroll bar clips
// its value to the range it has at that moment.
void TListPane::SyncScrollBars() {
  syncingBars_ = true;
  QScrollBar* vertical = verticalScrollBar();
  vertical->setRange(0, state_.VerticalBarMax());
  vertical->setPageStep(std::max(1, state_.ClientHeight()));
  vertical->setSingleStep(state_.RowHeight());
  vertical->setValue(state_.ScrollY());
  QScrollBar* horizontal = horizontalScrollBar();
  horizontal->setRange(0, state_.HorizontalBarMax());
  horizontal->setPageStep(std::max(1, state_.ClientWidth()));
  horizontal->setSingleStep(20);
  horizontal->setValue(state_.ScrollX());
  syncingBars_ = false;
}

void TListPane::scrollContentsBy(int, int) {
  // The state scrolls the picture: see the bars' value handlers.
}

void TListPane::ResizeBuffers() {
  const QSize size = viewport()->size().expandedTo(QSize(1, 1));
  // An unchanged size returns here, so each paint can call this at no cost.
  if (display_.size() == size) return;
  repaintAll_ = true;
  for (QPixmap* buffer : {&compose_, &display_}) {
    QPixmap fresh = WhitePixmap(size);
    if (!buffer->isNull()) {
      QPainter painter(&fresh);
      // The old picture is kept in the top left corner, so a paint cut short right after a resize
      // still has something to show; newly gained area is white.
      painter.drawPixmap(0, 0, *buffer);
    }
    *buffer = fresh;
  }
}

void TListPane::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  state_.Resize(viewport()->width(), viewport()->height());
  TMainFormLink* link = MainFormLink(state_.Window());
  // By now the state has its new size, but a closing window gets no new buffers and no bar sync.
  if (link && link->IsClosing()) return;
  ResizeBuffers();
  SyncScrollBars();
}

// --- painting ---

bool TListPane::ComposeRows(bool repaintAll) {
  TMainFormLink* link = MainFormLink(state_.Window());
  const bool serverTab = state_.IsServerSearchTab();
  const int32_t db = state_.CurrentDatabaseId();
  const int32_t rowHeight = state_.RowHeight();
  const int32_t width = std::max(1, viewport()->width());
  const int32_t height = viewport()->height();
  const QFont font = RowFont();
  QPainter compose(&compose_);
  QPixmap row(width, rowHeight);
  // The first row starts above the viewport when the scroll position is not a whole row, as it can
  // be at the end of the list: position 100 with 18-pixel rows gives -10.
  int32_t y = -(state_.ScrollY() % rowHeight);
  for (int32_t slot = 0; slot < state_.SlotCount() && y < height; ++slot, y += rowHeight) {
    const int32_t item = state_.SlotItem(slot);
    // A waiting key or an undelivered server row ends the pass before display_ is touched. With
    // repaintAll neither test is made, so the pass runs to the end.
    if (!repaintAll && ((link && link->KeyDownPending()) || (serverTab && item >= 0 && !IsServerItemLoaded(db, item)))) {
      return false;
    }
    row.fill(Qt::white);
    // A slot without an item stays a white row, which also wipes what an earlier picture had
    // there.
    if (item >= 0 && link) {
      QPainter painter(&row);
      painter.setFont(font);
      TRowPaintRequest request;
      request.window = state_.Window();
      request.tabId = state_.CurrentTabId();
      // The row is the position in the list and the item is the result shown there; sorting
      // changes which item a row holds.
      request.row = state_.TopRow() + slot;
      request.item = item;
      request.databaseId = db;
      request.selected = state_.IsItemSelected(item);
      request.bold = IsUnreadOutlookMail(state_.Window(), item, db);
      request.paneFocused = hasFocus();
      request.scrollX = state_.ScrollX();
      request.lineHeight = state_.LineHeight();
      request.width = width;
      request.height = rowHeight;
      request.layout = &state_.RowLayout();
      link->PaintResultRow(painter, request);
    }
    compose.drawPixmap(0, y, row);
  }
  if (y < height) compose.fillRect(0, y, width, height - y, Qt::white);
  // The painter has to let go of compose_ before compose_ serves as the source of the copy.
  compose.end();
  QPainter(&display_).drawPixmap(0, 0, compose_);
  return true;
}

// Brings the display buffer up to date; false when the paint was cut short.
bool TListPane::PaintDisplay() {
  // Taken before the database is asked whether it is ready and held until the rows are composed.
  TDBAccessGuard guard;
  TMainFormLink* link = MainFormLink(state_.Window());
  const TabInfoPtr tab = state_.CurrentTab();
  TDatabase* database = tab ? TabDatabase(*tab) : nullptr;
  // With rows present but a database not ready, or no top row yet, the last picture stays and the
  // paint counts as complete, so no retry is queued. An empty list is cleared and handed to
  // PaintEmpty.
  if ((database && !database->IsReady()) || state_.TopRow() == -1 || state_.TotalRows() == 0) {
    if (state_.TotalRows() == 0) {
      display_.fill(Qt::white);
      if (link) {
        QPainter painter(&display_);
        const QFont font = parentWidget() ? parentWidget()->font() : this->font();
        painter.setFont(font);
        link->PaintEmpty(painter, display_.rect(), font);
      }
    }
    return true;
  }
  if (state_.IsServerSearchTab()) {
    // A quick test of the two ends before any row is drawn; it holds for full repaints too. With
    // 20 visible rows but 5 results the last slot is 4.
    const int32_t last = std::min(state_.VisibleRows(), state_.TotalRows()) - 1;
    const int32_t db = state_.CurrentDatabaseId();
    if (!IsServerItemLoaded(db, state_.SlotItem(0)) || !IsServerItemLoaded(db, state_.SlotItem(last))) return false;
  }
  return ComposeRows(repaintAll_);
}

bool TListPane::ComposeAll() {
  ResizeBuffers();
  const bool complete = PaintDisplay();
  repaintAll_ = false;
  return complete;
}

void TListPane::paintEvent(QPaintEvent* event) {
  ResizeBuffers();
  const bool complete = PaintDisplay();
  QPainter painter(viewport());
  painter.drawPixmap(event->rect(), display_, event->rect());
  // The flag serves one paint, even one cut short, so the retry gives way to waiting keys again.
  repaintAll_ = false;
  // The retry goes through the event loop, which lets the waiting key or row delivery be handled
  // first.
  if (!complete) QTimer::singleShot(0, viewport(), qOverload<>(&QWidget::update));
}

// --- mouse ---

void TListPane::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  const uint8_t modifiers = ModifierBits(event->modifiers());
  if (event->button() == Qt::LeftButton) {
    state_.LeftButtonDown(p.x(), p.y(), modifiers);
  } else if (event->button() == Qt::RightButton) {
    state_.RightButtonDown(p.x(), p.y(), modifiers);
  }
  setFocus(Qt::MouseFocusReason);
}

void TListPane::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    state_.LeftButtonUp(p.x(), p.y());
  } else if (event->button() == Qt::RightButton) {
    state_.RightButtonUp(p.x(), p.y());
  }
}

void TListPane::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  const bool held = (event->buttons() & (Qt::LeftButton | Qt::RightButton)) != 0;
  const uint32_t result = state_.MouseMove(p.x(), p.y(), held);
  // One move can both end a hint and start a drag, so the two bits are tested separately.
  if (result & TListPaneState::kMoveHintEnded) QToolTip::hideText();
  if (result & TListPaneState::kMoveStartDrag) StartDrag(state_, *this);
}

void TListPane::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) state_.DoubleClick();
}

void TListPane::PopupMenu(int32_t x, int32_t y) {
  const QPoint global = viewport()->mapToGlobal(QPoint(x, y));
  if (itemMenu_) {
    itemMenu_->popup(global);
  } else if (contextMenu_) {
    contextMenu_->popup(global);
  }
}

// --- keys, wheel, focus ---

void TListPane::keyPressEvent(QKeyEvent* event) {
  // Raised for any key on a server search tab and lowered again in keyReleaseEvent.
  if (state_.IsServerSearchTab()) SetServerUserIsScrolling(true);
  TListKey key;
  if (ListKeyOf(event->key(), key)) {
    state_.KeyDown(key, ModifierBits(event->modifiers()));
  } else if (TMainFormLink* link = MainFormLink(state_.Window())) {
    link->ListPaneKeyDown(event->key(), ModifierBits(event->modifiers()));
  }
  // Accepted even when nobody used the key, so it does not travel on to the parent widget.
  event->accept();
}

void TListPane::keyReleaseEvent(QKeyEvent* event) {
  if (state_.IsServerSearchTab()) SetServerUserIsScrolling(false);
  QAbstractScrollArea::keyReleaseEvent(event);
}

void TListPane::wheelEvent(QWheelEvent* event) {
  if (state_.Wheel(event->angleDelta().y(), QApplication::wheelScrollLines(), hasFocus())) {
    SyncScrollBars();
    event->accept();
  } else {
    // The state refuses the wheel when the pane lacks the focus; ignoring the event passes it on
    // to the parent.
    event->ignore();
  }
}

void TListPane::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  if (TMainFormLink* link = MainFormLink(state_.Window())) link->ListPaneEnter();
  // Rows are painted with the pane's focus state, so a focus change redraws them without being cut
  // short.
  repaintAll_ = true;
  viewport()->update();
}

void TListPane::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  if (TMainFormLink* link = MainFormLink(state_.Window())) link->ListPaneExit();
  repaintAll_ = true;
  viewport()->update();
}

// --- hints ---

void TListPane::ShowHint(const QPoint& position, const QPoint& globalPosition) {
  int32_t width = 0;
  const int32_t column = state_.ColumnAt(position.x(), position.y(), width);
  int32_t row = -1, item = -1;
  TMainFormLink* link = MainFormLink(state_.Window());
  if (column < 0 || !link || !state_.RowFromPoint(position.x(), position.y(), row, item)) {
    QToolTip::hideText();
    return;
  }
  const std::string text = link->GetItemColumnText(state_.CurrentTabId(), column, item);
  // Measured in the font the rows are drawn in; otherwise HintText would misjudge whether the text
  // fits its column.
  const int textWidth = QFontMetrics(RowFont()).horizontalAdvance(QString::fromStdString(text));
  const std::string hint = TListPaneState::HintText(text, textWidth, width);
  if (hint.empty()) {
    QToolTip::hideText();
    return;
  }
  QToolTip::showText(globalPosition, QString::fromStdString(hint), viewport());
  // The state remembers the hint's cell, so a later MouseMove over another item or column reports
  // that the hint has ended.
  state_.SetHint(TItemRef{item, state_.CurrentDatabaseId()}, column);
}

// Qt delivers tool tip requests for the list area to the viewport, with a position already in
// viewport coordinates.
bool TListPane::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    ShowHint(help->pos(), help->globalPos());
    return true;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

int32_t TListPane::ColumnTextWidth(int32_t column) {
  int32_t widest = 10;
  TMainFormLink* link = MainFormLink(state_.Window());
  if (!link) return widest;
  const QFontMetrics metrics(RowFont());
  const int32_t tabId = state_.CurrentTabId();
  link->WithSearchResults([&](IItemList* results) {
    // Web rows come from the state's own count and need no list; for other tabs a null list counts
    // as no rows. Each row's text is fetched and measured, so the cost grows with the result
    // count.
    const int32_t count = state_.IsWebTab() ? state_.TotalRows() : (results ? results->Count() : 0);
    for (int32_t row = 0; row < count; ++row) {
      const std::string text = link->GetItemColumnText(tabId, column, state_.ItemAtRow(row, results));
      widest = std::max(widest, static_cast<int32_t>(metrics.horizontalAdvance(QString::fromStdString(text))));
    }
  });
  return widest;
}

// --- copying out ---

void TListPane::CopyOut(int32_t mode) { ondo::CopyOut(state_, mode, *this); }

void TListPane::PutOnClipboard(const std::vector<std::string>& files, const std::string& text) {
  QApplication::clipboard()->setMimeData(ClipboardData(files, text));
}

void TListPane::StartDragOut(const std::vector<std::string>& files, const std::string& text) {
  // The drag object belongs to Qt once exec has run and takes over the mime data, so neither is
  // deleted here.
  auto* drag = new QDrag(this);
  drag->setMimeData(new TDragData(files, text));
  // Files may be copied, moved or linked by the drop target, with copy as the default; text alone
  // can only be copied.
  const Qt::DropActions actions =
      files.empty() ? Qt::DropActions(Qt::CopyAction) : (Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
  drag->exec(actions, Qt::CopyAction);
}

}  // namespace ondo
