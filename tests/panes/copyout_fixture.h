#pragma once
// The list pane fixture over four Files-tab items in the All database: three
// files on disk (one name with a blank and "#") and one that is gone; the
// row layout is the name column; optional features through a settings store.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/settings/adminini.h"
#include "core/settings/options.h"
#include "platform/folders.h"
#include "store/alldatabase.h"
#include "tests/panes/listpane_fixture.h"

namespace ondo::test {

class CopyOutTest : public ListPaneTest {
 protected:
  void SetUp() override {
    ListPaneTest::SetUp();
    SetStateIni(&ini_);
    database_ = std::make_unique<TAllDatabase>(100, "All", "all", Folder());
    ASSERT_TRUE(database_->Load());
    folder_ = platform::JoinPath(TestRoot(), "disk");
    std::filesystem::create_directories(folder_);
    for (const char* name : {"report one#2.txt", "b.txt", "c.txt", "gone.txt"}) {
      if (std::string(name) != "gone.txt") std::ofstream(platform::JoinPath(folder_, name)) << name;
      Writer writer = database_->GetWriter();
      ASSERT_TRUE(writer);
      TestItem item({{2, name}, {3, folder_ + "/"}, {4, "1"}});
      ASSERT_EQ(database_->AddItem(writer, item, false), kTaken);
    }
    TRowLayout layout;
    layout.lines = {{{0, 100}}};
    state_->SetRowLayout(layout);
    link_.columnText = [this](int32_t, int32_t, int32_t item) { return database_->GetFieldText(2, item); };
    Show(4);
  }
  void TearDown() override {
    database_.reset();
    SetStateIni(nullptr);
    LoadOptionalFeatures();
    ListPaneTest::TearDown();
  }
  void Features(bool largeCopies, bool dragAndDrop) {
    ini_.WriteInteger("OptionalFeatures", "LargeCopies", largeCopies ? 1 : 0);
    ini_.WriteInteger("OptionalFeatures", "DragAndDrop", dragAndDrop ? 1 : 0);
    LoadOptionalFeatures();
  }
  std::string File(const char* name) const { return platform::JoinPath(folder_, name); }

  TAdminIni ini_{platform::JoinPath(TestRoot(), "state.ini")};
  std::unique_ptr<TAllDatabase> database_;
  std::string folder_;
};

inline constexpr const char* kFourRows = "report one#2.txt\r\nb.txt\r\nc.txt\r\ngone.txt\r\n";

}  // namespace ondo::test
