/*
 * Carries a signal out of its handler into the Qt event loop. The handler leaves the number in
 * g_signal and a byte in g_pipe, OnPipeReadable notes the request in g_requested, and CloseTarget
 * runs g_target. The request stays noted, so a target set later still gets its close.
 */
#include "core/terminationsignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <string>
#include <utility>

#include "platform/eventlog.h"

namespace ondo {
namespace {

int g_pipe[2] = {-1, -1};
std::atomic<int> g_signal{0};
bool g_requested = false;
std::function<void()> g_target;

// Makes only calls allowed in a signal handler; errno is put back because write may change it
// under the interrupted code.
extern "C" void OnTerminationSignal(int signal) {
  const int saved = errno;
  g_signal.store(signal);
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
  errno = saved;
}

// Goes through the event loop, so the target never runs inside the notifier or
// SetTerminationTarget; it is tested again because it may be emptied meanwhile.
void CloseTarget() {
  QTimer::singleShot(0, QCoreApplication::instance(), [] {
    if (g_target) g_target();
  });
}

void OnPipeReadable() {
  char bytes[16];
  while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
  }
  // Each signal resets separately, so a SIGHUP can still follow a SIGTERM here; it is dropped.
  if (g_requested) return;
  g_requested = true;
  const int signal = g_signal.load();
  platform::LogEvent(platform::EventType::Information,
                     std::string("Closing on ") + (signal == SIGHUP ? "SIGHUP" : "SIGTERM") + " (session end)");
  if (g_target) CloseTarget();
}

}  // namespace

bool InstallTerminationSignals() {
  if (g_pipe[0] >= 0) return true;
  if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_pipe[0] = g_pipe[1] = -1;
    return false;
  }
  auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { OnPipeReadable(); });
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGHUP, &action, nullptr) == 0;
}

void SetTerminationTarget(std::function<void()> closeMainWindow) {
  g_target = std::move(closeMainWindow);
  if (g_requested && g_target) CloseTarget();
}

bool TerminationRequested() { return g_requested; }

}  // namespace ondo
