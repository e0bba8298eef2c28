#pragma once
// The main window's side of result-row painting: the display text of a cell
// and one result row painted for the list pane through the row painter
// (mainwindow/results/rowpainter.h). An ordinary row takes its cells from the row
// layout the pane gives (the lines of the tab's column panel), each cell's
// text from the tab's database formatted by the column's kind, and its hit
// marks from the search terms (the database's hit positions of each term in
// the cell's text; a term bound to a field only in that field's column).
// The row is drawn on the palette's colours with the row's file-type icon
// (mainwindow/results/rowicons.h) and a RGB(230, 230, 230) separator under it.
//
// A tab whose database is missing paints blank rows; the first such row of
// the run reports "GetDB is nil on paint" as a non-crash report naming the
// tab and the open databases. Rows of the web tab are the user search's web
// rows (mainwindow/results/webrows.h).
//
// User-interface thread; rows are painted while the pane holds the UI
// database access lock.
#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "mainwindow/results/rowtext.h"
#include "mainwindow/results/rowtextcache.h"

class QPainter;

namespace ondo {

struct TTabInfo;
struct TRowPaintRequest;
class TSearchTerms;
class TDatabase;

// The text of column `column` (of the tab's column table) for the item:
// empty unless the tab's database exists and is loaded; the field's stored
// text formatted by the column's kind.
std::string GetItemColumnText(const TTabInfo& tab, int32_t column, int32_t item);
// GetItemColumnText of each column, from one read of the item.
std::vector<std::string> GetItemColumnTexts(const TTabInfo& tab, const std::vector<int32_t>& columns, int32_t item);

// The hit marks of the terms in `text` for a column showing `fieldId`
// (UTF-16 positions of the text; later terms after earlier ones).
std::vector<THitSpan> CellHitSpans(TSearchTerms& terms, TDatabase& database, int32_t fieldId,
                                   const QString& text);

class TResultRowPainter {
 public:
  // Paints the row of the request into `painter` (clipped to the row's
  // bitmap, the row font set). `terms` may be null (no hit marks).
  void Paint(QPainter& painter, const TRowPaintRequest& row, TSearchTerms* terms, bool highlightHits);

 private:
  QImage image_;
  // The rows' texts measured, shortened and laid out once (the measurer is
  // always the row font's metrics).
  TRowTextCache texts_;
  bool reportedMissing_ = false;
};

}  // namespace ondo
