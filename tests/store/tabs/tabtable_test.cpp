#include "store/tabs/tabtable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "store/tabs/columntable.h"
#include "store/database.h"
#include "store/pim/pimtables.h"
#include "tests/store/tabtable_test_util.h"

namespace ondo::test {
namespace {

// caption|field|width|kind|flags (R right-aligned, P keeps the right end)
const char* const kAllSet[] = {
    "Source|0|75|0|",
    "Name|2|160|0|",
    "Type|1|120|0|",
    "Date/Time|4|110|2|",
    "Size|5|60|1|R",
    "Path|3|330|0|P",
    "Flags|11|60|3|",
    "Client|8|60|0|",
    "From|15|110|0|",
    "Subject|14|200|0|",
    "Attachments|19|130|0|",
    "To|16|150|0|",
    "Folder Name|9|75|0|",
    "CC|17|145|0|",
    "BCC|18|145|0|",
    "Folder Path|10|150|0|P",
    "Profile/PST|20|150|0|",
    "Importance|21|100|0|",
    "Status|22|100|0|",
    "Flag Text|12|75|0|",
    "Completed|13|70|2|",
    "Contacts|23|120|0|",
    "Categories|24|120|0|",
    "Sensitivity|25|120|0|",
    "Expiration|26|55|2|",
    "Reminder|27|55|2|",
    "Read Receipt Requested|28|130|0|",
    "Delivery Receipt Requested|29|140|0|",
    "Reply To|30|75|0|",
    "File As|31|120|0|",
    "Company|48|180|8|",
    "Job Title|49|130|8|",
    "Work Phone|37|100|0|",
    "Work FAX|41|100|0|",
    "Mobile Phone|39|100|0|",
    "Home Phone|38|100|0|",
    "Pager|40|120|0|",
    "Email Address|32|110|0|",
    "Webpage|35|120|0|",
    "Birthday|42|120|4|",
    "Anniversary|43|110|4|",
    "Business Address|44|110|8|",
    "Home Address|45|100|8|",
    "Other Address|46|100|8|",
    "Personal Webpage|36|60|0|",
    "IM Address|47|100|0|",
    "Department|50|100|8|",
    "Office|51|65|8|",
    "Profession|52|70|8|",
    "Manager|53|70|8|",
    "Assistant|54|80|8|",
    "Nickname|55|120|0|",
    "Spouse|56|120|0|",
    "2nd Email Address|33|100|0|",
    "3rd Email Address|34|100|0|",
    "Archive Type|59|100|0|",
    "Message|60|200|0|",
    "Author|61|100|0|",
    "Owner|62|100|0|",
    "Date Created|63|110|2|",
    "Indexing Status|65|100|0|",
};
// caption|field|width|kind|flags (R right-aligned, P keeps the right end)
const char* const kCalendarSet[] = {
    "Subject|0|180|0|",
    "Location|1|70|0|",
    "Label|2|70|0|",
    "Start Time|3|120|2|",
    "End Time|4|120|2|",
    "Notes|5|100|8|",
    "Attendees|6|180|0|",
    "Contacts|7|100|0|",
    "Categories|8|100|0|",
    "Show Time As|9|80|0|",
    "Reminder|10|70|2|",
    "Attachments|11|100|0|",
    "Recurring|12|70|0|",
    "Folder Name|14|100|0|",
    "Folder Path|13|100|0|P",
    "Profile/PST|15|100|0|",
    "Client|16|80|0|",
    "Importance|17|70|0|",
    "Sensitivity|18|70|0|",
    "Online Meeting|19|100|0|",
    "Directory Server|20|100|0|",
    "Organizer|21|100|0|",
    "Office Document|22|100|0|P",
    "Event Address|23|100|0|",
};
// caption|field|width|kind|flags (R right-aligned, P keeps the right end)
const char* const kNotesSet[] = {
    "Subject|0|180|0|",
    "Created|1|120|2|",
    "Notes|2|120|8|",
    "Color|3|60|0|",
    "Categories|4|100|0|",
    "Contacts|5|100|0|",
    "Folder Name|7|100|0|",
    "Folder Path|6|100|0|P",
    "Profile/PST|8|100|0|",
    "Client|9|80|0|",
};
// caption|field|width|kind|flags (R right-aligned, P keeps the right end)
const char* const kJournalSet[] = {
    "Subject|0|180|0|",
    "Entry Type|1|100|0|",
    "Company|2|100|0|",
    "Start Time|3|120|2|",
    "Duration|4|120|5|",
    "Notes|5|100|8|",
    "Contacts|6|100|0|",
    "Categories|7|100|0|",
    "Attachments|8|100|0|",
    "Folder Name|10|100|0|",
    "Folder Path|9|100|0|P",
    "Profile/PST|11|100|0|",
    "Client|12|80|0|",
    "Importance|13|70|0|",
    "Sensitivity|14|70|0|",
};
// caption|field|width|kind|flags (R right-aligned, P keeps the right end)
const char* const kTasksSet[] = {
    "Subject|0|180|0|",
    "Status|1|70|0|",
    "Importance|2|70|0|",
    "Owner|3|80|0|",
    "Due Date|4|120|4|",
    "Start Date|5|120|4|",
    "Date Completed|6|120|4|",
    "% Complete|7|80|6|",
    "Total Work|8|80|7|",
    "Actual Work|9|80|7|",
    "Mileage|10|80|0|",
    "Billing Info|11|80|0|",
    "Company|12|100|0|",
    "Notes|13|100|8|",
    "Contacts|15|100|0|",
    "Categories|16|100|0|",
    "Reminder|14|100|2|",
    "Attachments|17|100|0|",
    "Recurring|18|100|0|",
    "Group|19|70|0|",
    "Folder Name|21|100|0|",
    "Folder Path|20|100|0|P",
    "Profile/PST|22|100|0|",
    "Client|23|80|0|",
    "Sensitivity|24|70|0|",
};

template <size_t N>
std::vector<std::string> Rows(const char* const (&set)[N]) {
  return std::vector<std::string>(set, set + N);
}

std::vector<std::string> RowsOf(const TTabInfo& tab) {
  std::vector<std::string> rows;
  for (const TColumnInfo& c : tab.Columns) {
    EXPECT_TRUE(c.HasSearchEdit) << c.Caption;
    rows.push_back(c.Caption + "|" + std::to_string(c.FieldId) + "|" + std::to_string(c.Width) + "|" +
                   std::to_string(c.Kind) + "|" + (c.RightAlign ? "R" : "") + (c.KeepRightEnd ? "P" : ""));
  }
  return rows;
}

TEST_F(TabTableTest, BuiltInTabsAndTheirColumnSets) {
  LoadTabTable(0);
  struct Tab {
    const char* name;
    int32_t tabId, databaseId;
    std::vector<std::string> columns;
  };
  const std::vector<std::string> all = Rows(kAllSet);
  const Tab expected[] = {
      {"Email", 2, 100, all},
      {"Files", 0, 100, all},
      {"Web", 1, -1, {"Results|-1|100|0|"}},
      {"Attachment", 3, 100, all},
      {"Contact", 6, 100, all},
      {"Calendar", 7, 7, Rows(kCalendarSet)},
      {"Notes", 8, 8, Rows(kNotesSet)},
      {"Journal", 9, 9, Rows(kJournalSet)},
      {"OTasks", 10, 10, Rows(kTasksSet)},
      {"IM", 11, 100, all},
  };
  ASSERT_EQ(TabTableLength(0), 10);
  for (int32_t i = 0; i < 10; ++i) {
    const TabInfoPtr tab = TabInfoAt(0, i);
    const Tab& e = expected[i];
    EXPECT_EQ(tab->Name, e.name);
    EXPECT_EQ(tab->TabId, e.tabId) << e.name;
    EXPECT_EQ(tab->DatabaseId, e.databaseId) << e.name;
    EXPECT_EQ(tab->ColumnCount(), static_cast<int32_t>(e.columns.size())) << e.name;
    EXPECT_EQ(RowsOf(*tab), e.columns) << e.name;
    EXPECT_TRUE(tab->IniKey.empty());
    EXPECT_EQ(tab->Kind, kTableTab);
    EXPECT_EQ(tab->FlagsField, -1);
    // a new sort order on column 0's field, ascending
    ASSERT_TRUE(tab->SortSpec);
    ASSERT_EQ(tab->SortSpec->Count(), 1);
    EXPECT_EQ(tab->SortSpec->GetSortInfo(0)->FieldNumber(), tab->Columns[0].FieldId);
    EXPECT_FALSE(tab->SortSpec->GetSortInfo(0)->Backward());
  }
  EXPECT_EQ(CurrentTabInfo(0), TabInfoAt(0, 0));

  struct Db {
    int32_t id;
    const char* name;
    const char* caption;
  };
  for (const Db d : {Db{100, "all", "All"}, Db{7, "calendar", "Calendar"}, Db{8, "note", "Notes"},
                     Db{9, "journal", "Journal"}, Db{10, "otask", "OTasks"}}) {
    TDatabase* database = FindDatabase(d.id);
    ASSERT_NE(database, nullptr) << d.id;
    EXPECT_EQ(database->GetName(), d.name);
    EXPECT_EQ(database->GetCaption(), d.caption);
  }
}

TEST_F(TabTableTest, DefaultWidthsAreTheSameOnEveryScreenRow) {
  EXPECT_EQ(ScreenSizeRow(1280, 1024), 1);
  EXPECT_EQ(ScreenSizeRow(1600, 1200), 2);
  EXPECT_EQ(ScreenSizeRow(1024, 1280), 0);
  EXPECT_EQ(ScreenSizeRow(1920, 1080), 0);
  SetTabTableHooks({.screenSize = [] { return std::pair{1280, 1024}; }});
  BuildBuiltInTabs(0);
  SetTabTableHooks({.screenSize = [] { return std::pair{800, 600}; }});
  BuildBuiltInTabs(1);
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(RowsOf(*TabInfoAt(0, i)), RowsOf(*TabInfoAt(1, i)));
  EXPECT_EQ(RowsOf(*TabInfoAt(0, 1)), Rows(kAllSet));
}

TEST_F(TabTableTest, TwoWindowsShareOneDatabasePerId) {
  int panels = 0;
  SetTabTableHooks({.createTabPanel = [&](int32_t, TTabInfo&) { ++panels; }});
  LoadTabTable(0);
  const int32_t before = DatabaseCount();
  LoadTabTable(1);
  EXPECT_EQ(DatabaseCount(), before);
  EXPECT_EQ(made_, (std::multiset<int32_t>{7, 8, 9, 10, 100}));
  EXPECT_EQ(panels, 20);
  for (int32_t i = 0; i < 10; ++i) {
    const TabInfoPtr a = TabInfoAt(0, i), b = TabInfoAt(1, i);
    EXPECT_NE(a, b);
    EXPECT_EQ(TabDatabase(*a), TabDatabase(*b)) << a->Name;
    EXPECT_EQ(TabDatabase(*a) == nullptr, a->TabId == kWebTabId) << a->Name;
  }
  ClearTabTable(0);
  EXPECT_EQ(TabTableLength(0), 0);
  EXPECT_EQ(CurrentTabInfo(0), nullptr);
  EXPECT_NE(FindDatabase(100), nullptr);  // the other window still shows it
}

TEST_F(TabTableTest, DefaultMakerMakesTheAllDatabaseAndThePimTablesInTheDataFolder) {
  SetTabDatabaseMaker(nullptr);
  const std::string data = platform::DataFolderFor("Ondo");
  ASSERT_TRUE(platform::EnsurePrivateFolder(data));
  BuildBuiltInTabs(0);
  ASSERT_NE(FindDatabase(100), nullptr);
  EXPECT_EQ(FindDatabase(100)->GetFolder().rfind(data, 0), 0u) << FindDatabase(100)->GetFolder();
  for (int32_t id : {7, 8, 9, 10}) {
    TDatabase* table = FindDatabase(id);
    ASSERT_NE(dynamic_cast<TPimDatabase*>(table), nullptr) << id;
    EXPECT_EQ(table->GetFolder().rfind(data, 0), 0u) << table->GetFolder();
    EXPECT_EQ(TabDatabase(*LookupTabInfo(0, id)), table);
  }
  BuildBuiltInTabs(1);  // made once
  EXPECT_EQ(TabDatabase(*LookupTabInfo(1, 10)), FindDatabase(10));
}

TEST_F(TabTableTest, LookupsByIdNameAndPosition) {
  LoadTabTable(0);
  EXPECT_EQ(TabIdByName(0, "email"), 2);
  EXPECT_EQ(TabIdByName(0, "OTASKS"), 10);
  EXPECT_EQ(TabIdByName(0, "Nothing"), -1);
  LookupTabInfo(0, 9)->Name = "Éphémérides";
  EXPECT_EQ(TabIdByName(0, "éPHÉMÉRIDES"), 9);
  EXPECT_EQ(TabIdByName(0, "Ephemerides"), -1);  // accents count
  LookupTabInfo(0, 9)->Name = "Journal";
  EXPECT_EQ(TabIdByName(1, "Email"), -1);  // window 1 has no table
  EXPECT_EQ(LookupTabInfo(0, 9)->Name, "Journal");
  EXPECT_EQ(LookupTabInfo(0, 4), nullptr);
  EXPECT_EQ(FindTabInfo(11)->Name, "IM");
  EXPECT_EQ(ErrorOf([] { FindTabInfo(1234); }), "FindTabInfo: Invalid tabid specified: 1234");
  EXPECT_EQ(TabToolbar(0, 2), nullptr);

  const std::vector<std::string> shown = {"Email",    "Files", "Web",     "Attachments", "Contacts",
                                          "Calendar", "Notes", "Journal", "Tasks",       "IM"};
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(TabDisplayName(i), shown[i]);
  EXPECT_EQ(TabDisplayName(10), "");
  EXPECT_EQ(TabDisplayName(-1), "");
}

TEST_F(TabTableTest, ColumnLookups) {
  LoadTabTable(0);
  const TTabInfo& files = *LookupTabInfo(0, TabIdByName(0, "Files"));
  EXPECT_EQ(ColumnIndexOfField(2, files), 1);
  EXPECT_EQ(ColumnIndexOfField(7, files), -1);
  EXPECT_EQ(ColumnCaptionOfField(11, files), "Flags");
  EXPECT_EQ(ColumnCaptionOfField(7, files), "");
  EXPECT_EQ(ColumnFieldId(4, files), 5);
  EXPECT_EQ(ColumnFieldId(61, files), -1);
  EXPECT_EQ(ColumnCaption(60, files), "Indexing Status");
  EXPECT_EQ(ColumnCaption(61, files), "");
  EXPECT_EQ(ColumnCaption(-1, files), "");
  EXPECT_EQ(ColumnIndexOfCaption(files, "folder path"), 15);
  EXPECT_EQ(ColumnIndexOfCaption(files, "Folder"), -1);
  EXPECT_EQ(ColumnFieldIdOfCaption("DATE/TIME", files), 4);
  EXPECT_EQ(ColumnFieldIdOfCaption("Duration", files), -1);
  const TTabInfo& journal = *LookupTabInfo(0, 9);
  EXPECT_EQ(ColumnFieldIdOfCaption("Duration", journal), 4);
  EXPECT_EQ(ColumnIndexOfField(10, journal), 9);  // "Folder Name" shows field 10
}

TEST_F(TabTableTest, RecordsStayValidAndTheCurrentTabFollowsItsRecord) {
  LoadTabTable(0);
  const TabInfoPtr journal = LookupTabInfo(0, 9);
  TTabInfo* raw = journal.get();
  ASSERT_TRUE(SetCurrentTabInfo(0, journal));
  SetTabTableLength(0, 40);  // growth moves no record
  EXPECT_EQ(LookupTabInfo(0, 9).get(), raw);
  EXPECT_EQ(CurrentTabInfo(0).get(), raw);
  EXPECT_EQ(TabInfoAt(0, 39)->ColumnCount(), 0);
  SetTabTableLength(0, 10);

  // Removing the record before the current tab keeps the same tab current.
  ASSERT_TRUE(RemoveTabInfo(0, *LookupTabInfo(0, 8)));
  EXPECT_EQ(CurrentTabInfo(0).get(), raw);
  EXPECT_EQ(LookupTabInfo(0, 8), nullptr);
  EXPECT_EQ(raw->Name, "Journal");

  // Cutting the table below the current tab's position leaves no current tab.
  const int32_t last = TabTableLength(0) - 1;
  ASSERT_TRUE(SetCurrentTabInfo(0, TabInfoAt(0, last)));
  SetTabTableLength(0, last);
  EXPECT_EQ(CurrentTabInfo(0), nullptr);

  // Removing the current tab makes the record at its position current.
  ASSERT_TRUE(SetCurrentTabInfo(0, TabInfoAt(0, 1)));
  const TabInfoPtr next = TabInfoAt(0, 2);
  ASSERT_TRUE(RemoveTabInfo(0, *TabInfoAt(0, 1)));
  EXPECT_EQ(CurrentTabInfo(0), next);
  ASSERT_TRUE(SetCurrentTabInfo(0, TabInfoAt(0, TabTableLength(0) - 1)));
  ASSERT_TRUE(RemoveTabInfo(0, *CurrentTabInfo(0)));
  EXPECT_EQ(CurrentTabInfo(0), nullptr);

  // A removed record held by its user is still whole; it is no longer found.
  EXPECT_FALSE(SetCurrentTabInfo(0, std::make_shared<TTabInfo>()));
  EXPECT_EQ(journal->ColumnCount(), 15);
}

TEST_F(TabTableTest, UserTabsFollowTheBuiltInOnes) {
  ini_.WriteInteger("Tabs", "NumTabs", 2);
  ini_.WriteString("Tabs", "Tab0Name", "Recipes");
  ini_.WriteInteger("Tabs", "Tab0ID", 1003);
  std::vector<std::string> loaded;
  int tabData = 0;
  SetTabTableHooks({.loadUserTab =
                        [&](int32_t window, TTabInfo& tab, int32_t n) {
                          loaded.push_back(std::to_string(window) + tab.IniKey + std::to_string(n));
                          tab.Columns.resize(1);
                          SetColumnInfo(tab.Columns[0], "Title", 4, false, false, kColumnText, 100);
                          tab.Kind = kSocketTab;
                          tab.UniqueField = 0;
                        },
                    .createTabData = [&](int32_t, TTabInfo&) {
                      ++tabData;
                      return std::shared_ptr<TTabData>();
                    }});
  LoadTabTable(0);
  ASSERT_EQ(TabTableLength(0), 12);
  EXPECT_EQ(loaded, (std::vector<std::string>{"0Tab00", "0Tab11"}));
  EXPECT_EQ(tabData, 10);  // only the built-in tabs get a data store here
  const TabInfoPtr recipes = TabInfoAt(0, 10), unnamed = TabInfoAt(0, 11);
  EXPECT_EQ(recipes->Name, "Recipes");
  EXPECT_EQ(recipes->TabId, 1003);
  EXPECT_EQ(recipes->DatabaseId, 1003);
  EXPECT_EQ(recipes->Kind, kSocketTab);  // kept: a user tab's own settings
  EXPECT_EQ(recipes->UniqueField, 0);
  EXPECT_EQ(recipes->SortSpec->GetSortInfo(0)->FieldNumber(), 4);
  EXPECT_EQ(unnamed->Name, "Error");
  EXPECT_EQ(unnamed->TabId, 1000);
  EXPECT_EQ(unnamed->IniKey, "Tab1");
}

TEST_F(TabTableTest, UserTabIdsAreNeverUsedTwice) {
  EXPECT_EQ(NewUserTabId(), 1001);
  EXPECT_EQ(ini_.ReadInteger("General", "TabIDCount", 0), 1001);
  EXPECT_EQ(NewUserTabId(), 1002);
  ini_.WriteInteger("General", "TabIDCount", 1041);
  EXPECT_EQ(NewUserTabId(), 1042);
}

TEST_F(TabTableTest, TranslatedCaptions) {
  struct Key {
    int32_t database, field;
    const char* key;
  };
  for (const Key k : {Key{100, 5, "COL_IDS_100_005"}, Key{100, 14, "COL_IDS_100_014"}, Key{7, 0, "COL_IDS_7_000"},
                      Key{10, 24, "COL_IDS_10_024"}, Key{100, 9, "COL_IDS_100_009"}})
    EXPECT_EQ(ColumnTranslationKey(k.database, k.field), k.key);

  LoadTabTable(0);
  std::vector<std::string> labels, shown;
  int layouts = 0;
  TColumnCaptionView view;
  view.showCaption = [&](TTabInfo& tab, TColumnInfo& c) { shown.push_back(tab.Name + ":" + c.Caption); };
  view.setNameLabel = [&](TTabInfo& tab, TColumnInfo&, const std::string& text) {
    if (tab.TabId == kNotesTabId) labels.push_back(text);
    EXPECT_NE(tab.TabId, kEmailTabId);
    EXPECT_NE(tab.TabId, kContactTabId);
  };
  view.layoutPreviewHeader = [&](TTabInfo&) { ++layouts; };
  const std::map<std::string, std::string> table = {
      {"COL_IDS_100_005", "Taille"}, {"COL_IDS_8_000", "Sujet"}, {"COL_IDS_8_003", "  "}};
  TranslateColumnCaptions(0, [&](const std::string& key) {
    auto it = table.find(key);
    return it == table.end() ? std::string() : it->second;
  }, view);
  EXPECT_EQ(ColumnCaption(4, *LookupTabInfo(0, 0)), "Taille");
  EXPECT_EQ(ColumnCaption(4, *LookupTabInfo(0, 2)), "Taille");
  EXPECT_EQ(ColumnCaption(0, *LookupTabInfo(0, 8)), "Sujet");
  EXPECT_EQ(ColumnCaption(3, *LookupTabInfo(0, 8)), "Color");  // a blank translation changes nothing
  EXPECT_EQ(labels, (std::vector<std::string>{"Sujet:", "Created:", "Notes:", "Color:", "Categories:", "Contacts:",
                                              "Folder Name:", "Folder Path:", "Profile/PST:", "Client:"}));
  // Email, Files, Attachment, Contact and IM each show "Taille"
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "Files:Taille"), 1);
  EXPECT_EQ(shown.size(), 6u);
  int withLabels = 0;
  for (const TabInfoPtr& tab : TabTable(0))
    if (tab->TabId != kEmailTabId && tab->TabId != kContactTabId) withLabels += tab->ColumnCount();
  EXPECT_EQ(layouts, withLabels);

  // The program's own table knows no column keys: the captions stay.
  TranslateColumnCaptions(0, ProgramColumnTranslator());
  EXPECT_EQ(ColumnCaption(1, *LookupTabInfo(0, 0)), "Name");
}

}  // namespace
}  // namespace ondo::test
