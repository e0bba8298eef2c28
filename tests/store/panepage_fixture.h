#pragma once
// The pane-page tests' set-up: the tab table of window 0 over the real All
// database and PIM tables, with the shipped pane templates in the program
// folder (the build copies them), and items added to its databases.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "store/database.h"
#include "store/datafolder.h"
#include "store/pim/pimtables.h"
#include "store/tabs/tabtable.h"
#include "tests/store/tabtable_test_util.h"

namespace ondo::test {

class PanePageFixture : public TabTableTest {
 protected:
  void SetUp() override {
    TabTableTest::SetUp();
    UseProgramDatabaseTypes();
    std::filesystem::create_directories(StoreDataFolder());
    LoadTabTable(0);
  }

  // Adds the item to the loaded database of that id; its item number.
  template <typename Item>
  int32_t Add(int32_t databaseId, Item& item) {
    TDatabase* database = FindDatabase(databaseId);
    EXPECT_NE(database, nullptr);
    EXPECT_TRUE(database->Load());
    EXPECT_EQ(database->AddItem(database->GetWriter(), item, false), 0);
    return database->LastAddedItem();
  }
};

}  // namespace ondo::test
