#include "store/tabs/tabfacts.h"

#include <gtest/gtest.h>

#include "core/settings/options.h"
#include "store/database.h"
#include "tests/store/tabtable_test_util.h"

namespace ondo::test {
namespace {

TEST(TabFactsTest, KindsNounsAndFieldsOfTabs) {
  struct Tab {
    int32_t id;
    bool pim, pimSource;
    const char* noun;  // null: none
    const char* preview;
  };
  for (const Tab t : {Tab{0, false, false, nullptr, ""}, Tab{1, false, false, nullptr, ""},
                      Tab{2, true, false, "emails", ""}, Tab{3, false, false, nullptr, ""},
                      Tab{6, true, true, "contacts", "Contacts"}, Tab{7, true, true, "appointments", ""},
                      Tab{8, true, true, "notes", ""}, Tab{9, true, true, "journal entries", ""},
                      Tab{10, true, true, "tasks", ""}, Tab{11, false, false, nullptr, "IM"},
                      Tab{1001, false, false, nullptr, ""}}) {
    EXPECT_EQ(IsPimTab(t.id), t.pim) << t.id;
    EXPECT_EQ(IsPimSourceTab(t.id), t.pimSource) << t.id;
    EXPECT_EQ(TabItemNoun(t.id).value_or("none"), t.noun ? t.noun : "none") << t.id;
    EXPECT_EQ(PreviewKindName(t.id), t.preview) << t.id;
  }
  struct Client {
    int32_t database, field;
  };
  for (const Client c : {Client{7, 16}, Client{8, 9}, Client{9, 12}, Client{10, 23}, Client{100, 8}})
    EXPECT_EQ(GetTabClientField(c.database), c.field) << c.database;
  for (int32_t id : {-1, 0, 6, 11, 1001})
    EXPECT_EQ(ErrorOf([&] { GetTabClientField(id); }), "Invalid dbid passed to GetTabClientField") << id;
}

class TabItemTest : public TabTableTest {
 protected:
  int32_t AddToAll(std::map<int32_t, std::string> fields) {
    TDatabase* all = FindDatabase(kAllDatabaseId);
    TestItem item(std::move(fields));
    EXPECT_EQ(all->AddItem(all->GetWriter(), item, false), kTaken);
    return all->LastAddedItem();
  }
};

TEST_F(TabItemTest, ClientFolderAndTabOfItems) {
  EXPECT_EQ(ItemTabId(0), 100);  // no All database yet
  EXPECT_EQ(GetItemClient(0, 0), "");
  LoadTabTable(0);
  ASSERT_TRUE(FindDatabase(kAllDatabaseId)->IsReady());
  const int32_t mail = AddToAll({{1, "Email"}, {8, "Mozilla"}, {10, "/mail/Inbox"}});
  EXPECT_EQ(GetItemClient(kEmailTabId, mail), "Mozilla");
  EXPECT_EQ(GetItemClient(kFilesTabId, mail), "Mozilla");
  EXPECT_EQ(GetTabItemFolder(kEmailTabId, mail), "/mail/Inbox");
  EXPECT_EQ(GetItemClient(kWebTabId, mail), "");  // no database
  EXPECT_EQ(GetTabItemFolder(kWebTabId, mail), "");
  EXPECT_EQ(GetItemClient(4242, mail), "");  // no such tab

  struct Type {
    const char* text;
    int32_t tabId;
  };
  for (const Type t : {Type{"Attached File", 3}, Type{"Text File", 0}, Type{"Email", 2}, Type{"Contact", 6},
                       Type{"IM conversation", 11}, Type{"email", 100}, Type{"Folder", 100}, Type{"", 100},
                       Type{"Email Contact", 2}})
    EXPECT_EQ(ItemTabId(AddToAll({{1, t.text}})), t.tabId) << t.text;

  // A user tab's database has neither a client nor a folder field.
  TUIDatabase user(1001, "Recipes", "recipes", Folder());
  TabInfoPtr tab = AppendTabInfo(0);
  tab->TabId = tab->DatabaseId = 1001;
  ASSERT_TRUE(user.IsReady());
  EXPECT_EQ(GetItemClient(1001, 0), "");
  EXPECT_EQ(ErrorOf([] { GetTabItemFolder(1001, 0); }), "Invalid tabid passed to GetTabItemFolder");
}

class TabShownTest : public TabTableTest {
 protected:
  void TearDown() override {
    SetOutlookInstalledProbe(nullptr);
    TabTableTest::TearDown();
    LoadOptionalFeatures();
  }
};

TEST_F(TabShownTest, DisabledTabs) {
  LoadOptionalFeatures();
  struct Case {
    bool outlook;
    int32_t tabId;
    bool disabled;
  };
  const auto check = [](std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
      SetOutlookInstalledProbe([&] { return c.outlook; });
      EXPECT_EQ(IsTabDisabled(c.tabId), c.disabled) << c.tabId << " outlook " << c.outlook;
    }
  };
  // No feature on, no EnableWebTab: the web tab and the PIM tabs are off.
  check({{true, 0, false}, {true, 1, true}, {true, 2, false}, {true, 6, false}, {false, 6, true},
         {true, 7, true}, {true, 10, true}, {false, 11, false}, {false, 1001, false}});
  for (int32_t id : {7, 8, 9, 10}) EXPECT_FALSE(IsPimTabEnabled(id));
  EXPECT_TRUE(IsPimTabEnabled(6));

  ini_.WriteInteger("OptionalFeatures", "NotesTab", 1);
  ini_.WriteBool("General", "EnableWebTab", true);
  LoadOptionalFeatures();
  EXPECT_TRUE(IsPimTabEnabled(8));
  check({{true, 1, false}, {true, 8, false}, {false, 8, true}, {true, 9, true}});
}

}  // namespace
}  // namespace ondo::test
