/*
 * Ends a run in a fixed order: windows are freed, the closing mark and settings are written, and
 * only then is a successor process started, so it finds the settings already saved. Starting,
 * debugger detection and the program path go through hooks held in one function-local static.
 */
#include "core/shutdown.h"

#include "core/settings/adminini.h"
#include "core/exitcodes.h"
#include "core/settings/options.h"
#include "core/settings/productregistry.h"
#include "core/startmodes.h"
#include "core/logs/usagelog.h"
#include "core/logs/watchdog.h"
#include "core/workerthreads.h"
#include "platform/eventlog.h"
#include "platform/folders.h"
#include "platform/process.h"

namespace ondo {
namespace {

TShutdownHooks& Hooks() {
  static TShutdownHooks hooks;
  return hooks;
}

bool RealStart(const std::string& program, const std::vector<std::string>& arguments) {
  std::string error;
  platform::ProcessHandle handle = platform::StartProcess(program, arguments, {}, &error);
  if (!handle.Valid()) platform::LogEvent(platform::EventType::Error, "Could not start " + program + ": " + error);
  return handle.Valid();
}

// Starts the new process and records `code`; a failed start is logged and
// recorded as nothing special, so the run ends as a normal end.
void StartSuccessor(const std::string& what, const std::string& program, const std::vector<std::string>& arguments,
                    std::uint8_t code) {
  if (Hooks().startProcess(program, arguments)) {
    SetExitCode(code);
    return;
  }
  const std::string line = what + " failed: could not start " + program;
  platform::LogEvent(platform::EventType::Error, line);
  WriteForcedLogLine(line);
}

}  // namespace

// Fills each empty member, so the code here can call the hooks without testing them.
void SetShutdownHooks(TShutdownHooks hooks) {
  if (!hooks.startProcess) hooks.startProcess = RealStart;
  if (!hooks.debuggerAttached) hooks.debuggerAttached = [] { return TracerAttached(); };
  if (!hooks.programPath) hooks.programPath = platform::ProgramPath;
  Hooks() = std::move(hooks);
}

// Leaves `mainWindow` null. It may be null on entry, and then neither a restart nor a hand-over
// takes place.
void ShutdownProgram(std::unique_ptr<TMainWindowBase>& mainWindow) {
  if (!Hooks().startProcess) SetShutdownHooks({});
  StartupServices().FreeDesktopHeaderForm();
  const bool hadWindow = mainWindow != nullptr;
  bool restart = false;
  std::string handOverPath;
  if (hadWindow) {
    // Both answers must be read before the reset, which destroys the window that holds them.
    restart = mainWindow->RestartRequested();
    handOverPath = mainWindow->HandOverPath();
    mainWindow.reset();
  }
  if (!UninstallSwitchGiven()) {
    // A failed write is only logged, so the settings are still saved and a requested restart still
    // happens.
    try {
      WriteProductRegString("LastRunClosed", "Ok", true);
    } catch (const std::exception& error) {
      platform::LogEvent(platform::EventType::Warning, std::string("LastRunClosed not stored: ") + error.what());
    }
    if (TAdminIni* ini = StateIni()) {
      ini->UpdateFile();
      // A scanner thread left running may still read the settings.
      if (!WorkerThreadAbandoned()) {
        // The global pointer is cleared before the delete, so StateIni() does not hand out a freed
        // object.
        SetStateIni(nullptr);
        delete ini;
      }
    }
  }
  if (hadWindow && !Hooks().debuggerAttached()) {
    // A restart takes precedence over a hand-over, and an embedded run is not handed over. An
    // embedded restart passes its host window on: for handle 4711 the arguments are "embedded" and
    // "4711".
    const bool embedded = StartMode() == smEmbedded;
    if (restart) {
      std::vector<std::string> arguments;
      if (embedded) arguments = {"embedded", std::to_string(StartValues().hostWindow)};
      StartSuccessor("Restart", Hooks().programPath(), arguments, kExitRestarted);
    } else if (StartValues().handOverRequested && !embedded) {
      StartSuccessor("Hand-over", handOverPath, {}, kExitHandedOver);
    }
  }
  ResetPublisherPaths();
}

}  // namespace ondo
