#pragma once
// A column's header on its tab's strip. THeaderPanel is the column record's
// plain object; its inner widget (THeaderWidget, 37 pixels high, the
// column's width) is the sub-panel placed on the tab's customise panel,
// which owns it. The inner widget paints the caption ("Tahoma" 8 at 3, 1)
// and, when the column's field is among the first three sort keys, the
// key's arrow (with its rank 1, 2 or 3 left of it when there is more than
// one key); it holds the column's search edit, frameless, at
// (6, 19, width - 10, 14). A left button released on it is a click on the
// caption (sort), a right one the column menu: both go to the window's
// main-window link, as do the edit's focus, text changes and key releases.
//
// TTabPanel is a tab's panel: it paints no background.
//
// User-interface thread.
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

namespace ondo {

class TCustomizePanel;
class TSortSpec;

inline constexpr int32_t kHeaderHeight = 37;

class THeaderWidget : public QWidget {
 public:
  THeaderWidget(const std::string& caption, int32_t width, int32_t height, QWidget* parent);

  QLineEdit* Edit() const { return edit_; }
  const std::string& Caption() const { return caption_; }
  // A new caption (a translation), painted at once.
  void SetCaption(const std::string& caption);
  // The edit's width follows the widget's (width - 10).
  void FitWidth();

  int32_t window = 0;
  int32_t columnIndex = -1;
  int32_t fieldId = -1;
  // The window's result-list sort order (null: none).
  std::function<const TSortSpec*()> sortSpec{};
  // After a left click has gone to the link (the strip repaints).
  std::function<void()> afterClick{};

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::string caption_;
  QLineEdit* edit_;
};

class THeaderPanel {
 public:
  // The inner widget is made on the customise panel (which owns it).
  THeaderPanel(TCustomizePanel* owner, const std::string& caption, int32_t height, int32_t width);
  ~THeaderPanel();
  THeaderPanel(const THeaderPanel&) = delete;
  THeaderPanel& operator=(const THeaderPanel&) = delete;

  THeaderWidget* Inner() const { return inner_; }
  void FitWidth();

  int32_t columnIndex = -1;
  int32_t subPanelId = -1;

 private:
  QPointer<THeaderWidget> inner_;
};

class TTabPanel : public QWidget {
 public:
  explicit TTabPanel(QWidget* parent = nullptr);
};

}  // namespace ondo
