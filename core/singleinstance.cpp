/*
 * Keeps to one running copy by probing and taking named mutexes. A start that finds no other copy
 * takes the running mutex and returns; otherwise it passes its request on through product values
 * and window messages and exits. Names, mutexes and the clock live in one static state without
 * locking.
 */
#include "core/singleinstance.h"

#include <QFileInfo>
#include <QString>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>

#include "core/settings/buildidentity.h"
#include "core/exitcodes.h"
#include "core/messages.h"
#include "core/processstate.h"
#include "core/settings/productregistry.h"
#include "core/startmodes.h"
#include "platform/namedmutex.h"

namespace ondo {
namespace {

struct InstanceState {
  std::optional<std::string> runningName;
  std::optional<std::string> closingName;
  platform::NamedMutex running;
  platform::NamedMutex closing;
  TInstanceClock clock;
};

InstanceState& State() {
  static InstanceState state;
  return state;
}

// Pending messages are handled before each sleep, so windows keep responding during a wait. The
// foreground window is reported as 0, which differs from any real handle.
TInstanceClock RealClock() {
  return {MonotonicMs,
          [](int ms) {
            PumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
          },
          [] { return platform::HWND{0}; }};
}

// Keeping the first name means that later probes and takes use the same one, even if the base name
// were to change.
const std::string& CachedName(std::optional<std::string>& cache, const char* suffix) {
  if (!cache) cache = "Dastrow_" + BaseName() + suffix;
  return *cache;
}

[[noreturn]] void RefuseUncheckable(const std::string& reason) {
  throw std::runtime_error("Cannot tell whether another copy of " + ProductName() + " runs: " + reason);
}

// Whether the mutex is owned; a lock folder that is refused is no answer.
bool MutexExists(const std::string& name) {
  std::string error;
  const platform::TMutexProbe probe = platform::NamedMutex::Probe(name, &error);
  // Raising is the cautious answer: taking "unknown" for "not running" could let a second copy
  // start.
  if (probe == platform::TMutexProbe::Unknown) RefuseUncheckable(error);
  return probe == platform::TMutexProbe::Owned;
}

// False covers two cases, a failed Create and a mutex that already existed. EnsureSingleInstance
// tells them apart by whether `error` received text.
bool TakeMutex(platform::NamedMutex& mutex, const std::string& name, bool take, std::string* error = nullptr) {
  if (!take) {
    mutex.Close();
    return true;
  }
  bool existed = false;
  if (!mutex.Create(name, true, &existed, error)) return false;
  return !existed && mutex.Owned();
}

bool MutexPairExists(const std::string& name, const char* legacyName) {
  if (MutexExists(name)) return true;
  return Edition() != kEditionPortal && MutexExists(legacyName);
}

}  // namespace

std::uint32_t MonotonicMs() {
  using namespace std::chrono;
  // The 32-bit value wraps about every 49.7 days. Unsigned subtraction still gives the elapsed
  // time: from 4294967000 to 704 after the wrap is 1000 ms.
  return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SetInstanceClock(TInstanceClock clock) {
  const TInstanceClock real = RealClock();
  if (!clock.nowMs) clock.nowMs = real.nowMs;
  if (!clock.sleep) clock.sleep = real.sleep;
  if (!clock.foregroundWindow) clock.foregroundWindow = real.foregroundWindow;
  State().clock = std::move(clock);
}

const TInstanceClock& InstanceClock() {
  // An empty nowMs marks a clock that was not set yet.
  if (!State().clock.nowMs) SetInstanceClock({});
  return State().clock;
}

std::string RunningMutexName() { return CachedName(State().runningName, "_running"); }
std::string ClosingMutexName() { return CachedName(State().closingName, "_closing"); }

void ResetInstanceState() {
  InstanceState& state = State();
  state.running.Close();
  state.closing.Close();
  state.runningName.reset();
  state.closingName.reset();
}

bool SetRunningMutex(bool take) { return TakeMutex(State().running, RunningMutexName(), take); }
bool SetClosingMutex(bool take) { return TakeMutex(State().closing, ClosingMutexName(), take); }

bool InstanceRunning() { return MutexPairExists(RunningMutexName(), "Dastrow_Vantrel_running"); }
bool ClosingInstanceExists() { return MutexPairExists(ClosingMutexName(), "Dastrow_Vantrel_closing"); }

// `limitMs` must not be negative, as it is compared unsigned. Time is checked between sleeps of
// 1000 ms, so a limit of 2500 ends after about 3000.
bool WaitForClosingInstance(int limitMs) {
  const TInstanceClock& clock = InstanceClock();
  const std::uint32_t start = clock.nowMs();
  while (ClosingInstanceExists() && clock.nowMs() - start < static_cast<std::uint32_t>(limitMs)) clock.sleep(1000);
  // Asked again, so a copy that went away during the last sleep counts as gone.
  return ClosingInstanceExists();
}

// The message layer keeps each table's numbers; asking it every time follows
// a change of the per-user table (another runtime folder).
std::uint32_t WM_ONDO_ACTIVATE() { return platform::RegisterWindowMessage("WM_ONDO_ACTIVATE"); }
std::uint32_t WM_ONDO_DESKBAND() { return platform::RegisterWindowMessage("WM_ONDO_DESKBAND"); }

void WriteWindowHandleValue(const std::string& name, platform::HWND hwnd) {
  WriteProductRegString(name, hwnd == 0 ? "0" : std::to_string(hwnd), true);
}

platform::HWND ReadWindowHandleValue(const std::string& name) {
  bool ok = false;
  const qulonglong value = QString::fromStdString(ReadProductRegString(name, "0", true)).toULongLong(&ok);
  return ok ? value : 0;
}

platform::HWND RunningMainWindow() {
  if (!InstanceRunning()) return 0;
  const platform::HWND hwnd = ReadWindowHandleValue(kMainWindowHandleValue);
  // The stored handle can outlive its window, and its number may by then belong to another one;
  // hence the check for a live window and then for its title.
  if (hwnd == 0 || !platform::IsWindow(hwnd)) return 0;
  const std::string title = platform::WindowTitle(hwnd).substr(0, 255);
  const std::string product = ProductName();
  return title.compare(0, product.size(), product) == 0 ? hwnd : 0;
}

bool PostToRunningInstance(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  const platform::HWND hwnd = RunningMainWindow();
  return hwnd != 0 && platform::PostMessage(hwnd, message, wParam, lParam);
}

bool ForwardSetServerSwitch() {
  TSetServerSwitch server;
  // True means the switch was present, even if no window could be reached.
  if (!ParseSetServerSwitch(server)) return false;
  if (server.on)
    PostToRunningInstance(kMsgSetServer, 1, server.port);
  else
    PostToRunningInstance(kMsgSetServer, 0, 0);
  return true;
}

void ForwardSavedSearchArgument() {
  // Made absolute here because the running copy may have a different working folder.
  const QString path = QFileInfo(QString::fromStdString(Argument(1))).absoluteFilePath();
  // Must be stored before the message is posted, since the message itself carries no path.
  WriteProductRegString(kOpenSavedSearchValue, path.toStdString(), true);
  PostToRunningInstance(kMsgOpenSavedSearch, 0, 0);
}

// Returning means this process may go on; a second copy ends in ExitProgram instead.
void EnsureSingleInstance() {
  if (RunningAsInstaller()) {
    SetRunningMutex(true);
    return;
  }
  if (!InstanceRunning()) {
    // Two copies started at the same moment both find none running: the one
    // whose take fails ends as a second copy.
    std::string error;
    if (TakeMutex(State().running, RunningMutexName(), true, &error)) return;
    // Without error text the mutex was simply taken by another copy in the meantime, and this
    // start continues as a second copy.
    if (!error.empty()) RefuseUncheckable(error);
  }
  // The first matching case wins. The server switch is forwarded by its own condition, so that
  // branch has nothing left to do.
  if (IsSavedSearchArgument()) {
    ForwardSavedSearchArgument();
  } else if (ForwardSetServerSwitch()) {
  } else if (UninstallSwitchGiven()) {
    ShowMessageDialog("Please close " + ProductName() + " before attempting to un-install.", TMsgDlgType::Error,
                      mbOK, 0, mrOk);
  } else if (!ClosingInstanceExists()) {
    // A copy that is closing is not brought forward, nor is one already in front.
    const platform::HWND hwnd = RunningMainWindow();
    if (hwnd != 0 && hwnd != InstanceClock().foregroundWindow())
      platform::PostMessage(hwnd, WM_ONDO_ACTIVATE(), 0, 0);
  }
  ExitProgram(kExitOtherCopy);
}

}  // namespace ondo
