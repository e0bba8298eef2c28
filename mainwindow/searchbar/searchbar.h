#pragma once
// The search tab strip above the result list: one tab-shaped button per
// favourite search, optionally a tab with a drop-down list of them, and an
// overflow chevron whose menu lists the tabs that do not fit. Every panel
// draws into an off-screen QImage first and copies it to the screen when it
// paints. The tab shapes are the nine grey template bitmaps of the program
// folder (mainwindow/data/tabs), tinted between a light and a dark colour;
// the other colours are palette roles. The arithmetic is in
// mainwindow/searchbar/searchbarlayout.h.
//
// The strip owns its tabs and the chevron; tabs hold the node data of their
// saved search without owning it (the global lists own node data).
// User-interface thread.
#include <QComboBox>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QMenu;

namespace ondo {

class TSearchBar;
class TSearchNodeData;

class TCustomSearchBarPanel : public QWidget {
 public:
  explicit TCustomSearchBarPanel(QWidget* parent);
  std::function<void()> onMouseLeave;
  // The off-screen surface (the panel's client size).
  QImage& Surface() { return surface_; }
  const QImage& Surface() const { return surface_; }

 protected:
  virtual void MouseLeave();
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void leaveEvent(QEvent* event) override;

  QImage surface_;
};

class TSearchBarChevron : public TCustomSearchBarPanel {
 public:
  explicit TSearchBarChevron(TSearchBar& bar);
  enum State { Normal = 0, Hot = 1, Pressed = 2 };
  State ChevronState() const { return state_; }
  void SetState(State state);
  QMenu* Menu() const { return menu_; }
  bool MenuShown() const { return menuShown_; }
  void SetMenuShown(bool shown) { menuShown_ = shown; }
  void UpdateImage();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void MouseLeave() override;

 private:
  TSearchBar& bar_;
  State state_ = Normal;
  QMenu* menu_;
  bool menuShown_ = false;
};

class TSearchBarButton : public TCustomSearchBarPanel {
 public:
  TSearchBarButton(TSearchBar& bar, bool pinned, int iconIndex, const std::string& caption);

  const std::string& GetCaption() const { return caption_; }
  void SetCaption(const std::string& caption);
  // The label's text (the caption, shortened with "..." when too wide).
  const std::string& ShownText() const { return shownText_; }
  TSearchNodeData* NodeData() const { return nodeData_; }
  void SetNodeData(TSearchNodeData* data);
  bool Hot() const { return hot_; }
  bool Active() const { return active_; }
  bool Pinned() const { return pinned_; }
  int SkinOffset() const { return active_ ? 0 : 3; }
  const QString& Hint() const { return hint_; }

  virtual void ButtonMouseDown(Qt::MouseButton button, const QPoint& at);
  virtual void UpdateWidth();
  virtual void ArrangeContents();
  virtual void SetActive(bool active);
  virtual void UpdateHint();
  void SetHot(bool hot);
  // The skin with the given edges, then Redraw.
  void UpdateTabImage(bool leftEdge, bool rightEdge);
  void Redraw();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void MouseLeave() override;
  QColor CaptionColor() const;
  // The text the hint shows between the caption and the hot key (drop-down
  // tabs: the chosen entry); null for none.
  virtual const std::string* HintItemText() const { return nullptr; }
  virtual int ComboWidth() const { return 0; }

  TSearchBar& bar_;
  QImage icon_;
  std::string caption_;
  std::string shownText_;
  QString hint_;
  QImage skin_;
  QRect labelRect_;
  TSearchNodeData* nodeData_ = nullptr;
  bool hot_ = false;
  bool active_ = false;
  bool pinned_;
};

class TSearchBarButtonDropDown : public TSearchBarButton {
 public:
  TSearchBarButtonDropDown(TSearchBar& bar, bool pinned, int iconIndex, const std::string& caption);
  ~TSearchBarButtonDropDown() override;

  void AddItem(const std::string& text, TSearchNodeData* data);
  void InsertItem(int position, const std::string& text, TSearchNodeData* data);
  void DeleteItem(int position);
  int ItemCount() const { return combo_->count(); }
  int GetItemIndex() const { return combo_->currentIndex(); }
  void SetItemIndex(int position);
  std::string GetItemText(int position) const;
  TSearchNodeData* GetItemNodeData(int position) const;
  QComboBox* Combo() const { return combo_; }
  // (tab, previous item index), when the user picks an item.
  std::function<void(TSearchBarButtonDropDown&, int)> onSelChange;

  void ButtonMouseDown(Qt::MouseButton button, const QPoint& at) override;
  void ArrangeContents() override;
  void SetActive(bool active) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  const std::string* HintItemText() const override;
  int ComboWidth() const override { return combo_->width(); }

 private:
  QComboBox* combo_;
  QTimer dropTimer_;
  int previousIndex_ = -1;
  std::string itemText_;
  bool arranging_ = false;
};

class TSearchBar : public TCustomSearchBarPanel {
 public:
  // Fills the parent panel; loads the templates from the program folder.
  explicit TSearchBar(QWidget* parentPanel, const std::string& templateFolder = {});
  ~TSearchBar() override;

  TSearchBarButton* AddButton(const std::string& caption, TSearchNodeData* data, bool pinned);
  TSearchBarButtonDropDown* AddDropDownButton(const std::string& caption, int iconIndex, bool pinned);
  TSearchBarButton* InsertButton(int position, const std::string& caption, bool pinned, TSearchNodeData* data);
  bool DeleteButton(int position);
  int ButtonCount() const { return static_cast<int>(buttons_.size()); }
  TSearchBarButton* GetButton(int position) const;
  int PositionOf(const TSearchBarButton* button) const;
  void SetActiveButton(TSearchBarButton* button);
  TSearchBarButton* ActiveButton() const { return active_; }
  TSearchBarButton* HotButton() const { return hot_; }
  void SetHotButton(TSearchBarButton* button);
  void ClearButtons();
  void SetColors(QColor light, QColor dark);
  QColor Light() const { return light_; }
  QColor Dark() const { return dark_; }
  int RequiredWidth() const;
  void RefreshHints();
  static void SetHighlightRectDisabled(bool disabled);
  static bool HighlightRectDisabled();
  void SetRedraw(bool enable);
  TSearchBarChevron* Chevron() const { return chevron_; }

  // (strip, clicked tab), before the tab becomes active.
  std::function<void(TSearchBar&, TSearchBarButton&)> onButtonClick;
  // The strip's required width changed (the window's minimum width).
  std::function<void(int)> onRequiredWidthChanged;
  // Tabs were added or removed (the count now).
  std::function<void(int)> onButtonCountChanged;
  // The hot-key text of a tab's saved search ("" when none).
  std::function<std::string(const TSearchNodeData&)> hotKeyText;

  // A left press on a tab (or the overflow menu's item for it).
  void ButtonClicked(TSearchBarButton& button);
  void ChevronMouseDown(Qt::MouseButton button);
  void LayoutButtons();
  void UpdateTabImages();
  // The tinted template pieces: active (true) or inactive; left, middle, right.
  const QImage& Piece(bool active, int which) const;
  const std::vector<int>& LeftList() const { return leftList_; }
  const std::vector<int>& RightList() const { return rightList_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PaintBackground(QColor lineColor);
  void Tint();
  void Adopt(TSearchBarButton* button, int position);
  void CountChanged();

  TSearchBarChevron* chevron_;
  QColor light_, dark_;
  std::vector<TSearchBarButton*> buttons_;
  TSearchBarButton* hot_ = nullptr;
  TSearchBarButton* active_ = nullptr;
  QImage templates_[2][3];
  QImage tinted_[2][3];
  int redrawLock_ = 0;
  std::vector<int> rightList_, leftList_;
  int lastRequired_ = -1;
};

// The nine template names, for the installation and the tests.
const std::vector<std::string>& SearchBarTemplateNames();

}  // namespace ondo
