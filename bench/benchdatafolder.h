#pragma once
// A benchmark's data folder: a fresh folder under $TMPDIR made the process's
// data folder, its settings store, and the index library bound from the
// build. Aborts when the library cannot be bound; the folder is removed, the
// tab tables cleared and the tab databases freed at the end.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/processstate.h"
#include "core/settings/adminini.h"
#include "store/database.h"
#include "store/indexbinding.h"
#include "store/tabs/tabtable.h"

namespace ondo::bench {

class TBenchDataFolder {
 public:
  explicit TBenchDataFolder(const std::string& name) {
    const char* tmp = std::getenv("TMPDIR");
    folder_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/ondo-bench-" + name + "-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder_);
    ProcessIdentity identity = Identity();
    identity.dataFolder = folder_;
    SetIdentity(identity);
    ini_ = std::make_unique<TAdminIni>(folder_ + "/state.ini");
    SetStateIni(ini_.get());
    if (!BindIndexLibraryFrom(ONDO_BENCH_LIBRARY_DIR)) std::abort();
  }
  ~TBenchDataFolder() {
    ClearTabTable(0);
    FreeTabDatabases();
    SetStateIni(nullptr);
    std::filesystem::remove_all(folder_);
  }
  TBenchDataFolder(const TBenchDataFolder&) = delete;
  TBenchDataFolder& operator=(const TBenchDataFolder&) = delete;

  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
  std::unique_ptr<TAdminIni> ini_;
};

}  // namespace ondo::bench
