/*
 * Answers whether the document viewer kit is in place by looking at the program folder, the viewer
 * folder and the machine registry, and keeps this program's entry in the list of programs that
 * share the kit. Registering adds a value under the clients key; removing deletes it and goes on
 * to the files and keys once no value is left. One state behind a mutex holds the filter pack
 * answer, worked out on first demand, and the download progress. Registry exceptions stop inside
 * these functions, so callers get a plain answer or nothing.
 */
#include "panes/preview/filterpack.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

#include "core/processstate.h"
#include "core/startmodes.h"
#include "core/settings/memini.h"
#include "platform/folders.h"
#include "platform/registry.h"
#include "scanning/extraction/viewer.h"

namespace ondo {
namespace {

namespace fs = std::filesystem;

struct TFilterPackState {
  std::mutex mutex;
  // Empty means not asked yet. Once set, the answer serves later calls whatever folder they pass,
  // until ForgetFilterPackState.
  std::optional<bool> filterPack;
  long long progress = -3;
};

// Built on the first call. The callers take the mutex themselves, so this must not lock it.
TFilterPackState& State() {
  static TFilterPackState state;
  return state;
}

std::string FiltersFolder(const std::string& viewerFolder) { return (fs::path(viewerFolder) / "Filters").string(); }

std::string ClientName() { return Identity().baseName; }

// Deletes `key` when it has neither values nor subkeys.
void DeleteKeyWhenEmpty(platform::TRegistry& reg, const std::string& key) {
  if (!reg.OpenKey(key, false)) return;
  const bool empty = reg.GetValueNames().empty() && !reg.HasSubKeys();
  // Closed before the deletion, so that the key is not still held open by this object.
  reg.CloseKey();
  if (empty) reg.DeleteKey(key);
}

}  // namespace

std::string ViewerVersion() {
  std::error_code ec;
  // With an error code a failing lookup counts as a missing file instead of throwing.
  return fs::is_regular_file(fs::path(platform::ProgramFolder()) / "ondo-textextractor", ec) ? "800a" : "fileError";
}

bool ViewerCurrent() {
  if (ViewerVersion() != "800a") return false;
  try {
    platform::TRegistry reg(platform::KEY_READ);
    reg.SetRootKey(platform::HKEY_LOCAL_MACHINE);
    if (!reg.KeyExists(kViewerClassKey)) return false;
    if (!reg.OpenKeyReadOnly(kViewerFilterKey)) return false;
    const std::string filters = FiltersFolder(StartValues().viewerFolder);
    std::error_code ec;
    // The paths are compared as text: for the viewer folder "/opt/v" only "/opt/v/Filters"
    // matches, not the same folder written with a slash at its end.
    return reg.ReadString("FilterPath") == filters && fs::is_directory(filters, ec);
  } catch (...) {
    return false;
  }
}

bool InstallerComplete() { return false; }

bool FilterPackInstalled(const std::string& folder) {
  TFilterPackState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (!state.filterPack) {
    bool installed = !StartValues().portalFeaturesOn;
    if (!installed) {
      std::ifstream in(fs::path(FiltersFolder(folder)) / "filterpack.ini", std::ios::binary);
      if (in) {
        std::stringstream text;
        text << in.rdbuf();
        TMemIniFile ini;
        ini.Parse(text.str());
        const auto version = ini.Value("General", "FilterPackVersion");
        // A missing file, section or value leaves the answer false, as does an empty version.
        installed = version && !version->empty();
      }
    }
    state.filterPack = installed;
  }
  return *state.filterPack;
}

std::string ViewerDownloadStatusText(long long progress) {
  switch (progress) {
    case -3: return "File Viewer download complete";
    case -2: return "Attempting to download Viewer...";
    case -1: return "Viewer installation failed. Restart Ondo.";
    // Multiplying first keeps the fraction that integer division would lose: 2473634 bytes give
    // 247363400 / 4947269 = 49 percent, rounded down.
    default: return "File Viewer download: " + std::to_string(progress * 100 / kViewerInstallerSize) + "% complete.";
  }
}

long long ViewerDownloadProgress() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().progress;
}

void StartViewerDownload() {}

void InstallViewerAtStart() {
  if (ViewerEnabledSetting()) RegisterViewerClient();
}

void RegisterViewerClient() {
  try {
    platform::TRegistry reg;
    reg.SetRootKey(platform::HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(kViewerClientsKey, true)) return;
    if (!reg.ValueExists(ClientName())) reg.WriteBool(ClientName(), true);
  } catch (...) {
  }
}

void RemoveViewerIfUnused() {
  bool unused = true;
  try {
    platform::TRegistry reg;
    reg.SetRootKey(platform::HKEY_LOCAL_MACHINE);
    if (reg.OpenKey(kViewerClientsKey, false)) {
      // Our own value goes before the count, otherwise it would keep the kit in use forever.
      reg.DeleteValue(ClientName());
      unused = reg.GetValueNames().empty();
    }
  } catch (...) {
  }
  if (unused) UninstallViewerFiles(StartValues().viewerFolder);
}

void UninstallViewerFiles(const std::string& viewerFolder) {
  std::error_code ec;
  // An empty folder would turn into the relative path "Filters" and delete below the working
  // directory.
  if (!viewerFolder.empty()) {
    fs::remove_all(FiltersFolder(viewerFolder), ec);
    fs::remove_all(viewerFolder, ec);
  }
  fs::remove_all(fs::path(platform::ProgramFolder()) / "Filters", ec);
  try {
    platform::TRegistry reg;
    reg.SetRootKey(platform::HKEY_LOCAL_MACHINE);
    if (reg.OpenKey(kViewerClientsKey, false)) reg.DeleteValue(ClientName());
    reg.CloseKey();
    if (reg.OpenKey(kViewerFilterKey, false)) reg.DeleteValue("FilterPath");
    reg.CloseKey();
    DeleteKeyWhenEmpty(reg, kViewerClientsKey);
    DeleteKeyWhenEmpty(reg, kViewerFilterKey);
    // The parent comes last: while OutsideX exists below it, it has a subkey and would be kept.
    DeleteKeyWhenEmpty(reg, "SOFTWARE\\Oix");
  } catch (...) {
  }
}

void DeleteViewerInstallers() {
  std::error_code ec;
  for (const char* name : {"filts775.exe", "filts800.exe", "filts800a.exe", "filts800a_s.exe"})
    fs::remove(fs::path(platform::ProgramFolder()) / name, ec);
}

void ForgetFilterPackState() {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().filterPack.reset();
  State().progress = -3;
}

}  // namespace ondo
