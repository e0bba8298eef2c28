#include "mainwindow/results/webrows.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

#include "mainwindow/results/rowtext.h"
#include "panes/resourcebitmaps.h"
#include "scanning/usersearch/searchstate.h"
#include "search/web/websearch.h"

namespace ondo {

namespace {

// A page state of 2: the browser pool has the page or a picture of it.
constexpr int32_t kPageLoaded = 2;
constexpr int kLeft = 5;
const QColor kFrameColours[] = {QColor(155, 155, 155), QColor(100, 100, 100), QColor(49, 49, 49)};

QFont Tahoma(int points) {
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSize(points);
  return font;
}

// The first two lines of the text wrapped at `width`.
QStringList TwoLines(const QString& text, const QFont& font, int width) {
  QStringList lines;
  QTextLayout layout(text, font);
  layout.beginLayout();
  for (int i = 0; i < 2; ++i) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width - kLeft);
    lines << text.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  while (lines.size() < 2) lines << QString();
  return lines;
}

}  // namespace

std::string WebResultUrl(const GoogleResult* record) {
  if (!record) return {};
  if (record->flag) return record->cachedAddress;
  return record->unusedText.empty() ? record->address : record->unusedText;
}

std::string WebAddressToOpen(const std::string& address) {
  if (address.empty() || address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0) return address;
  return "http://" + address;
}

void PaintGradient(QPainter& painter, int x, int y, int width, int height, const QColor& start, const QColor& end) {
  if (width <= 0) return;
  const double r = (end.red() - start.red()) / static_cast<double>(width);
  const double g = (end.green() - start.green()) / static_cast<double>(width);
  const double b = (end.blue() - start.blue()) / static_cast<double>(width);
  for (int k = 0; k < width; ++k) {
    const QColor colour(static_cast<int>(std::lround(start.red() + r * k)),
                        static_cast<int>(std::lround(start.green() + g * k)),
                        static_cast<int>(std::lround(start.blue() + b * k)));
    painter.fillRect(x + k, y, 1, height, colour);
  }
}

void PaintWebRow(QPainter& painter, const TWebRow& row, int width, int height, bool selected) {
  painter.fillRect(0, 0, width, height, Qt::white);
  if (row.state != kPageLoaded) {
    const int grey = WebRowGreyLevel(std::max(0, row.progress));
    PaintGradient(painter, 0, 0, width, height, QColor(grey, grey, grey), Qt::white);
  }
  if (const GoogleResult* result = row.record.get()) {
    const QFont title = Tahoma(10);
    const QFont small = Tahoma(8);
    const int line = QFontMetrics(title).height();
    painter.setFont(title);
    painter.setPen(Qt::blue);
    const QFontMetrics titleMetrics(title);
    painter.drawText(kLeft, 6 + titleMetrics.ascent(),
                     EllipsizeText(QString::fromStdString(result->title),
                                   [&titleMetrics](const QString& t) { return titleMetrics.horizontalAdvance(t); },
                                   width - kLeft));
    painter.setFont(small);
    painter.setPen(Qt::black);
    const int smallAscent = QFontMetrics(small).ascent();
    int y = 6 + line;
    for (const QString& text : TwoLines(QString::fromStdString(result->snippet), small, width)) {
      painter.drawText(kLeft, y + smallAscent, text);
      y += line;
    }
    int x = kLeft;
    if (result->kind == kSponsoredWebResult) {
      QFont tag = small;
      tag.setBold(true);
      tag.setUnderline(true);
      painter.setFont(tag);
      painter.setPen(Qt::red);
      const QString sponsored = QStringLiteral("Sponsored Link");
      painter.drawText(kLeft, y + smallAscent, sponsored);
      x = 15 + QFontMetrics(tag).horizontalAdvance(sponsored);
      painter.setFont(small);
    }
    painter.setPen(QColor(0, 128, 0));
    painter.drawText(x, y + smallAscent, QString::fromStdString(result->address + " " + result->sizeText));
  }
  if (selected) {
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
      painter.setPen(kFrameColours[i]);
      painter.drawRect(QRect(1 + i, 1 + i, width - 2 * (1 + i) - 1, height - 2 * (1 + i) - 1));
    }
    const QImage arrow = LoadResourceBitmap("WebArrowImage");
    if (!arrow.isNull()) painter.drawImage(width - arrow.width(), 1, arrow);
  }
}

}  // namespace ondo
