// A window that takes drops, for tests that drag out of another program:
//   drop_target OUT X Y
// shows a 300 x 100 window titled "Drop Target" at X, Y (root co-ordinates)
// and, for every drop, appends to the file OUT the offered formats, the
// dropped file URLs and the text:
//   formats=<format>,<format>...
//   uri=<url>                  (one line each)
//   text=<text, line breaks as \n>
//   dropped
// It accepts every drag with the proposed action and runs until it is ended
// from outside.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QUrl>

namespace {

class DropTarget : public QLabel {
 public:
  explicit DropTarget(QString out) : QLabel("Drop here"), out_(std::move(out)) {
    setAcceptDrops(true);
    setAlignment(Qt::AlignCenter);
    setWindowTitle("Drop Target");
  }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
  void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
  void dropEvent(QDropEvent* event) override {
    const QMimeData* data = event->mimeData();
    QString report = "formats=" + data->formats().join(",") + "\n";
    for (const QUrl& url : data->urls()) report += "uri=" + url.toString() + "\n";
    if (data->hasText()) report += "text=" + QString(data->text()).replace("\r", "").replace("\n", "\\n") + "\n";
    report += "dropped\n";
    event->acceptProposedAction();
    QFile file(out_);
    if (file.open(QIODevice::Append)) file.write(report.toUtf8());
    setText("Dropped");
  }

 private:
  QString out_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 4) return 3;
  DropTarget target(QString::fromLocal8Bit(argv[1]));
  target.setGeometry(std::atoi(argv[2]), std::atoi(argv[3]), 300, 100);
  target.show();
  return QApplication::exec();
}
