#pragma once
// TCustomizePanel: a panel whose children sit at absolute places given by a
// TPanelLayout (rows of sub-panels, panes/header/panellayout.h), which the user
// rearranges: a press on a child's border band and a move resize the
// sub-panel on the border's left (the split cursor shows, the mouse is
// grabbed); a press elsewhere and a move of more than 4 pixels sideways or 5
// up or down drags the child (a floating picture of it follows the mouse,
// TDragPanel) and swaps it with a neighbour or moves it to another row; a
// double click on a border asks for the column to be fitted. Each child's
// mouse events pass through an event filter; what the panel does not
// consume reaches the child.
//
// User-interface thread. The panel owns its children (Qt parent).
#include <QLabel>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <map>

#include "panes/header/panellayout.h"

namespace ondo {

// The floating picture of the dragged sub-panel (its control's grab()).
class TDragPanel : public QLabel {
 public:
  explicit TDragPanel(QWidget* parent);
  QPoint grabOffset;
};

class TCustomizePanel : public QWidget {
 public:
  explicit TCustomizePanel(QWidget* parent = nullptr);

  TPanelLayout& Layout() { return layout_; }
  const TPanelLayout& Layout() const { return layout_; }
  // Appends the control to row 0 (the panel becomes its parent); its id.
  int32_t AddControl(QWidget* control, bool canMove = true);
  QWidget* Control(int32_t id) const;
  // Places the shown controls from the layout (shifted by scrollX, which is
  // 0 or negative), hides the hidden ones and sizes the panel to its rows.
  void Relayout();
  void SetScrollX(int32_t scrollX);
  int32_t ScrollX() const { return scrollX_; }
  bool Dragging() const { return dragTarget_ >= 0; }
  bool Resizing() const { return resizeTarget_ >= 0; }

  int32_t windowIndex = 0;
  std::function<void(int32_t id)> onDragStart{};
  std::function<void(int32_t id)> onDragEnd{};
  std::function<void(int32_t id, bool finished)> onResizing{};
  std::function<void(int32_t id)> onAutoSize{};
  // Paints the panel's own area (behind the children); none: the window
  // colour.
  std::function<void(QPainter& painter)> paintBackground{};

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool Press(int32_t id, QWidget* control, QMouseEvent* event);
  bool Move(int32_t id, QWidget* control, QMouseEvent* event);
  bool Release(int32_t id, QWidget* control, QMouseEvent* event);
  bool DoubleClick(int32_t id, QMouseEvent* event);
  void StartDrag(int32_t id, QWidget* control, const QPoint& at);
  void EndResizeCapture();

  TPanelLayout layout_;
  std::map<int32_t, QWidget*> controls_;
  TDragPanel* dragPanel_;
  int32_t resizeTarget_ = -1;
  int32_t autoSizeTarget_ = -1;
  int32_t dragTarget_ = -1;
  QWidget* grabbed_ = nullptr;
  QPoint downPoint_;
  qint64 lastBorderTime_ = -1;
  QPoint lastBorderPoint_;
  int32_t scrollX_ = 0;
};

}  // namespace ondo
