// The installed program makes the address-book scanners on its scanner
// thread and the four PIM tables with its tab table; items
// added through the item classes between two runs (over the same tab table
// and database maker the program uses) are still there, with their previews,
// after the second.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <filesystem>
#include <fstream>

#include "core/processstate.h"
#include "core/settings/adminini.h"
#include "platform/folders.h"
#include "platform/winbus.h"
#include "store/database.h"
#include "store/indexbinding.h"
#include "store/pim/pimtables.h"
#include "store/tabs/previewtemplate.h"
#include "store/tabs/tabtable.h"
#include "tests/support/test_env.h"
#include "tests/support/installed_tables.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

class PimInstalledTest : public InstalledProgramTest {
 protected:
  // Starts the program, waits for its window (its tab table is made by
  // then), closes it.
  void Run() {
    QProcess program;
    CloseWindow(program, StartInstalledProgram(program, prefix_, env_));
  }

};

std::vector<std::string> Names(const std::string& list) {
  std::vector<std::string> names;
  std::string name;
  for (char c : list) {
    if (c != '\n') {
      name += c;
      continue;
    }
    names.push_back(name);
    name.clear();
  }
  return names;
}

TEST_F(PimInstalledTest, TablesMadeByTheProgramKeepItemsBetweenRuns) {
  Run();
  {
    // The address-book scanners ran in the program: their states were saved.
    std::ifstream in(platform::JoinPath(DataFolder(), "state.ini"));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* key : {"ContactsOE", "ContactsEudora", "ContactsMozilla"})
      EXPECT_NE(text.find(std::string("\nLastFull") + key + "Time="), std::string::npos) << key << "\n" << text;
  }
  struct Table {
    int32_t id;
    size_t fields;
    int32_t item = -1;
  };
  std::vector<Table> tables = {{10, 33}, {7, 33}, {9, 24}, {8, 18}};
  WithInstalledTables([&] {
    for (Table& t : tables) {
      TDatabase* database = FindDatabase(t.id);
      ASSERT_NE(database, nullptr) << t.id;
      ASSERT_TRUE(database->Load());
      const std::vector<std::string> names = Names(database->GetFieldList());
      EXPECT_EQ(names.size(), t.fields) << t.id;
      const TPimTableDef& table = *PimTableOf(t.id);
      for (size_t i = 0; i < names.size() && i < table.fields.size(); ++i) EXPECT_EQ(names[i], table.fields[i].name);
      std::unique_ptr<TPimItem> item;
      switch (t.id) {
        case 10: item = std::make_unique<TOTask>(); break;
        case 7: item = std::make_unique<TAppointment>(); break;
        case 9: item = std::make_unique<TJournal>(); break;
        default: item = std::make_unique<TNote>(); break;
      }
      item->SetText(0, "kept " + std::to_string(t.id));
      item->SetText(PimFieldId(table, "uid"), ComputePimUid("a", "b", "c", "d", "e", "f", "g", "h", std::to_string(t.id)));
      ASSERT_EQ(database->AddItem(database->GetWriter(), *item, false), 0);
      t.item = database->LastAddedItem();
      while (database->NeedsFlush()) {
        bool idle = true;
        database->FlushStep(idle);
      }
    }
  });
  Run();
  WithInstalledTables([&] {
    for (const Table& t : tables) {
      TDatabase* database = FindDatabase(t.id);
      ASSERT_NE(database, nullptr);
      ASSERT_TRUE(database->Load());
      EXPECT_TRUE(database->ItemExists(t.item));
      EXPECT_EQ(database->GetFieldText(0, t.item), "kept " + std::to_string(t.id));
      const std::string html = database->GetPreviewHtml(t.item, "");
      if (t.id == 7) {
        EXPECT_EQ(html, "");
        std::string page;
        ASSERT_TRUE(PreviewPagePath(7, page));
        std::ifstream in(page);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("subject: \"kept 7\""), std::string::npos) << text;
      } else {
        EXPECT_NE(html.find("<b>Subject:</b> kept " + std::to_string(t.id) + "<br>"), std::string::npos) << html;
      }
    }
  });
}

}  // namespace
}  // namespace ondo::test
