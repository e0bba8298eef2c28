#pragma once
// Paints one ordinary result row into an image: its cells laid out from the
// tab's panel rows, each cell's text shortened to its width (or, for a
// no-truncate column that does not fit, right-aligned to show its end), the
// search terms' hits on the five highlight colours, the row coloured by
// selection and focus, and a RGB(230, 230, 230) separator under the last
// panel row. Text widths come from the injected measurer; colours from the
// palette given. With a text cache the same pixels are painted, faster.
// User-interface thread (it draws with QPainter).
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QString>
#include <optional>
#include <vector>

#include "mainwindow/results/rowtext.h"
#include "mainwindow/results/rowtextcache.h"

namespace ondo {

struct TPaintCell {
  QString text;
  int width = 0;  // the sub-panel's width
  bool rightAlign = false;
  bool noTruncate = false;
  std::vector<THitSpan> hits;
};

struct TRowPaintContext {
  bool selected = false;
  bool focused = false;
  int lineHeight = 18;
  int scrollX = 0;
  int scrollBarWidth = 0;  // when the pane shows a vertical scroll bar
  int paneWidth = 0;
  bool highlightHits = true;  // [General] "HighlightRes"
  QPalette palette;
  QPixmap icon;  // the item's file-type icon, drawn in the first cell
  std::optional<QFont> font;  // the row's font; none: the painter's default
  // Null: every text is measured and shaped afresh.
  TRowTextCache* textCache = nullptr;
};

inline const QColor kRowSeparatorColour(230, 230, 230);

// The cell background: highlight with the focus, button face without, the
// window colour when not selected.
QColor RowCellColour(const TRowPaintContext& context);
// The five hit colours ([Colors] "Highlight1".."Highlight5").
QColor HitColour(int slot);

// Paints the rows of cells into `image` (its width the pane's, its height
// the row's), filled first with the window colour.
void PaintItemRow(QImage& image, const std::vector<std::vector<TPaintCell>>& panelRows,
                  const TRowPaintContext& context, const TTextMeasurer& measure);

}  // namespace ondo
