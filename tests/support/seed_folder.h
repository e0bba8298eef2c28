#pragma once
// What the seeding helpers (tests/helpers/*_seed.cpp) share: they add items
// to a data folder's databases, as a source stores them, while the program
// is not running, so that a program started afterwards finds them.
//
// TSeedFolder makes the process use the data folder (its identity and
// "state.ini"), binds the index library from the given folder and loads
// window 0's tab table, whose maker makes the databases as the program
// does; its destructor clears the tab table, frees the databases and drops
// the settings again. One at a time, on the main thread.
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/processstate.h"
#include "core/settings/adminini.h"
#include "platform/folders.h"
#include "store/database.h"
#include "store/indexbinding.h"
#include "store/tabs/tabtable.h"

namespace ondo::test {

class TSeedFolder {
 public:
  TSeedFolder(const std::string& folder, const std::string& libraryFolder)
      : ini_((std::filesystem::create_directories(folder), platform::JoinPath(folder, "state.ini"))) {
    ProcessIdentity identity = Identity();
    identity.dataFolder = folder;
    SetIdentity(identity);
    SetStateIni(&ini_);
    bound_ = BindIndexLibraryFrom(libraryFolder);
    if (bound_) LoadTabTable(0);
  }
  ~TSeedFolder() {
    if (bound_) {
      ClearTabTable(0);
      FreeTabDatabases();
    }
    SetStateIni(nullptr);
  }
  TSeedFolder(const TSeedFolder&) = delete;
  TSeedFolder& operator=(const TSeedFolder&) = delete;

  // False when the index library could not be bound (nothing else works).
  bool Bound() const { return bound_; }
  // The database of a tab of window 0, loaded; null when the tab or its
  // database is missing or the database does not load.
  TDatabase* LoadedTabDatabase(int32_t tabId) {
    const TabInfoPtr tab = LookupTabInfo(0, tabId);
    TDatabase* database = tab ? TabDatabase(*tab) : nullptr;
    return database && database->Load() ? database : nullptr;
  }

 private:
  TAdminIni ini_;
  bool bound_ = false;
};

// Writes what was added to the database's files, so that another process
// opening them sees it.
inline void FlushAdded(TDatabase& database) {
  while (database.NeedsFlush()) {
    bool idle = true;
    database.FlushStep(idle);
  }
}

}  // namespace ondo::test
