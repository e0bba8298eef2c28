// ondo-systray: the tray helper of the program folder.
//
//   ondo-systray <process id> <base name>
//
// Shows the tray icon (QSystemTrayIcon; without a tray on the display it
// runs all the same, with no icon), publishes its window of class
// "OndoSystray" in the per-user value "OndoSystrayWindowHandle" of the base
// name's product key, and sends the icon's clicks to the main window of the
// program as WM_SYSTRAY_NOTIFY (0x401) with lParam the mouse message
// (0x201 left press, 0x203 left double click, 0x204 right press). The main
// window is the published "TDesktopMainForm" window of the process that
// started it or last signalled it (WM_SYSTRAY_NOTIFY with its process id and
// lParam 1). WM_SYSTRAY_NOTIFY with wParam 0x401 and lParam 0 ends it, and
// so does the end of that process (a program that was killed cannot ask):
// the helper checks four times a second that it still runs, telling it from
// a later process of the same id by its start time.
#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdlib>
#include <string>

#include "core/processstate.h"
#include "core/settings/productregistry.h"
#include "platform/process.h"
#include "platform/winbus.h"

using namespace ondo;

namespace {

constexpr std::uint32_t kSystrayNotify = 0x401;
constexpr const char* kHandleValue = "OndoSystrayWindowHandle";
constexpr int kOwnerCheckMs = 250;

QIcon TrayIcon() {
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(40, 90, 170));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(2, 2, 28, 28);
  painter.setPen(QPen(Qt::white, 4));
  painter.drawEllipse(9, 9, 14, 14);
  return QIcon(picture);
}

// The process the helper serves: the one that started it or last signalled
// it. A pid alone could name a later process once the owner is gone, so the
// owner's start time is kept beside it.
class TOwner {
 public:
  explicit TOwner(pid_t pid) { Follow(pid); }
  void Follow(pid_t pid) {
    pid_ = pid;
    started_ = pid > 0 ? platform::ProcessStartTime(pid) : 0;
  }
  pid_t Pid() const { return pid_; }
  bool Running() const {
    return started_ != 0 && platform::ProcessAlive(pid_) && platform::ProcessStartTime(pid_) == started_;
  }

 private:
  pid_t pid_ = 0;
  std::uint64_t started_ = 0;
};

platform::HWND OwnerWindow(pid_t owner) {
  for (const platform::WindowInfo& window : platform::FindWindows("TDesktopMainForm", ""))
    if (window.pid == owner) return window.hwnd;
  return 0;
}

void StoreHandle(platform::HWND hwnd) {
  try {
    WriteProductRegString(kHandleValue, std::to_string(hwnd), true);
  } catch (const std::exception&) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  TOwner owner(static_cast<pid_t>(std::atol(argv[1])));
  if (!owner.Running()) return 0;
  std::string base = argv[2];
  if (base.size() >= 2 && base.front() == '"' && base.back() == '"') base = base.substr(1, base.size() - 2);
  ProcessIdentity identity = Identity();
  identity.baseName = base;
  SetIdentity(identity);

  platform::MessageWindow window("OndoSystray", "OndoSystray", [&owner](platform::Msg& msg) {
    if (msg.message != kSystrayNotify) return false;
    if (msg.wParam == kSystrayNotify && msg.lParam == 0) {
      QCoreApplication::quit();
    } else if (msg.lParam == 1 && msg.wParam != 0) {
      owner.Follow(static_cast<pid_t>(msg.wParam));
    }
    return true;
  });
  if (!window.Published()) return 3;
  StoreHandle(window.Handle());

  QSystemTrayIcon icon(TrayIcon());
  icon.setToolTip(QString::fromStdString(base));
  QObject::connect(&icon, &QSystemTrayIcon::activated, [&owner](QSystemTrayIcon::ActivationReason reason) {
    std::int64_t mouse = 0;
    switch (reason) {
      case QSystemTrayIcon::Trigger: mouse = 0x201; break;
      case QSystemTrayIcon::DoubleClick: mouse = 0x203; break;
      case QSystemTrayIcon::Context: mouse = 0x204; break;
      default: return;
    }
    if (const platform::HWND target = OwnerWindow(owner.Pid())) platform::PostMessage(target, kSystrayNotify, 0, mouse);
  });
  if (QSystemTrayIcon::isSystemTrayAvailable()) icon.show();
  QTimer ownerCheck;
  QObject::connect(&ownerCheck, &QTimer::timeout, [&owner] {
    if (!owner.Running()) QCoreApplication::quit();
  });
  ownerCheck.start(kOwnerCheckMs);
  const int status = QApplication::exec();
  try {
    if (ReadProductRegString(kHandleValue, "0", true) == std::to_string(window.Handle()))
      WriteProductRegString(kHandleValue, "0", true);
  } catch (const std::exception&) {
  }
  return status;
}
