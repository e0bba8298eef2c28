#pragma once
// The searches pane at the left of the desktop main window: the favourites
// tree ("FavoriteSearchesTree") under the bar "SearchPane Toolbar" ("Favorite
// Searches" and the pane's close button), then the bar "Saved Searches
// Toolbar" ("All Searches") and the saved-searches tree ("SearchesTree"),
// both TSearchesTreeView over the program's trees. At its right edge the
// pane's splitter ("SearchesPaneExternalSplitter"): dragging it sizes the
// pane; a click on its arrow picture shows or hides the pane at the next
// idle pass (press and release both on the picture). The first show gives
// 150 pixels, later shows the width the pane had when it was hidden.
// User-interface thread.
#include <QObject>
#include <QWidget>
#include <functional>

class QAction;
class QLabel;
class QToolBar;

namespace ondo {

class TMainForm;
class TSearchesTreeView;

inline constexpr int kSearchesPaneFirstWidth = 150;

// The favourites tree's height: the height its manager wants for its visible
// nodes (TTreeManager::TreeHeight), at least 50 (50 without a manager), at
// most half of what the pane's height leaves beside the upper bar, not below
// 0.
int FavoritesTreeHeight(int treeHeight, int paneHeight, int upperDockHeight, bool managerExists);

// The pane's splitter with its arrow picture; click states 0 none, 1
// pressed on the picture, 2 clicked (served at idle).
class TSearchesPaneSplitter : public QWidget {
 public:
  TSearchesPaneSplitter(QWidget* pane, QWidget* parent);
  int ClickState() const { return clickState_; }
  void SetClickState(int state) { clickState_ = state; }
  void SetPaneShown(bool shown);
  QRect ImageRect() const;
  // The layout is stored after a release.
  std::function<void()> onReleased;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QWidget* pane_;
  int clickState_ = 0;
  bool dragging_ = false;
  bool paneShown_ = false;
  int pressX_ = 0, pressWidth_ = 0;
};

class TSearchesPane : public QObject {
 public:
  // Fills the form's SearchesPanel and puts the splitter beside it. The
  // program's trees must exist.
  explicit TSearchesPane(TMainForm& form);
  ~TSearchesPane() override;

  TSearchesTreeView* FavoritesTree() const { return favoritesTree_; }
  TSearchesTreeView* SearchesTree() const { return searchesTree_; }
  TSearchesPaneSplitter* Splitter() const { return splitter_; }
  QToolBar* UpperBar() const { return upperBar_; }
  QToolBar* LowerBar() const { return lowerBar_; }
  // View > "&Searches Pane" (checked while the pane shows).
  QAction* PaneAction() const { return paneAction_; }

  bool PaneShown() const;
  void ShowSearchesPane(bool show, bool saveLayout);
  void SearchesPaneVisibleMenuClick();
  void SearchesSplitterImageClick();
  void TreeLayoutChanged();
  void FitSearchTreeColumns();
  // The idle pass: a clicked splitter picture toggles the pane.
  void IdleWork();
  // Stores the window's layout before the pane's visibility changes (the
  // current search saved with it); without it the pane's state alone.
  std::function<void()> storeLayout;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TMainForm& form_;
  QWidget* panel_;
  TSearchesPaneSplitter* splitter_ = nullptr;
  QToolBar* upperBar_ = nullptr;
  QToolBar* lowerBar_ = nullptr;
  QLabel* favoritesLabel_ = nullptr;
  TSearchesTreeView* favoritesTree_ = nullptr;
  TSearchesTreeView* searchesTree_ = nullptr;
  QAction* paneAction_ = nullptr;
  int lastVisibleWidth_ = 0;
};

}  // namespace ondo
