// A stand-in for the deskband components: publishes the windows it is asked
// for and writes every message they get to a record file, one line each:
//   "<label> band <wParam> <lParam>"        for "WM_ONDO_DESKBAND"
//   "<label> <message> <wParam> <lParam>"   for any other message
// The label is "worker", "loader" or "<class>=<title>".
//
//   deskband_fake <record file> [ignore=<code,...>] <window>...
// <window> is "worker" (class "OndoDeskBandWorker"), "loader" (class
// "OndoDeskBandLoader") or "<class>=<title>" (records only). The deskband
// windows react to "WM_ONDO_DESKBAND" unless the code is in the ignore list:
// 0 removes the window that got it, 4 at the loader removes the worker, 5 at
// the loader publishes a worker when there is none. The process ends when
// the last of its worker and loader windows is removed, or when its parent
// ends.
#include <sys/prctl.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "core/deskband.h"
#include "core/singleinstance.h"
#include "platform/winbus.h"

using namespace ondo::platform;

namespace {

class TFakeDeskband {
 public:
  TFakeDeskband(std::string record, std::set<WPARAM> ignored)
      : record_(std::move(record)), ignored_(std::move(ignored)), band_(ondo::WM_ONDO_DESKBAND()) {}

  bool Add(const std::string& spec) {
    if (spec == "worker") return Publish("worker", ondo::kDeskbandWorkerClass, "");
    if (spec == "loader") return Publish("loader", ondo::kDeskbandLoaderClass, "");
    const std::size_t eq = spec.find('=');
    if (eq == std::string::npos) return false;
    return Publish(spec, spec.substr(0, eq), spec.substr(eq + 1));
  }

 private:
  bool Publish(const std::string& label, const std::string& className, const std::string& title) {
    auto window = std::make_unique<MessageWindow>(className, title, [this, label](Msg& msg) {
      Handle(label, msg);
      return true;
    });
    if (!window->Published()) return false;
    windows_[label] = std::move(window);
    return true;
  }

  void Record(const std::string& label, const Msg& msg) {
    FILE* f = std::fopen(record_.c_str(), "a");
    if (!f) return;
    const std::string name = msg.message == band_ ? "band" : std::to_string(msg.message);
    std::fprintf(f, "%s %s %llu %lld\n", label.c_str(), name.c_str(), static_cast<unsigned long long>(msg.wParam),
                 static_cast<long long>(msg.lParam));
    std::fclose(f);
  }

  void Handle(const std::string& label, const Msg& msg) {
    Record(label, msg);
    if (msg.message != band_ || ignored_.count(msg.wParam) || (label != "worker" && label != "loader")) return;
    // Windows are removed after the handler has returned.
    if (msg.wParam == 0) {
      QTimer::singleShot(0, [this, label] { Remove(label); });
    } else if (msg.wParam == 4 && label == "loader") {
      QTimer::singleShot(0, [this] { Remove("worker"); });
    } else if (msg.wParam == 5 && label == "loader") {
      QTimer::singleShot(0, [this] {
        if (!windows_.count("worker")) Publish("worker", ondo::kDeskbandWorkerClass, "");
      });
    }
  }

  void Remove(const std::string& label) {
    windows_.erase(label);
    if (!windows_.count("worker") && !windows_.count("loader")) QCoreApplication::quit();
  }

  std::string record_;
  std::set<WPARAM> ignored_;
  std::uint32_t band_;
  std::map<std::string, std::unique_ptr<MessageWindow>> windows_;
};

}  // namespace

int main(int argc, char** argv) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (argc < 3) {
    std::fprintf(stderr, "usage: deskband_fake <record file> [ignore=<code,...>] <window>...\n");
    return 2;
  }
  QCoreApplication app(argc, argv);
  int first = 2;
  std::set<WPARAM> ignored;
  const std::string option = argv[2];
  if (option.rfind("ignore=", 0) == 0) {
    for (const QString& code : QString::fromStdString(option.substr(7)).split(',', Qt::SkipEmptyParts))
      ignored.insert(code.toULongLong());
    ++first;
  }
  TFakeDeskband band(argv[1], ignored);
  for (int i = first; i < argc; ++i)
    if (!band.Add(argv[i])) return 3;
  return app.exec();
}
