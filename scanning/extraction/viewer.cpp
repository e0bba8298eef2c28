/*
 * Decides whether document text extraction can be used, by a trial start of the extractor and a
 * setting in the state ini. Both answers sit in one mutex-guarded state and are computed on first
 * use, then returned unchanged until ForgetViewerState empties them. The combined checks take that
 * lock twice in turn, never nested, since the mutex is not recursive.
 */
#include "scanning/extraction/viewer.h"

#include <filesystem>
#include <mutex>
#include <optional>

#include "core/settings/adminini.h"
#include "core/startmodes.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "scanning/files/filesourceservices.h"
#include "scanning/scanlog.h"
#include "scanning/extraction/textaccess.h"

namespace ondo {
namespace {

constexpr int kStartCheckLimitMs = 5000;
// Without arguments the extractor ends at once with this status.
constexpr int kNoArgumentsStatus = 2;

struct ViewerState {
  std::mutex mutex;
  // Empty means not decided yet; a stored false is an answer too and is not checked again.
  std::optional<bool> installed;
  std::optional<bool> enabled;
};

ViewerState& State() {
  static ViewerState state;
  return state;
}

}  // namespace

bool ExtractorStarts(const std::string& folder, std::string* logLine) {
  const std::string program = platform::JoinPath(folder, kTextExtractorProgram);
  std::error_code error;
  if (!std::filesystem::is_regular_file(program, error)) {
    *logLine = std::string("Stellent: ") + kTextExtractorProgram + " is missing from " + folder;
    return false;
  }
  platform::StartOptions options;
  options.hidden = true;
  std::string why;
  platform::ProcessHandle process = platform::StartProcess(program, {}, options, &why);
  if (!process.Valid()) {
    *logLine = "Stellent: " + why;
    return false;
  }
  // A run without arguments should end by itself, so one still going after 5000 ms is ended and
  // counts as not starting.
  if (!process.Wait(kStartCheckLimitMs)) {
    platform::EndProcess(process.Pid(), 100);
    process.Wait(1000);
    *logLine = std::string("Stellent: ") + kTextExtractorProgram + " did not answer";
    return false;
  }
  // Any other status fails the check, 0 included.
  if (process.ExitCode() != kNoArgumentsStatus) {
    *logLine = std::string("Stellent: ") + kTextExtractorProgram + " ended with status " +
               std::to_string(process.ExitCode());
    return false;
  }
  *logLine = "Stellent: okay";
  return true;
}

bool ViewerInstalledCheck() {
  ViewerState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (!state.installed) {
    std::string line;
    // The trial start runs under the lock, so other callers wait for it, for seconds if the
    // extractor hangs, and the outcome is logged once.
    state.installed = ExtractorStarts(platform::ProgramFolder(), &line);
    LogUsage(line);
  }
  return *state.installed;
}

bool ViewerEnabledSetting() {
  ViewerState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (!state.enabled) {
    bool on = true;
    if (TAdminIni* ini = StateIni()) {
      if (ini->ValueExists("General", "UseStellant")) {
        // When both spellings exist the newer one wins; the older key is deleted either way, so
        // this step finds nothing next time.
        if (!ini->ValueExists("General", "UseStellent")) {
          ini->WriteBool("General", "UseStellent", ini->ReadBool("General", "UseStellant", true));
        }
        ini->DeleteKey("General", "UseStellant");
      }
      on = ini->ReadBool("General", "UseStellent", true);
    }
    state.enabled = on && StartMode() != smFileOpen;
  }
  return *state.enabled;
}

// The setting comes first, so a switched-off viewer causes no trial start here.
bool ViewerEnabledNow() { return ViewerEnabledSetting() && ViewerInstalledCheck(); }

// Same result as ViewerEnabledNow, but the installed check comes first, so it runs and is logged
// even when the setting is off.
bool ViewerUsableNow() { return ViewerInstalledCheck() && ViewerEnabledSetting(); }

void InstallViewerServices() {
  TFileSourceServices services = FileSourceServices();
  services.viewerEnabled = ViewerEnabledNow;
  services.viewerInstalled = ViewerInstalledCheck;
  services.viewerUsable = ViewerUsableNow;
  SetFileSourceServices(services);
}

void ForgetViewerState() {
  ViewerState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.installed.reset();
  state.enabled.reset();
}

}  // namespace ondo
