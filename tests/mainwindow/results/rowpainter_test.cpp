// Ordinary rows painted into an image: selection colours with and without
// the focus, the separator, hits on their colours with the later term on
// top, no-truncate columns showing their end.
#include "mainwindow/results/rowpainter.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGuiApplication>

namespace ondo {
namespace {

TPaintCell Cell(const QString& text, int width, bool noTruncate = false) {
  TPaintCell cell;
  cell.text = text;
  cell.width = width;
  cell.noTruncate = noTruncate;
  return cell;
}

QImage Row(int width = 300, int height = 18) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::magenta);
  return image;
}

TRowPaintContext Context(bool selected, bool focused) {
  TRowPaintContext context;
  context.selected = selected;
  context.focused = focused;
  context.lineHeight = 18;
  context.palette = QGuiApplication::palette();
  return context;
}

int Measure(const QString& text) { return QFontMetrics(QGuiApplication::font()).horizontalAdvance(text); }

TEST(RowPainterTest, SelectionColoursAndTheSeparator) {
  const std::vector<std::vector<TPaintCell>> rows = {{Cell("report.txt", 120), Cell("12 KB", 80)}};
  struct Case {
    bool selected, focused;
    QPalette::ColorRole role;
  };
  for (const Case& c : {Case{false, false, QPalette::Base}, Case{true, false, QPalette::Button},
                        Case{true, true, QPalette::Highlight}}) {
    SCOPED_TRACE(std::to_string(c.selected) + std::to_string(c.focused));
    QImage image = Row();
    const TRowPaintContext context = Context(c.selected, c.focused);
    PaintItemRow(image, rows, context, Measure);
    EXPECT_EQ(QColor(image.pixel(110, 3)), context.palette.color(c.role)) << "inside the first cell, past its text";
    EXPECT_EQ(QColor(image.pixel(5, 17)), kRowSeparatorColour);
    EXPECT_EQ(QColor(image.pixel(299, 17)), kRowSeparatorColour) << "the separator runs to the pane's end";
  }
  EXPECT_EQ(RowCellColour(Context(true, true)), QGuiApplication::palette().color(QPalette::Highlight));
}

TEST(RowPainterTest, HitsOnTheirColoursTheLaterTermOnTop) {
  TPaintCell cell = Cell("aaaaaaaaaa", 200);
  const int charWidth = Measure("a");
  cell.hits = {{0, 6, 0}, {3, 3, 1}};
  QImage image = Row();
  PaintItemRow(image, {{cell}}, Context(false, false), Measure);
  const int y = 4 + 1;  // inside the text line, above most glyphs
  EXPECT_EQ(QColor(image.pixel(4 + charWidth / 2, y)), HitColour(0));
  EXPECT_EQ(QColor(image.pixel(4 + charWidth * 4 + charWidth / 2, y)), HitColour(1));
  EXPECT_EQ(QColor(image.pixel(4 + charWidth * 8 + charWidth / 2, y)), QGuiApplication::palette().color(QPalette::Base));
}

TEST(RowPainterTest, NoTruncateColumnsShowTheirEnd) {
  // A narrow first cell, then a last cell; the first shows its end when
  // no-truncate, an ellipsis otherwise.
  const QString text = "/home/user/very/long/path/name.txt";
  for (bool noTruncate : {false, true}) {
    TPaintCell cell = Cell(text, 60, noTruncate);
    cell.hits = {{static_cast<int>(text.size()) - 3, 3, 2}};  // marks "txt"
    QImage image = Row();
    PaintItemRow(image, {{cell, Cell("x", 50)}}, Context(false, false), Measure);
    // The hit on the text's end shows only when the end is what is drawn.
    bool hitSeen = false;
    for (int x = 4; x < 56; ++x) hitSeen = hitSeen || QColor(image.pixel(x, 5)) == HitColour(2);
    EXPECT_EQ(hitSeen, noTruncate);
  }
}

}  // namespace
}  // namespace ondo

namespace ondo {
namespace {

// The text cache changes nothing that is painted: rows of every kind, drawn
// without it, then twice with it (the second time from the cache), give the
// same pixels.
TEST(RowPainterTest, TheTextCachePaintsTheSamePixels) {
  const QString path = "/home/user/very/long/path/name.txt";
  TPaintCell hit = Cell("report-final.txt", 140);
  hit.hits = {{0, 6, 0}, {3, 5, 1}, {13, 3, 2}};
  TPaintCell right = Cell("1234 KB", 70);
  right.rightAlign = true;
  TPaintCell endHit = Cell(path, 60, true);
  endHit.hits = {{static_cast<int>(path.size()) - 3, 3, 3}};
  const std::vector<std::vector<std::vector<TPaintCell>>> rows = {
      {{Cell("report.txt", 120), Cell("12 KB", 80)}},
      {{Cell(path, 60), Cell(QString::fromUtf8("\xC3\xA9t\xC3\xA9 caf\xC3\xA9 \xF0\x9F\x98\x80 na\xC3\xAF" "ve"), 50)}},
      {{hit, right, Cell("last", 40)}},
      {{endHit, Cell("x", 50)}, {Cell("second line", 90), Cell(path, 100)}},
  };
  TRowTextCache cache;
  for (size_t r = 0; r < rows.size(); ++r) {
    for (const auto& [selected, focused] : {std::pair{false, false}, {true, true}, {true, false}}) {
      SCOPED_TRACE(std::to_string(r) + " " + std::to_string(selected) + std::to_string(focused));
      const int height = 18 * static_cast<int>(rows[r].size());
      TRowPaintContext context = Context(selected, focused);
      context.scrollX = r == 2 ? 10 : 0;
      QImage plain = Row(300, height);
      PaintItemRow(plain, rows[r], context, Measure);
      context.textCache = &cache;
      for (int pass = 0; pass < 2; ++pass) {
        QImage cached = Row(300, height);
        PaintItemRow(cached, rows[r], context, Measure);
        EXPECT_TRUE(cached == plain) << "pass " << pass;
      }
    }
  }
  // A row in another font: its texts are measured and laid out in that font,
  // not taken from the first font's tables.
  QFont bold = QGuiApplication::font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 3);
  const QFontMetrics boldMetrics(bold);
  const TTextMeasurer measureBold = [&](const QString& text) { return boldMetrics.horizontalAdvance(text); };
  TRowPaintContext context = Context(false, false);
  context.font = bold;
  QImage plain = Row();
  PaintItemRow(plain, rows[0], context, measureBold);
  context.textCache = &cache;
  QImage cached = Row();
  PaintItemRow(cached, rows[0], context, measureBold);
  EXPECT_TRUE(cached == plain) << "in another font";
  EXPECT_GT(cache.Size(), 0);
  cache.Clear();
  EXPECT_EQ(cache.Size(), 0);
}

}  // namespace
}  // namespace ondo
