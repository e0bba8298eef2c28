// Writes a PDF with one page per argument text:
//   pdf_pages <file.pdf> <text of page 1> [<text of page 2> ...]
// (runs on the offscreen platform; exit code 1 on a usage error).
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 3) return 1;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QPdfWriter writer(QString::fromLocal8Bit(argv[1]));
  writer.setResolution(72);
  QPainter painter(&writer);
  QFont font("DejaVu Sans");
  font.setPointSize(14);
  painter.setFont(font);
  for (int i = 2; i < argc; ++i) {
    if (i > 2) writer.newPage();
    painter.drawText(QRect(40, 40, 500, 600), Qt::TextWordWrap, QString::fromLocal8Bit(argv[i]));
  }
  return painter.end() ? 0 : 1;
}
