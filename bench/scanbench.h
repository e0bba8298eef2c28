#pragma once
// The surroundings of a file-scanner benchmark (or a test's helper that
// scans): a root with a
// "disk" (the only fixed drive of a mount table made for it) and a data
// folder, the var conduits, the index library bound from the build, the
// scanning links and services, and the All database loaded.
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/settings/adminini.h"
#include "core/processstate.h"
#include "scanning/files/filescanner.h"
#include "scanning/files/mounts.h"
#include "scanning/scanclock.h"
#include "scanning/scanner.h"
#include "scanning/scannermanager.h"
#include "scanning/threadroles.h"
#include "scanning/varconduit.h"
#include "store/alldatabase.h"
#include "store/indexbinding.h"

namespace ondo::bench {

inline std::string MakeRoot(const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  std::string root = std::string(tmp != nullptr ? tmp : "/tmp") + "/ondo-bench-" + name + "-XXXXXX";
  if (mkdtemp(root.data()) == nullptr) return {};
  return root;
}

// The scanner manager as the scanning link and the databases' services, and
// a user who has been idle for an hour.
inline void InstallScanningLinks() {
  TScanningLinks links;
  links.manager = &ScannerManagerLink();
  SetScanningLinks(links);
  SetScannerServices(&ScanningServices());
  TScannerHooks hooks;
  hooks.idleTime = [] { return 3600000u; };
  SetScannerHooks(hooks);
}

class ScanSurroundings {
 public:
  // A fresh root, removed at the end, and the index library of the build
  // that holds this benchmark. The tree to scan is made below `disk`.
  ScanSurroundings(const char* name, const std::vector<std::string>& contentExtensions)
      : ScanSurroundings(MakeRoot(name), BuildLibraryFolder(), contentExtensions) {
    removeRoot_ = true;
  }
  // The disk and data folders below `root` (made when missing), kept at the
  // end; the index library from `libraryFolder`.
  ScanSurroundings(const std::string& root, const std::string& libraryFolder,
                   const std::vector<std::string>& contentExtensions)
      : root_(root) {
    namespace fs = std::filesystem;
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) setenv(variable, root_.c_str(), 1);
    disk = root_ + "/disk";
    data = root_ + "/data";
    fs::create_directories(disk);
    fs::create_directories(data);
    std::ofstream(root_ + "/mountinfo") << "22 1 8:1 / " << disk << " rw - ext4 /dev/sda1 rw\n";
    SetMountTablePath(root_ + "/mountinfo");
    SetMainThreadId(std::this_thread::get_id());
    CreateVarConduits();
    GetScannerVarConduit(true)->SetContentExtensions(&contentExtensions);
    ProcessIdentity identity = Identity();
    identity.dataFolder = data;
    SetIdentity(identity);
    bound_ = BindIndexLibraryFrom(libraryFolder);
    if (!bound_) return;
    InstallScanningLinks();
    database_ = std::make_unique<TAllDatabase>(100, "All", "all", data);
    WaitForDatabaseLoad(database_.get(), IndexCore());
    database_->Load();
  }
  static std::string BuildLibraryFolder() {
    const auto exe = std::filesystem::read_symlink("/proc/self/exe");
    return (exe.parent_path().parent_path() / "lib/ondo").string();
  }
  ~ScanSurroundings() {
    std::thread([] {
      SetScannerThreadId(std::this_thread::get_id());
      FreeFileScanner();
      SetScannerThreadId(std::thread::id());
    }).join();
    database_.reset();
    SetScannerServices(nullptr);
    SetScanningLinks({});
    SetScannerHooks({});
    SetMountTablePath("");
    std::error_code error;
    if (removeRoot_) std::filesystem::remove_all(root_, error);
  }
  ScanSurroundings(const ScanSurroundings&) = delete;
  ScanSurroundings& operator=(const ScanSurroundings&) = delete;

  bool Bound() const { return bound_; }
  TAllDatabase& Database() { return *database_; }

  std::string disk;
  std::string data;

 private:
  std::string root_;
  bool removeRoot_ = false;
  bool bound_ = false;
  std::unique_ptr<TAllDatabase> database_;
};

// The system clock with its tick count slowed down `factor` times: under an
// instruction counter (which runs the program some 50 times slower) the
// scanner then commits after as many files as it does at full speed.
class TSlowedScanClock : public TScanClock {
 public:
  TSlowedScanClock(TScanClock& system, double factor)
      : system_(system), factor_(factor), startTick_(system.TickCount()),
        start_(std::chrono::steady_clock::now()) {}
  std::uint32_t TickCount() override {
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    return startTick_ + static_cast<std::uint32_t>(ms / factor_);
  }
  TDateTime Now() override { return system_.Now(); }
  void Sleep(std::uint32_t milliseconds) override { system_.Sleep(milliseconds); }
  void WaitForMessage(std::uint32_t milliseconds) override { system_.WaitForMessage(milliseconds); }
  bool WaitEvent(platform::SyncEvent& event, std::uint32_t milliseconds) override {
    return system_.WaitEvent(event, milliseconds);
  }

 private:
  TScanClock& system_;
  double factor_;
  std::uint32_t startTick_;
  std::chrono::steady_clock::time_point start_;
};

// Installs the slowed clock when ONDO_BENCH_CLOCK_SLOWDOWN names a factor
// (for runs under callgrind); otherwise the system clock stays.
inline void SlowScanClockFromEnvironment() {
  const char* factor = std::getenv("ONDO_BENCH_CLOCK_SLOWDOWN");
  if (factor == nullptr || std::atof(factor) <= 0) return;
  SetScanClock(nullptr);
  static TSlowedScanClock clock(ScanClock(), std::atof(factor));
  SetScanClock(&clock);
}

// Runs a scan on a thread that counts as the scanner thread, each step
// followed by the after-commit check of a scanner-thread pass (so the index
// commits as the scanner thread has it commit); seconds. `eachStep` runs
// after every step.
template <class EachStep>
double RunFullScan(EachStep eachStep) {
  double seconds = 0;
  std::thread worker([&] {
    SetScannerThreadId(std::this_thread::get_id());
    SyncVarConduitToScanner();
    TFileScanner& scanner = CreateFileScanner();
    const auto start = std::chrono::steady_clock::now();
    scanner.StartScan();
    while (scanner.GetState().GetState() != kScanComplete) {
      bool idle = true;
      TScannerManager::Instance()->Step(idle);
      AfterCommitCheck(idle);
      eachStep();
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    SetScannerThreadId(std::thread::id());
  });
  worker.join();
  return seconds;
}
inline double RunFullScan() {
  return RunFullScan([] {});
}

}  // namespace ondo::bench
