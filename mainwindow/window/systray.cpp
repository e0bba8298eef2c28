#include "mainwindow/window/systray.h"

#include <unistd.h>

#include <QFileInfo>
#include <chrono>
#include <thread>

#include "core/logs/usagelog.h"
#include "core/processstate.h"
#include "core/singleinstance.h"
#include "mainwindow/window/windowmessages.h"
#include "platform/eventlog.h"
#include "platform/folders.h"
#include "platform/process.h"

namespace ondo {
namespace {

void Log(const std::string& line) {
  try {
    WriteLogLine(line);
  } catch (const std::exception&) {
  }
}

std::string RealExecutableName(pid_t pid) {
  const QFileInfo exe(QString("/proc/%1/exe").arg(pid));
  return QFileInfo(exe.symLinkTarget()).fileName().toStdString();
}

bool RealWaitEnded(pid_t pid, int timeoutMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (platform::ProcessAlive(pid)) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

bool RealTerminate(pid_t pid) {
  std::string error;
  if (platform::EndProcess(pid, 1000, &error)) return true;
  platform::LogEvent(platform::EventType::Warning, "Tray helper not ended: " + error);
  return false;
}

TSystrayProcessHooks& Hooks() {
  static TSystrayProcessHooks hooks;
  return hooks;
}

std::string HandleText(platform::HWND hwnd) { return std::to_string(hwnd); }

}  // namespace

void SetSystrayProcessHooks(TSystrayProcessHooks hooks) { Hooks() = std::move(hooks); }

void WriteMainWindowHandle(platform::HWND hwnd) {
  Log("Window last: " + HandleText(ReadWindowHandleValue(kMainWindowHandleValue)));
  WriteWindowHandleValue(kMainWindowHandleValue, hwnd);
  Log("Window: " + HandleText(hwnd));
}

void WriteAppWindowHandle(bool clear, platform::HWND hwnd) {
  Log("App last: " + HandleText(ReadWindowHandleValue(kAppWindowHandleValue)));
  const platform::HWND value = clear ? 0 : hwnd;
  WriteWindowHandleValue(kAppWindowHandleValue, value);
  Log("App: " + HandleText(value));
}

platform::HWND ReadMainWindowHandle() { return ReadWindowHandleValue(kMainWindowHandleValue); }

platform::HWND FindOndoSystrayWindow() {
  const platform::HWND hwnd = ReadWindowHandleValue(kSystrayWindowHandleValue);
  if (hwnd == 0 || !platform::IsWindow(hwnd) || platform::WindowClassName(hwnd) != kSystrayWindowClass) return 0;
  return hwnd;
}

bool SignalOndoSystray() {
  const platform::HWND hwnd = FindOndoSystrayWindow();
  if (!hwnd) {
    Log("Systray: SignalOndoSystray - Systray not running.");
    return false;
  }
  Log("Systray: SignalOndoSystray - Sending message to systray (" + HandleText(hwnd) + ").");
  platform::PostMessage(hwnd, WM_SYSTRAY_NOTIFY, static_cast<platform::WPARAM>(getpid()), 1);
  return true;
}

void StartOndoSystray() {
  Log("Start systray systray signal");
  if (SignalOndoSystray()) {
    Log("Systray: StartOndoSystray - Already running.");
    return;
  }
  Log("Systray: StartOndoSystray - Launching systray...");
  const std::string program = platform::JoinPath(platform::ProgramFolder(), TrayFileName());
  std::string error;
  platform::StartOptions options;
  options.hidden = true;
  platform::ProcessHandle helper =
      platform::StartProcess(program, {std::to_string(getpid()), BaseName()}, options, &error);
  if (!helper.Valid()) platform::LogEvent(platform::EventType::Warning, "Tray helper not started: " + error);
}

void KillOndoSystray() {
  Log("Systray: KillOndoSystray - Attempting to kill systray.");
  const platform::HWND hwnd = FindOndoSystrayWindow();
  if (!hwnd) {
    Log("Systray: KillOndoSystray - Systray not running.");
    return;
  }
  const pid_t pid = platform::WindowProcessId(hwnd);
  if (pid <= 0) return;
  Log("Systray: KillOndoSystray - Systray window found.");
  const auto executable = Hooks().executableName ? Hooks().executableName : RealExecutableName;
  // Only our own helper of this user is asked and ended, never this process.
  if (pid == getpid() || executable(pid) != TrayFileName()) {
    Log("Systray: KillOndoSystray - Systray process not found.");
    return;
  }
  platform::PostMessage(hwnd, WM_SYSTRAY_NOTIFY, WM_SYSTRAY_NOTIFY, 0);
  Log("Systray: KillOndoSystray - Systray process found.");
  const auto waitEnded = Hooks().waitEnded ? Hooks().waitEnded : RealWaitEnded;
  if (!waitEnded(pid, kSystrayCloseWaitMs)) {
    Log("Systray: KillOndoSystray - Terminating process.");
    (Hooks().terminate ? Hooks().terminate : RealTerminate)(pid);
  }
  Log("Systray: KillOndoSystray - Systray closed.");
}

}  // namespace ondo
