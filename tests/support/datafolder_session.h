#pragma once
// A data folder opened by a helper program that works on it while the
// program itself is not running: the folder (made when missing) becomes this
// process's data folder, its "state.ini" the state settings, the index
// library of `libraryFolder` is bound and window 0's tab table loaded.
// Ending the session clears the tab table, frees the tab databases and the
// settings. One session at a time, on the main thread.
#include <filesystem>
#include <memory>
#include <string>

#include "core/processstate.h"
#include "core/settings/adminini.h"
#include "platform/folders.h"
#include "store/database.h"
#include "store/indexbinding.h"
#include "store/tabtable.h"

namespace ondo::test {

class TDataFolderSession {
 public:
  TDataFolderSession(const std::string& folder, const std::string& libraryFolder) {
    std::filesystem::create_directories(folder);
    ProcessIdentity identity = Identity();
    identity.dataFolder = folder;
    SetIdentity(identity);
    ini_ = std::make_unique<TAdminIni>(platform::JoinPath(folder, "state.ini"));
    SetStateIni(ini_.get());
    bound_ = BindIndexLibraryFrom(libraryFolder);
    if (bound_) LoadTabTable(0);
  }
  ~TDataFolderSession() {
    if (bound_) {
      ClearTabTable(0);
      FreeTabDatabases();
    }
    SetStateIni(nullptr);
  }
  TDataFolderSession(const TDataFolderSession&) = delete;
  TDataFolderSession& operator=(const TDataFolderSession&) = delete;

  // False when the index library could not be bound (nothing else is open).
  bool Bound() const { return bound_; }

  // The loaded database of a tab of window 0; null when there is no such
  // tab or its database does not load.
  TDatabase* LoadedTabDatabase(int32_t tabId) const {
    const TabInfoPtr tab = LookupTabInfo(0, tabId);
    TDatabase* database = tab ? TabDatabase(*tab) : nullptr;
    return database && database->Load() ? database : nullptr;
  }

 private:
  std::unique_ptr<TAdminIni> ini_;
  bool bound_ = false;
};

}  // namespace ondo::test
