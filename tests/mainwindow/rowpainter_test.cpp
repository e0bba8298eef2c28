// Ordinary rows painted into an image: selection colours with and without
// the focus, the separator, hits on their colours with the later term on
// top, no-truncate columns showing their end.
#include "mainwindow/rowpainter.h"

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
