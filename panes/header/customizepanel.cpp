/*
 * Turns mouse events on the child controls into edits of a TPanelLayout and places the controls
 * where the layout says. AddControl tags a child with its layout id and makes the panel its event
 * filter; eventFilter reads the id back and hands the event to Press, Move, Release or
 * DoubleClick. A running gesture is remembered in resizeTarget_ or dragTarget_, which are -1 when
 * idle. Layout coordinates are unscrolled, so scrollX_ is added when placing controls and taken
 * off when reading the mouse.
 */
#include "panes/header/customizepanel.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>

namespace ondo {
namespace {

// A border seen this recently still counts while the left button is held
// (a fast move can leave the narrow band between two events).
constexpr qint64 kBorderMemoryMs = 100;

}  // namespace

TDragPanel::TDragPanel(QWidget* parent) : QLabel(parent) {
  // The picture lies under the cursor during a drag, so it must let mouse events through.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
}

TCustomizePanel::TCustomizePanel(QWidget* parent) : QWidget(parent), dragPanel_(new TDragPanel(this)) {}

// The control's size at this moment becomes its sub-panel's size, so it must be set before the
// call. Mouse tracking delivers moves with no button held, which the split cursor needs.
int32_t TCustomizePanel::AddControl(QWidget* control, bool canMove) {
  control->setParent(this);
  const int32_t id = layout_.AddPanel(control->width(), control->height(), canMove);
  control->setProperty("ondoPanelId", id);
  control->installEventFilter(this);
  control->setMouseTracking(true);
  controls_[id] = control;
  Relayout();
  control->show();
  return id;
}

QWidget* TCustomizePanel::Control(int32_t id) const {
  const auto at = controls_.find(id);
  return at == controls_.end() ? nullptr : at->second;
}

void TCustomizePanel::Relayout() {
  for (const auto& row : layout_.Rows()) {
    for (const TPanelEntry& entry : row) {
      if (QWidget* control = Control(entry.id)) {
        control->setGeometry(layout_.Left(entry.id) + scrollX_, layout_.Top(entry.id), entry.width, entry.height);
        control->show();
      }
    }
  }
  for (const TPanelEntry& entry : layout_.Hidden()) {
    if (QWidget* control = Control(entry.id)) control->hide();
  }
  setMinimumHeight(layout_.Height());
  // The panel grows to its widest row but does not get narrower here: 500 wide with a row of 420
  // stays 500.
  resize(std::max(width(), layout_.MaxRowWidth()), layout_.Height());
  dragPanel_->raise();
}

void TCustomizePanel::SetScrollX(int32_t scrollX) {
  scrollX_ = std::min(0, scrollX);
  Relayout();
}

void TCustomizePanel::paintEvent(QPaintEvent* event) {
  if (!paintBackground) {
    QWidget::paintEvent(event);
    return;
  }
  QPainter painter(this);
  paintBackground(painter);
}

bool TCustomizePanel::eventFilter(QObject* watched, QEvent* event) {
  auto* control = qobject_cast<QWidget*>(watched);
  const QVariant idValue = watched->property("ondoPanelId");
  if (!control || !idValue.isValid()) return QWidget::eventFilter(watched, event);
  const int32_t id = idValue.toInt();
  switch (event->type()) {
    case QEvent::MouseButtonPress: return Press(id, control, static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove: return Move(id, control, static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease: return Release(id, control, static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonDblClick: return DoubleClick(id, static_cast<QMouseEvent*>(event));
    default: return QWidget::eventFilter(watched, event);
  }
}

bool TCustomizePanel::DoubleClick(int32_t id, QMouseEvent* event) {
  if (!layout_.allowResize) return false;
  const QPoint p = event->position().toPoint();
  const int32_t target = layout_.ResizeTargetAt(id, p.x(), p.y());
  if (target < 0) return false;
  // Remembered so that the release ending the double click is consumed as well.
  autoSizeTarget_ = target;
  if (layout_.eventsOn && onAutoSize) onAutoSize(target);
  return true;
}

bool TCustomizePanel::Press(int32_t id, QWidget* control, QMouseEvent* event) {
  // Move measures the drag distance from this point, in screen coordinates, so the control's own
  // position does not matter.
  downPoint_ = event->globalPosition().toPoint();
  const QPoint p = event->position().toPoint();
  const int32_t target = event->button() == Qt::LeftButton ? layout_.ResizeTargetAt(id, p.x(), p.y()) : -1;
  if (!layout_.allowResize || target < 0) {
    dragTarget_ = -1;
    return false;
  }
  resizeTarget_ = target;
  grabbed_ = control;
  // With the mouse grabbed, moves and the release keep coming to this control after the cursor
  // leaves it. EndResizeCapture gives the grab back.
  control->grabMouse(Qt::SplitHCursor);
  return true;
}

void TCustomizePanel::EndResizeCapture() {
  if (grabbed_) grabbed_->releaseMouse();
  grabbed_ = nullptr;
}

bool TCustomizePanel::Move(int32_t id, QWidget* control, QMouseEvent* event) {
  const QPoint inPanel = control->mapTo(this, event->position().toPoint());
  if (resizeTarget_ >= 0) {
    if (layout_.eventsOn && onResizing) onResizing(resizeTarget_, false);
    // The width is the distance from the target's visible left edge to the mouse: with left 120,
    // scroll -50 and the mouse at 190, it is 190 - 70 = 120.
    layout_.SetPanelWidth(resizeTarget_, inPanel.x() - (layout_.Left(resizeTarget_) + scrollX_));
    Relayout();
    return true;
  }
  if (dragTarget_ >= 0) {
    const QPoint topLeft = inPanel - dragPanel_->grabOffset;
    dragPanel_->move(topLeft);
    dragPanel_->show();
    dragPanel_->raise();
    // TrackDrag gets unscrolled layout coordinates: x = 30 under a scroll of -50 is passed as 80.
    layout_.TrackDrag(dragTarget_, topLeft.x() - scrollX_, topLeft.y());
    Relayout();
    return true;
  }
  const QPoint p = event->position().toPoint();
  const bool leftHeld = (event->buttons() & Qt::LeftButton) != 0;
  const bool onBorder = layout_.ResizeTargetAt(id, p.x(), p.y()) >= 0;
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  // While resizing is allowed and the button is held, a border seen 80 ms ago still keeps a drag
  // from starting; at 100 ms it no longer does.
  const bool recentBorder = lastBorderTime_ >= 0 && now - lastBorderTime_ < kBorderMemoryMs && leftHeld;
  const bool borderMove = onBorder || recentBorder;
  if (layout_.allowResize && borderMove) {
    control->setCursor(Qt::SplitHCursor);
    if (onBorder) {
      lastBorderTime_ = now;
      lastBorderPoint_ = p;
    }
  } else if (leftHeld && layout_.allowMove && !onBorder) {
    const TPanelEntry* entry = layout_.FindPanel(id);
    const QPoint moved = event->globalPosition().toPoint() - downPoint_;
    if (entry && entry->canMove && TPanelLayout::DragStarts(moved.x(), moved.y())) {
      if (layout_.eventsOn && onDragStart) onDragStart(id);
      // Taking the movement off the current point gives back the press point: (106, 10) after a
      // move of (6, 0) was pressed at (100, 10).
      StartDrag(id, control, control->mapTo(this, event->position().toPoint()) - moved);
      return true;
    }
  } else {
    control->unsetCursor();
  }
  return false;
}

void TCustomizePanel::StartDrag(int32_t id, QWidget* control, const QPoint& pressInPanel) {
  dragTarget_ = id;
  dragPanel_->setPixmap(control->grab());
  dragPanel_->resize(control->size());
  // The press point's distance from the control's corner, which keeps the picture under the cursor
  // at the spot where it was taken.
  dragPanel_->grabOffset = pressInPanel - control->pos();
  dragPanel_->move(control->pos());
  dragPanel_->show();
  dragPanel_->raise();
}

bool TCustomizePanel::Release(int32_t id, QWidget* control, QMouseEvent* event) {
  if (resizeTarget_ >= 0) {
    const QPoint inPanel = control->mapTo(this, event->position().toPoint());
    layout_.SetPanelWidth(resizeTarget_, inPanel.x() - (layout_.Left(resizeTarget_) + scrollX_));
    EndResizeCapture();
    control->unsetCursor();
    // The target is copied and cleared before the callback, which therefore finds Resizing() false
    // and the final layout in place.
    const int32_t target = resizeTarget_;
    resizeTarget_ = -1;
    Relayout();
    if (layout_.eventsOn && onResizing) onResizing(target, true);
    return true;
  }
  if (dragTarget_ >= 0) {
    const int32_t dragged = dragTarget_;
    dragPanel_->hide();
    dragTarget_ = -1;
    Relayout();
    if (layout_.eventsOn && onDragEnd) onDragEnd(dragged);
    return true;
  }
  if (autoSizeTarget_ >= 0) {
    autoSizeTarget_ = -1;
    return true;
  }
  const QPoint p = event->position().toPoint();
  if (layout_.allowResize && layout_.ResizeTargetAt(id, p.x(), p.y()) >= 0) return true;
  return false;
}

}  // namespace ondo
