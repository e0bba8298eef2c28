#pragma once
// The surroundings of a file-scanner benchmark: a temporary root with a
// "disk" (the only fixed drive of a mount table made for it) and a data
// folder, the var conduits, the index library bound from the build, the
// scanning links and services, and the All database loaded.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/adminini.h"
#include "core/processstate.h"
#include "scanning/filescanner.h"
#include "scanning/mounts.h"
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

class ScanSurroundings {
 public:
  // The tree to scan is made below `disk` by the benchmark.
  ScanSurroundings(const char* name, const std::vector<std::string>& contentExtensions) : root_(MakeRoot(name)) {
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
    const auto exe = fs::read_symlink("/proc/self/exe");
    bound_ = BindIndexLibraryFrom((exe.parent_path().parent_path() / "lib/ondo").string());
    if (!bound_) return;
    TScanningLinks links;
    links.manager = &ScannerManagerLink();
    SetScanningLinks(links);
    SetScannerServices(&ScanningServices());
    TScannerHooks hooks;
    hooks.idleTime = [] { return 3600000u; };
    SetScannerHooks(hooks);
    database_ = std::make_unique<TAllDatabase>(100, "All", "all", data);
    WaitForDatabaseLoad(database_.get(), IndexCore());
    database_->Load();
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
    std::filesystem::remove_all(root_, error);
  }
  ScanSurroundings(const ScanSurroundings&) = delete;
  ScanSurroundings& operator=(const ScanSurroundings&) = delete;

  bool Bound() const { return bound_; }
  TAllDatabase& Database() { return *database_; }

  std::string disk;
  std::string data;

 private:
  std::string root_;
  bool bound_ = false;
  std::unique_ptr<TAllDatabase> database_;
};

}  // namespace ondo::bench
