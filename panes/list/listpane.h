#pragma once
// TListPane: the result list of a main window, a scroll area a person
// clicks, scrolls and types in. The rules and the state live in
// TListPaneState (panes/list/listpanestate.h); the widget turns Qt's events into
// the state's calls, keeps the scroll bars in step with it and paints.
//
// Painting: every visible slot's row is composed on its own into a row
// bitmap by the main window's row painter (TMainFormLink::PaintResultRow),
// then into a compose buffer; only a complete compose buffer is copied to
// the display buffer, which alone reaches the screen, so a paint cut short
// (a key press waiting, a server-search row not delivered yet) leaves the
// last whole picture on screen and is tried again. Painting holds the UI
// database access lock.
//
// Copying out: CopyOut (panes/list/copyout.h) with this pane as the sink: the
// clipboard through QClipboard, a drag through QDrag with a TDragData.
//
// User-interface thread only; the index library must be bound.
#include <QAbstractScrollArea>
#include <QPixmap>

#include "panes/list/copyout.h"
#include "panes/list/listpanestate.h"

class QMenu;

namespace ondo {

class TListPane : public QAbstractScrollArea, public TCopyOutSink {
  Q_OBJECT

 public:
  explicit TListPane(int32_t window, QWidget* parent = nullptr);
  ~TListPane() override;

  TListPaneState& State() { return state_; }
  const TListPaneState& State() const { return state_; }

  // 18 x logicalDpiY() / 96, rounded half to even.
  int32_t DpiRowHeight() const;
  // The font rows are drawn in: the parent's font as "Tahoma" 8.
  QFont RowFont() const;

  // The menus of a right-button release: the item menu when set, else the
  // context menu (not owned).
  void SetItemMenu(QMenu* menu) { itemMenu_ = menu; }
  void SetContextMenu(QMenu* menu) { contextMenu_ = menu; }

  // The widest text of a column (index of the tab's column table) over all
  // rows of the results, in the row font; at least 10 (10 without results).
  int32_t ColumnTextWidth(int32_t column);

  // Copies the selected rows out: mode kCopyDrag drags, any other copies.
  void CopyOut(int32_t mode);

  // TCopyOutSink
  void PutOnClipboard(const std::vector<std::string>& files, const std::string& text) override;
  void StartDragOut(const std::vector<std::string>& files, const std::string& text) override;

  // Brings the display buffer up to date as a paint does, without showing
  // it (for measuring and tests); false when the paint was cut short.
  bool ComposeAll();
  const QPixmap& DisplayBuffer() const { return display_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void SyncScrollBars();
  void ResizeBuffers();
  // Composes the rows; false when cut short (the display buffer unchanged).
  bool ComposeRows(bool repaintAll);
  bool PaintDisplay();
  void ShowHint(const QPoint& position, const QPoint& globalPosition);
  void PopupMenu(int32_t x, int32_t y);
  void VerticalBarAction();

  TListPaneState state_;
  QPixmap compose_;
  QPixmap display_;
  bool repaintAll_ = true;
  bool syncingBars_ = false;
  QMenu* itemMenu_ = nullptr;
  QMenu* contextMenu_ = nullptr;
};

}  // namespace ondo
