#include "mainwindow/rowpainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "core/settings/options.h"

namespace ondo {

QColor RowCellColour(const TRowPaintContext& context) {
  if (!context.selected) return context.palette.color(QPalette::Base);
  return context.focused ? context.palette.color(QPalette::Highlight) : context.palette.color(QPalette::Button);
}

QColor HitColour(int slot) {
  const uint32_t bgr = HighlightColor(((slot % 5) + 5) % 5);
  return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

namespace {

// Draws the text in runs of equal hit marks from x; marked runs on their hit
// colour in black. Clipped to the cell when it may overrun it.
void DrawTextWithHits(QPainter& painter, int x, const QRect& cell, const QString& text, int textWidth,
                      const std::vector<THitSpan>& hits, const QColor& textColour, const TTextMeasurer& measure) {
  if (text.isEmpty()) return;
  const QFontMetrics metrics = painter.fontMetrics();
  const int baseline = cell.top() + (cell.height() - metrics.height()) / 2 + metrics.ascent();
  const bool clip = x < cell.left() || x + textWidth > cell.right() + 1;
  if (clip) {
    painter.save();
    painter.setClipRect(cell);
  }
  if (hits.empty()) {
    painter.setPen(textColour);
    painter.drawText(QPoint(x, baseline), text);
  } else {
    for (const THitRun& run : HitRuns(HitMarks(text.size(), hits))) {
      const QString part = text.mid(run.start, run.length);
      const int width = measure(part);
      if (run.mark >= 0) {
        const int painted = part.endsWith(' ') ? measure(part.left(part.size() - 1)) : width;
        painter.fillRect(QRect(x, cell.top(), painted, cell.height()), HitColour(run.mark));
        painter.setPen(Qt::black);
      } else {
        painter.setPen(textColour);
      }
      painter.drawText(QPoint(x, baseline), part);
      x += width;
    }
  }
  if (clip) painter.restore();
}

}  // namespace

void PaintItemRow(QImage& image, const std::vector<std::vector<TPaintCell>>& panelRows,
                  const TRowPaintContext& context, const TTextMeasurer& measure) {
  QPainter painter(&image);
  if (context.font) painter.setFont(*context.font);
  const int paneWidth = context.paneWidth > 0 ? context.paneWidth : image.width();
  painter.fillRect(QRect(0, 0, image.width(), image.height()), context.palette.color(QPalette::Base));
  const QColor cellColour = RowCellColour(context);
  const QColor textColour =
      context.selected && context.focused ? context.palette.color(QPalette::HighlightedText) : QColor(Qt::black);
  int rowWidth = paneWidth;
  for (const auto& row : panelRows) {
    int total = 4;
    for (const TPaintCell& cell : row) total += cell.width;
    rowWidth = std::max(rowWidth, total);
  }
  const int iconWidth = context.icon.isNull() ? 0 : context.icon.width() + 2;
  int y = 4;
  int rightEnd = 0;
  for (size_t i = 0; i < panelRows.size(); ++i) {
    int x = 4;
    for (size_t j = 0; j < panelRows[i].size(); ++j) {
      const TPaintCell& cell = panelRows[i][j];
      const bool last = j + 1 == panelRows[i].size();
      const bool iconCell = i == 0 && j == 0 && iconWidth > 0;
      int w = cell.width;
      if (last && !cell.rightAlign) w = rowWidth - x - context.scrollBarWidth + 6;
      const bool visible = (x >= context.scrollX && x <= context.scrollX + paneWidth) ||
                           (x + w >= context.scrollX && x + w <= context.scrollX + paneWidth) ||
                           (x < context.scrollX && x + w > context.scrollX + paneWidth);
      if (visible) {
        QRect rect(x - context.scrollX, y, w - 8, context.lineHeight - 4);
        const int iconShift = iconCell ? iconWidth : 0;
        const int fullWidth = measure(cell.text);
        const int room = rect.width() - iconShift;
        const bool right = cell.rightAlign || (cell.noTruncate && fullWidth > room);
        const bool shorten = !cell.noTruncate && fullWidth > room;
        const QString text = shorten ? EllipsizeText(cell.text, measure, room) : cell.text;
        const int textWidth = shorten ? measure(text) : fullWidth;
        int start = rect.left() + iconShift;
        if (right) start = rect.right() + 1 - textWidth;
        rect.setLeft(rect.left() + iconShift);
        painter.fillRect(QRect(rect.left() - iconShift - (j == 0 ? 3 : 0), y - 4, rect.width() + iconShift + 8 + (j == 0 ? 3 : 0),
                               context.lineHeight),
                         cellColour);
        if (iconCell) painter.drawPixmap(1 - context.scrollX, 1, context.icon);
        DrawTextWithHits(painter, start, rect, text, textWidth, context.highlightHits ? cell.hits : std::vector<THitSpan>{},
                         textColour, measure);
      }
      x += cell.width;
      rightEnd = std::max(rightEnd, x);
    }
    y += context.lineHeight;
  }
  const int lineY = static_cast<int>(panelRows.size()) * context.lineHeight - 1;
  painter.setPen(kRowSeparatorColour);
  painter.drawLine(0, lineY, std::max(rightEnd, paneWidth), lineY);
}

}  // namespace ondo
