/*
 * Draws one result row into an image: background, cells with their hit marks, icon and separator.
 * PaintItemRow works out each cell's place and text, and DrawTextWithHits draws the text in marked
 * and unmarked pieces. Both go through TRowTexts, which measures, shortens and draws either
 * directly or through the tables TRowTextCache keeps for the painter's font. The font must
 * therefore be set on the painter before TRowTexts is made.
 */
#include "mainwindow/results/rowpainter.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <map>

#include "core/settings/options.h"

namespace ondo {

QColor RowCellColour(const TRowPaintContext& context) {
  // A selected row is Highlight while the pane has the focus and Button otherwise; the rest keep
  // the Base background.
  if (!context.selected) return context.palette.color(QPalette::Base);
  return context.focused ? context.palette.color(QPalette::Highlight) : context.palette.color(QPalette::Button);
}

QColor HitColour(int slot) {
  // The double remainder brings negative slots into 0 to 4 as well: 7 gives 2, and -1 gives 4.
  const uint32_t bgr = HighlightColor(((slot % 5) + 5) % 5);
  // Red is in the lowest byte: 0x00FF8040 becomes red 64, green 128, blue 255.
  return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// The cache's tables, one set per font and resolution. A text is laid out
// the way QPainter::drawText lays it out (one line, no wrapping), and its
// glyph runs are drawn with their baseline where drawText would put it.
struct TRowTextCache::TImpl {
  static constexpr int kMaxTexts = 4096;  // per font
  static constexpr size_t kMaxFonts = 4;  // plain and bold rows, and a change of font
  // A line width no row text reaches, so that a text is one line as drawText draws it.
  static constexpr qreal kUnboundedWidth = 1e6;

  // Glyph positions count from the top of the line, so the ascent is kept to get from a baseline
  // back to that top.
  struct Shaped {
    QList<QGlyphRun> runs;
    qreal ascent = 0;
  };

  struct Tables {
    QHash<QString, int> widths;
    // Keyed by text and room, since the same text is shortened differently in columns of different
    // width.
    QHash<QPair<QString, int>, QString> fits;
    QHash<QString, Shaped> shaped;

    int Size() const { return static_cast<int>(widths.size() + fits.size() + shaped.size()); }
    // Empties all three tables at once instead of dropping single entries. It runs before an
    // insert, so the entry about to be returned is not swept away.
    void KeepSmall() {
      if (Size() <= kMaxTexts) return;
      widths.clear();
      fits.clear();
      shaped.clear();
    }
    int Width(const QString& text, const TTextMeasurer& measure) {
      const auto found = widths.constFind(text);
      if (found != widths.constEnd()) return *found;
      KeepSmall();
      const int width = measure(text);
      widths.insert(text, width);
      return width;
    }
    QString Fit(const QString& text, int room, const TTextMeasurer& measure) {
      const QPair<QString, int> key(text, room);
      const auto found = fits.constFind(key);
      if (found != fits.constEnd()) return *found;
      KeepSmall();
      // Width stores each trial piece and may itself empty the tables, so no iterator is held
      // across this call.
      const QString fitted = EllipsizeText(text, [&](const QString& part) { return Width(part, measure); }, room);
      fits.insert(key, fitted);
      return fitted;
    }
    // The reference points into the hash and lasts until the next insert or clearing; draw with it
    // before asking for another text.
    const Shaped& Shape(const QString& text, const QPainter& painter) {
      const auto found = shaped.constFind(text);
      if (found != shaped.constEnd()) return *found;
      KeepSmall();
      QTextLayout layout(text, painter.font(), painter.device());
      QTextOption option;
      option.setWrapMode(QTextOption::NoWrap);
      layout.setTextOption(option);
      layout.beginLayout();
      QTextLine line = layout.createLine();
      Shaped result;
      if (line.isValid()) {
        // The width has to be set before the ascent is read, because setting it is what fills the
        // line with text.
        line.setLineWidth(kUnboundedWidth);
        line.setPosition(QPointF(0, 0));
        result.ascent = line.ascent();
      }
      layout.endLayout();
      if (line.isValid()) result.runs = line.glyphRuns();
      return *shaped.insert(text, result);
    }
  };

  std::map<QString, std::unique_ptr<Tables>> byFont;

  // The tables of the painter's font and resolution.
  Tables& Follow(const QPainter& painter) {
    // Resolution is part of the key because the same font has other widths and glyph sizes on a
    // device with another DPI.
    const QString key = painter.font().key() + '|' + QString::number(painter.device()->logicalDpiX()) + '|' +
                        QString::number(painter.device()->logicalDpiY());
    auto found = byFont.find(key);
    if (found != byFont.end()) return *found->second;
    // A fifth font drops the tables of all four. A TRowTexts holds a plain pointer to its tables,
    // so neither this nor Clear may run while one is in use.
    if (byFont.size() >= kMaxFonts) byFont.clear();
    return *byFont.emplace(key, std::make_unique<Tables>()).first->second;
  }
};

TRowTextCache::TRowTextCache() : impl_(std::make_unique<TImpl>()) {}
// Defined here, where TImpl is complete, as unique_ptr needs that to delete it.
TRowTextCache::~TRowTextCache() = default;
void TRowTextCache::Clear() { impl_->byFont.clear(); }
int TRowTextCache::Size() const {
  int size = 0;
  for (const auto& [key, tables] : impl_->byFont) size += tables->Size();
  return size;
}
TRowTextCache::TImpl& CacheImpl(TRowTextCache& cache) { return *cache.impl_; }

namespace {

// Widths, shortening and drawing of one row's texts, through the cache when
// there is one.
class TRowTexts {
 public:
  TRowTexts(QPainter& painter, const TTextMeasurer& measure, TRowTextCache* cache)
      : painter_(painter), measure_(measure), cache_(cache ? &CacheImpl(*cache).Follow(painter) : nullptr) {}

  int Width(const QString& text) { return cache_ ? cache_->Width(text, measure_) : measure_(text); }
  QString Fit(const QString& text, int room) {
    return cache_ ? cache_->Fit(text, room, measure_) : EllipsizeText(text, measure_, room);
  }
  // The text with its baseline's left end at (x, baseline), in the pen's colour.
  void Draw(int x, int baseline, const QString& text) {
    if (!cache_) {
      painter_.drawText(QPoint(x, baseline), text);
      return;
    }
    const TRowTextCache::TImpl::Shaped& shaped = cache_->Shape(text, painter_);
    // drawGlyphRun takes the line's top: baseline 15 with ascent 11.5 gives y 3.5.
    const QPointF origin(x, baseline - shaped.ascent);
    for (const QGlyphRun& run : shaped.runs) painter_.drawGlyphRun(origin, run);
  }

 private:
  QPainter& painter_;
  const TTextMeasurer& measure_;
  TRowTextCache::TImpl::Tables* cache_;
};

// Draws the text in runs of equal hit marks from x; marked runs on their hit
// colour in black. Clipped to the cell when it may overrun it.
void DrawTextWithHits(QPainter& painter, TRowTexts& texts, int x, int baseline, const QRect& cell,
                      const QString& text, int textWidth, const std::vector<THitSpan>& hits,
                      const QColor& textColour) {
  if (text.isEmpty()) return;
  // QRect::right() is the last pixel inside, hence the + 1: a cell from 10 with width 50 ends at
  // 60, and a text 50 wide from 10 needs no clip.
  const bool clip = x < cell.left() || x + textWidth > cell.right() + 1;
  if (clip) {
    painter.save();
    painter.setClipRect(cell);
  }
  if (hits.empty()) {
    painter.setPen(textColour);
    texts.Draw(x, baseline, text);
  } else {
    for (const THitRun& run : HitRuns(HitMarks(text.size(), hits))) {
      const QString part = text.mid(run.start, run.length);
      const int width = texts.Width(part);
      if (run.mark >= 0) {
        // One trailing space is left out of the coloured box, yet x still moves on by the full
        // width, so the next piece keeps its place.
        const int painted = part.endsWith(' ') ? texts.Width(part.left(part.size() - 1)) : width;
        painter.fillRect(QRect(x, cell.top(), painted, cell.height()), HitColour(run.mark));
        painter.setPen(Qt::black);
      } else {
        painter.setPen(textColour);
      }
      texts.Draw(x, baseline, part);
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
  TRowTexts texts(painter, measure, context.textCache);
  const QFontMetrics metrics = painter.fontMetrics();
  const int paneWidth = context.paneWidth > 0 ? context.paneWidth : image.width();
  painter.fillRect(QRect(0, 0, image.width(), image.height()), context.palette.color(QPalette::Base));
  const QColor cellColour = RowCellColour(context);
  // White-on-highlight style colours apply to a focused selection; on the Button background the
  // text stays black.
  const QColor textColour =
      context.selected && context.focused ? context.palette.color(QPalette::HighlightedText) : QColor(Qt::black);
  int rowWidth = paneWidth;
  for (const auto& row : panelRows) {
    // The row is as wide as its widest line, with 4 pixels of left margin, and at least as wide as
    // the pane. Cells of 100 and 250 in a pane of 300 give 354.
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
      // A last cell that is not right-aligned stretches to the row's end. With rowWidth 300, x 104
      // and a scroll bar of 16, w is 186 and the text area ends at 104 + 178 = 282, 2 pixels
      // before the bar.
      if (last && !cell.rightAlign) w = rowWidth - x - context.scrollBarWidth + 6;
      // Compared in unscrolled coordinates: left edge in view, right edge in view, or a cell
      // reaching past both sides. With scrollX 100 and a pane of 200, a cell from 50 to 400 passes
      // by the third test alone.
      const bool visible = (x >= context.scrollX && x <= context.scrollX + paneWidth) ||
                           (x + w >= context.scrollX && x + w <= context.scrollX + paneWidth) ||
                           (x < context.scrollX && x + w > context.scrollX + paneWidth);
      if (visible) {
        QRect rect(x - context.scrollX, y, w - 8, context.lineHeight - 4);
        const int iconShift = iconCell ? iconWidth : 0;
        const int fullWidth = texts.Width(cell.text);
        const int room = rect.width() - iconShift;
        // An overlong text that may not be shortened is set against the right edge, so its end
        // stays readable: 120 pixels in a room of 80 begin 40 too far left, and the clip cuts
        // those off.
        const bool right = cell.rightAlign || (cell.noTruncate && fullWidth > room);
        const bool shorten = !cell.noTruncate && fullWidth > room;
        const QString text = shorten ? texts.Fit(cell.text, room) : cell.text;
        const int textWidth = shorten ? texts.Width(text) : fullWidth;
        int start = rect.left() + iconShift;
        if (right) start = rect.right() + 1 - textWidth;
        // Moved after the text's start is known; from here the rectangle leaves out the icon, so
        // clipping and hit colours stay off it.
        rect.setLeft(rect.left() + iconShift);
        // Adds back the 8 pixels of spacing so that neighbouring cells join without a gap. A first
        // cell of width 100 at x 4 fills from 1 up to 104, where the next one begins.
        painter.fillRect(QRect(rect.left() - iconShift - (j == 0 ? 3 : 0), y - 4, rect.width() + iconShift + 8 + (j == 0 ? 3 : 0),
                               context.lineHeight),
                         cellColour);
        // Comes after the fill, which would otherwise cover it, and moves with the horizontal
        // scroll.
        if (iconCell) painter.drawPixmap(1 - context.scrollX, 1, context.icon);
        // Centres the font's height in the cell: top 4, height 20, font height 16 and ascent 12
        // give 4 + 2 + 12 = 18.
        const int baseline = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
        DrawTextWithHits(painter, texts, start, baseline, rect, text, textWidth,
                         context.highlightHits ? cell.hits : std::vector<THitSpan>{}, textColour);
      }
      // Advances by the layout's width, not the stretched w.
      x += cell.width;
      rightEnd = std::max(rightEnd, x);
    }
    y += context.lineHeight;
  }
  // The bottom pixel row of the last line: two lines of 20 give 39. Without lines it is -1,
  // outside the image.
  const int lineY = static_cast<int>(panelRows.size()) * context.lineHeight - 1;
  painter.setPen(kRowSeparatorColour);
  painter.drawLine(0, lineY, std::max(rightEnd, paneWidth), lineY);
}

}  // namespace ondo
