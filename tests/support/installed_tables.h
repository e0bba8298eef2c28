#pragma once
// The installed program's tables read in the test's own process, as the
// program reads them: after the program ran under the test's folders
// (tests/support/installed_program.h).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "core/processstate.h"
#include "core/settings/adminini.h"
#include "platform/folders.h"
#include "store/database.h"
#include "store/indexbinding.h"
#include "store/tabs/tabtable.h"
#include "tests/support/installed_program.h"
#include "tests/support/test_env.h"

namespace ondo::test {

// Runs `work` with the installed program's data folder as this process's,
// its settings, the build's index library bound and the tab table of
// window 0 loaded (after `beforeLoad`, when given); then the tables are
// cleared and the process's data folder and settings put back. The library
// not bound is a test failure (`work` does not run).
inline void WithInstalledTables(const std::function<void()>& work, const std::function<void()>& beforeLoad = {}) {
  const std::string folder = InstalledDataFolder();
  const ProcessIdentity saved = Identity();
  ProcessIdentity identity = saved;
  identity.dataFolder = folder;
  SetIdentity(identity);
  TAdminIni ini(platform::JoinPath(folder, "state.ini"));
  SetStateIni(&ini);
  if (BindIndexLibraryFrom(BuildPath("lib/ondo"))) {
    if (beforeLoad) beforeLoad();
    LoadTabTable(0);
    work();
    ClearTabTable(0);
    FreeTabDatabases();
  } else {
    ADD_FAILURE() << "no index library";
  }
  SetStateIni(nullptr);
  SetIdentity(saved);
}

// The tab database of that id, loaded; null when there is none.
inline TDatabase* LoadedDatabase(int32_t id) {
  TDatabase* database = FindDatabase(id);
  if (!database) return nullptr;
  WaitForDatabaseLoad(database, IndexCore());
  database->Load();
  return database;
}

}  // namespace ondo::test
