// Runs user searches over 100,000 file-like items in a window of its own on
// the display while a helper presses keys or a mouse button or not, and
// prints one line per run: "<name> changed=<0|1> rerun=<0|1> count=<items>".
//
//   search_interrupt_probe <index folder> <library folder> <key helper>
//
// Exit status 0 when every step could be made; 2 to 5 name the step that
// could not (library, display source, window activation, the helper's keys).
#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/inputpending.h"
#include "scanning/usersearch/searchstate.h"
#include "scanning/threadroles.h"
#include "search/windowservices.h"
#include "store/alldatabase.h"
#include "store/indexbinding.h"

namespace {

using namespace ondo;

constexpr int kItems = 100000;

class FileItem : public TIndexItem {
 public:
  std::string GetFieldText(int32_t field) override {
    switch (field) {
      case 2:
        return "file " + std::to_string(n) + ".pdf";
      case 3:
        return "/home/user/documents/folder" + std::to_string(n % 100);
      case 4:
        return std::to_string(36000 + n % 8000);
      case 6:
        return "file contents number " + std::to_string(n) + " with some words";
      default:
        return "";
    }
  }
  bool HasFormattedText(int32_t) override { return false; }
  std::string GetFormattedText(int32_t) override { return ""; }
  int32_t MaxBodySize() override { return 0; }
  int n = 0;
};

template <typename Done>
bool WaitFor(Done done, int ms) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  return true;
}

void RunAndPrint(const char* name, TUserSearch& search, int32_t mode, TDatabase& db, TSearchLastState& last) {
  bool changed = false;
  std::shared_ptr<IItemList> items;
  auto byDate = std::make_unique<TSortSpec>();
  byDate->AddKey(4, true);
  search.Run(mode, &db, byDate.get(), last, -1, -1, -1, changed, items);
  std::printf("%s changed=%d rerun=%d count=%d\n", name, changed ? 1 : 0, last.rerun ? 1 : 0,
              items ? items->Count() : -1);
  std::fflush(stdout);
}

// Waits until presses reach the layer: the helper's keys arrive.
bool KeysArrive() {
  return WaitFor(
      [] {
        platform::DiscardPendingInput();
        QThread::msleep(20);
        return platform::UserInputPending();
      },
      10000);
}

// The key-pressing helper, run while the probe says.
class KeyPresser {
 public:
  explicit KeyPresser(const char* program) : program_(QString::fromLocal8Bit(program)) {}
  ~KeyPresser() { Stop(); }
  // True once its presses (of keys, or with "button" of a mouse button)
  // reach the layer.
  bool Start(const QStringList& arguments = {}) {
    process_.start(program_, arguments);
    return process_.waitForStarted(10000) && KeysArrive();
  }
  void Stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(10000);
  }

 private:
  QString program_;
  QProcess process_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 4) return 1;
  const std::string folder = argv[1];
  SetMainThreadId(std::this_thread::get_id());
  if (!BindIndexLibraryFrom(argv[2])) return 2;
  InstallProgramWindowServices([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; });
  if (!platform::HasInputEventSource()) return 3;

  TAllDatabase db(100, "All", "all", folder);
  {
    Writer writer = db.GetWriter();
    FileItem item;
    for (item.n = 0; item.n < kItems; ++item.n) db.AddItem(writer, item, false);
  }

  QWidget window;
  window.resize(200, 100);
  window.show();
  window.activateWindow();
  if (!WaitFor([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }, 10000)) return 4;

  TUserSearch search;
  search.SelectTab(100).SetTerm("file", -1);
  TSearchLastState quiet;
  RunAndPrint("nokeys", search, kSearchIncremental, db, quiet);

  KeyPresser keys(argv[3]);
  if (!keys.Start()) return 5;
  TSearchLastState typed;
  RunAndPrint("typing", search, kSearchIncremental, db, typed);
  keys.Stop();
  QThread::msleep(100);
  RunAndPrint("again", search, kSearchIncremental, db, typed);

  if (!keys.Start({"button"})) return 5;
  TSearchLastState clicked;
  RunAndPrint("clicking", search, kSearchIncremental, db, clicked);
  keys.Stop();

  if (!keys.Start()) return 5;
  TSearchLastState forced;
  RunAndPrint("forced", search, kSearchForced, db, forced);
  keys.Stop();
  return 0;
}
