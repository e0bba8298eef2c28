#pragma once
// A fixture for the tab tables: a bound index library, a settings store, the
// built-in databases made in the test's folder (the PIM tables as plain tab
// databases unless a test asks for the program's types), and every table,
// database and hook undone afterwards.
#include <memory>
#include <set>

#include "core/settings/adminini.h"
#include "platform/folders.h"
#include "store/alldatabase.h"
#include "store/pim/pimtables.h"
#include "store/tabs/tabtable.h"
#include "store/uidatabase.h"
#include "tests/store/index_test_util.h"

namespace ondo::test {

class TabTableTest : public IndexLibraryTest {
 protected:
  void SetUp() override {
    IndexLibraryTest::SetUp();
    SetStateIni(&ini_);
    SetTabDatabaseMaker([this](int32_t id, const std::string& name, const std::string& caption) {
      made_.insert(id);
      std::unique_ptr<TUIDatabase> database;
      if (id == kAllDatabaseId) database = std::make_unique<TAllDatabase>(id, caption, name, Folder());
      else database = std::make_unique<TUIDatabase>(id, caption, name, Folder());
      return database;
    });
  }
  void TearDown() override {
    ClearTabTable(0);
    ClearTabTable(1);
    FreeTabDatabases();
    SetTabDatabaseMaker(nullptr);
    SetTabTableHooks({});
    SetStateIni(nullptr);
  }

  // From now on the built-in databases are made with the program's own
  // types (the PIM tables as TPimDatabase), in the test's folder.
  void UseProgramDatabaseTypes() {
    SetTabDatabaseMaker([this](int32_t id, const std::string& name, const std::string& caption) {
      made_.insert(id);
      std::unique_ptr<TUIDatabase> database;
      if (id == kAllDatabaseId) database = std::make_unique<TAllDatabase>(id, caption, name, Folder());
      else database = MakePimDatabase(id, caption, Folder());
      return database;
    });
  }

  TAdminIni ini_{platform::JoinPath(TestRoot(), "state.ini")};
  std::multiset<int32_t> made_;  // ids of the databases made
};

}  // namespace ondo::test
