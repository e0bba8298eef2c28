/*
 * Builds the searches pane inside the form's panel, with the favourites tree above the
 * saved-searches tree, and the splitter beside it that resizes, hides and shows it. Dragging sets
 * the panel's width at once, but a click on the splitter's arrow is only recorded by the mouse
 * handlers and carried out by the next IdleWork. The menu action, the close button and that click
 * all end in SearchesSplitterImageClick, which flips the panel, updates splitter and menu, and
 * saves the state. Changes in the trees or the panel's size lead to TreeLayoutChanged, which
 * shares out the height again.
 */
#include "mainwindow/searches/searchespane.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "core/settings/adminini.h"
#include "core/settings/buildidentity.h"
#include "core/text/translations.h"
#include "mainwindow/window/mainform.h"
#include "panes/searches/searchestreeview.h"
#include "search/tree/searchtree.h"
#include "search/tree/searchtrees.h"
#include "search/tree/treemanager.h"

namespace ondo {

namespace {

// One pixel more on each side than the image, which ImageRect starts at x = 1.
constexpr int kSplitterWidth = 7;
constexpr int kImageWidth = 5, kImageHeight = 30;
// Limits dragging only; a remembered width is applied as it stands when the pane is shown.
constexpr int kMinimumPaneWidth = 40;

// The layout that holds the widget, looked for below the given one.
QBoxLayout* LayoutHolding(QLayout* layout, QWidget* widget) {
  if (!layout) return nullptr;
  // If the layout that holds the widget is not a box layout, the cast gives null and the caller
  // leaves the splitter out of any layout.
  if (layout->indexOf(widget) >= 0) return qobject_cast<QBoxLayout*>(layout);
  for (int i = 0; i < layout->count(); ++i) {
    if (QBoxLayout* found = LayoutHolding(layout->itemAt(i)->layout(), widget)) return found;
  }
  return nullptr;
}

// The new label is handed back through `label`, which must not be null; bar and label are owned
// through their Qt parents.
QToolBar* PaneBar(const char* name, const QString& caption, QWidget* parent, QLabel** label) {
  auto* bar = new QToolBar(parent);
  bar->setObjectName(name);
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setIconSize(QSize(16, 16));
  *label = new QLabel(caption, bar);
  (*label)->setContentsMargins(4, 0, 0, 0);
  bar->addWidget(*label);
  return bar;
}

}  // namespace

int FavoritesTreeHeight(int treeHeight, int paneHeight, int upperDockHeight, bool managerExists) {
  const int wanted = managerExists ? std::max(50, treeHeight) : 50;
  // The favourites get at most half of what the upper bar leaves, and this cap beats the minimum
  // of 50. A tree of 300 in a pane of 600 with a bar of 30 gets 285; a pane of 110 allows only 40,
  // and one lower than the bar gives 0.
  const int limit = std::max(0, (paneHeight - upperDockHeight) / 2);
  return std::min(wanted, limit);
}

// --- the splitter ---

TSearchesPaneSplitter::TSearchesPaneSplitter(QWidget* pane, QWidget* parent) : QWidget(parent), pane_(pane) {
  setObjectName("SearchesPaneExternalSplitter");
  setFixedWidth(kSplitterWidth);
  setCursor(Qt::SplitHCursor);
  setMouseTracking(false);
}

QRect TSearchesPaneSplitter::ImageRect() const {
  return QRect(1, (height() - kImageHeight) / 2, kImageWidth, kImageHeight);
}

void TSearchesPaneSplitter::SetPaneShown(bool shown) {
  paneShown_ = shown;
  setToolTip(shown ? "Drag to Resize" : "Drag to undock and resize");
  update();
}

void TSearchesPaneSplitter::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Button));
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawLine(width() - 1, 0, width() - 1, height());
  // The arrow points the way a click moves the pane's edge.
  const QRect image = ImageRect();
  painter.fillRect(image, palette().color(QPalette::Dark));
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(palette().color(QPalette::Light));
  painter.setPen(Qt::NoPen);
  const int middle = image.center().y();
  QPolygon arrow;
  if (paneShown_) {
    arrow << QPoint(image.right(), middle - 4) << QPoint(image.left(), middle) << QPoint(image.right(), middle + 4);
  } else {
    arrow << QPoint(image.left(), middle - 4) << QPoint(image.right(), middle) << QPoint(image.left(), middle + 4);
  }
  painter.drawPolygon(arrow);
}

void TSearchesPaneSplitter::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (ImageRect().contains(event->position().toPoint())) {
    // State 1 means pressed on the image, 2 a finished click waiting for IdleWork, 0 neither. A
    // press on the image never starts a drag.
    clickState_ = 1;
    return;
  }
  // A hidden pane has no edge to drag, so only the click on the image works then.
  dragging_ = pane_->isVisible();
  // Global coordinates, because the splitter moves along with the pane's edge and a local x would
  // shift under the mouse during the drag.
  pressX_ = static_cast<int>(event->globalPosition().x());
  pressWidth_ = pane_->width();
}

void TSearchesPaneSplitter::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || clickState_ != 0) return;
  const int width = pressWidth_ + static_cast<int>(event->globalPosition().x()) - pressX_;
  const int most = parentWidget() ? parentWidget()->width() / 2 : width;
  // The upper bound is raised to the minimum because std::clamp needs its bounds in order: a
  // parent 60 wide would otherwise give 40 and 30. Pressed at x 300 with a width of 200, a move to
  // 340 asks for 240.
  pane_->setFixedWidth(std::clamp(width, kMinimumPaneWidth, std::max(kMinimumPaneWidth, most)));
}

void TSearchesPaneSplitter::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const bool inside = ImageRect().contains(event->position().toPoint());
  // A press on the image that is released elsewhere falls back to 0, so sliding off the arrow
  // cancels the click.
  clickState_ = clickState_ == 1 && inside ? 2 : 0;
  dragging_ = false;
  // Runs after a click as well as after a drag; for a click the pane has not been toggled yet, and
  // the toggle saves again itself.
  if (onReleased) onReleased();
}

// --- the pane ---

TSearchesPane::TSearchesPane(TMainForm& form) : QObject(&form), form_(form), panel_(form.SearchesPanel()) {
  TTreeManager* saved = SavedSearchesManager();
  TTreeManager* favorites = FavoritesManager();
  auto* column = new QVBoxLayout(panel_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  const bool published = Edition() == kEditionWorkgroupServer;
  const QString favoritesCaption =
      QString::fromStdString(published ? (Translations().Has("PUBLISHED_SEARCHES") ? Translate("PUBLISHED_SEARCHES")
                                                                                   : "Published Searches")
                                       : "Favorite Searches");
  upperBar_ = PaneBar("SearchPane Toolbar", favoritesCaption, panel_, &favoritesLabel_);
  auto* spacer = new QWidget(upperBar_);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  upperBar_->addWidget(spacer);
  QAction* close = upperBar_->addAction("x");
  close->setObjectName("CloseSearchesPaneButton");
  close->setToolTip("Close the Searches Pane");
  connect(close, &QAction::triggered, this, [this] { ShowSearchesPane(false, true); });
  column->addWidget(upperBar_);
  if (favorites) {
    favoritesTree_ = new TSearchesTreeView(*favorites, "FavoriteSearchesTree", panel_);
    column->addWidget(favoritesTree_);
  }
  QLabel* allLabel = nullptr;
  lowerBar_ = PaneBar("Saved Searches Toolbar", "All Searches", panel_, &allLabel);
  column->addWidget(lowerBar_);
  if (saved) {
    searchesTree_ = new TSearchesTreeView(*saved, "SearchesTree", panel_);
    // The stretch of 1 gives this tree the height left over by the bars and the fixed-height
    // favourites tree.
    column->addWidget(searchesTree_, 1);
  }
  if (favoritesTree_ && searchesTree_) {
    searchesTree_->SetOtherTree(favoritesTree_);
    favoritesTree_->SetOtherTree(searchesTree_);
  }
  for (TSearchesTreeView* view : {favoritesTree_, searchesTree_}) {
    if (!view) continue;
    // Filled before its model is connected, so the first fill does not recompute the height for
    // each change; the call at the end of the constructor does it once.
    view->SyncFromTree();
    QAbstractItemModel* model = view->model();
    // These two signals share one signature and so fit in one list; the two connected below have
    // others.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
      connect(model, signal, this, [this] { TreeLayoutChanged(); });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { TreeLayoutChanged(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { TreeLayoutChanged(); });
    connect(view, &QTreeView::expanded, this, [this] { TreeLayoutChanged(); });
    connect(view, &QTreeView::collapsed, this, [this] { TreeLayoutChanged(); });
  }
  panel_->installEventFilter(this);

  splitter_ = new TSearchesPaneSplitter(panel_, panel_->parentWidget());
  // Placed right after the panel, which is why moving the mouse to the right widens the pane in a
  // left-to-right window.
  if (QBoxLayout* body = LayoutHolding(panel_->parentWidget()->layout(), panel_))
    body->insertWidget(body->indexOf(panel_) + 1, splitter_);
  splitter_->onReleased = [this] { form_.SaveSearchesPaneState(); };
  // isVisibleTo tells whether the panel would show once the form does; isVisible would be false as
  // long as the form itself is not on screen.
  splitter_->SetPaneShown(panel_->isVisibleTo(&form_));

  paneAction_ = new QAction("&Searches Pane", this);
  paneAction_->setObjectName("SearchesPaneVisibleMenu");
  paneAction_->setCheckable(true);
  paneAction_->setChecked(panel_->isVisibleTo(&form_));
  connect(paneAction_, &QAction::triggered, this, [this] { SearchesPaneVisibleMenuClick(); });

  // A width stored by an earlier run is the one to come back to.
  if (TAdminIni* ini = StateIni(); ini && ini->ValueExists("General", "SearchesPaneWidth"))
    lastVisibleWidth_ = ini->ReadInteger("General", "SearchesPaneWidth", 0);
  TreeLayoutChanged();
}

TSearchesPane::~TSearchesPane() = default;

bool TSearchesPane::PaneShown() const { return panel_->isVisibleTo(&form_) && panel_->width() > 1; }

void TSearchesPane::ShowSearchesPane(bool show, bool saveLayout) {
  if (show != panel_->isVisibleTo(&form_)) {
    // `saveLayout` governs only this store of the layout before the change; the toggle below saves
    // the pane's state afterwards in either case.
    if (saveLayout && storeLayout) {
      storeLayout();
    } else if (saveLayout) {
      form_.SaveSearchesPaneState();
    }
    SearchesSplitterImageClick();
  }
  paneAction_->setChecked(PaneShown());
}

// The click has already flipped the action's check mark, so the panel's own visibility is asked
// instead, and ShowSearchesPane then sets the mark to match.
void TSearchesPane::SearchesPaneVisibleMenuClick() { ShowSearchesPane(!panel_->isVisibleTo(&form_), true); }

void TSearchesPane::SearchesSplitterImageClick() {
  // Painting is held back so that the steps show as one change. Any path out of this function must
  // turn it on again, or the form stays unpainted.
  form_.setUpdatesEnabled(false);
  if (!panel_->isVisibleTo(&form_)) {
    // A width of 1 or less counts as none remembered, as when the stored value is 0.
    const int width = lastVisibleWidth_ > 1 ? lastVisibleWidth_ : kSearchesPaneFirstWidth;
    panel_->setFixedWidth(width);
    panel_->show();
    splitter_->setToolTip("Drag to Resize");
  } else {
    // Must be read before hiding, as it is the width the next show restores.
    lastVisibleWidth_ = panel_->width();
    panel_->hide();
  }
  const bool shown = panel_->isVisibleTo(&form_);
  splitter_->SetPaneShown(shown);
  splitter_->setToolTip(shown ? "Drag to Resize" : "Drag to undock and resize");
  paneAction_->setChecked(shown);
  form_.setUpdatesEnabled(true);
  form_.update();
  TreeLayoutChanged();
  form_.SaveSearchesPaneState();
}

void TSearchesPane::TreeLayoutChanged() {
  if (!favoritesTree_) return;
  TTreeManager* favorites = FavoritesManager();
  // The bar's size hint is used because its real height may not be set yet when this first runs
  // from the constructor.
  const int height = FavoritesTreeHeight(favorites ? favorites->TreeHeight() : 0, panel_->height(),
                                         upperBar_->sizeHint().height(), favorites != nullptr);
  // The minimum is compared too, since a tree may happen to have the right height without being
  // fixed to it. Skipping equal values avoids needless layout passes.
  if (favoritesTree_->height() != height || favoritesTree_->minimumHeight() != height)
    favoritesTree_->setFixedHeight(height);
}

void TSearchesPane::FitSearchTreeColumns() {
  for (TTreeManager* manager : {SavedSearchesManager(), FavoritesManager()})
    if (manager) manager->FitColumnWidth();
}

void TSearchesPane::IdleWork() {
  // The window's state restore may have shown or hidden the pane.
  const bool shown = panel_->isVisibleTo(&form_);
  // Setting the check mark does not emit triggered, so this only brings menu and splitter into
  // line and toggles nothing.
  if (paneAction_->isChecked() != shown) {
    paneAction_->setChecked(shown);
    splitter_->SetPaneShown(shown);
  }
  if (splitter_->ClickState() != 2) return;
  // Cleared before the toggle so that one click is carried out once, even if idle work runs again
  // meanwhile.
  splitter_->SetClickState(0);
  SearchesSplitterImageClick();
}

bool TSearchesPane::eventFilter(QObject* watched, QEvent* event) {
  // The pane object is no widget, so it learns of the panel's resizing by filtering its events;
  // the event itself still goes on to the panel.
  if (watched == panel_ && event->type() == QEvent::Resize) TreeLayoutChanged();
  return QObject::eventFilter(watched, event);
}

}  // namespace ondo
