// The address-book scanners without a class of their own, the PIM table
// scanners by enabled tab, and their place among the scanner thread's
// creators.
#include "scanning/mail/pimscanners.h"

#include "core/settings/adminini.h"
#include "core/settings/options.h"
#include "platform/folders.h"
#include "scanning/scannermanager.h"
#include "store/alldatabase.h"
#include "store/pim/contact.h"
#include "tests/scanning/scanner_fixture.h"

namespace ondo::test {
namespace {

class PimScannersTest : public ScannerTest {
 protected:
  void TearDown() override {
    OnScanner([] { FreeContactScanners(); });
    SetPimScannerMakers({});
    SetStateIni(nullptr);
    LoadOptionalFeatures();
    ScannerTest::TearDown();
  }
};

TEST_F(PimScannersTest, ThreeAddressBooksArePlainScannersOfTheAllDatabase) {
  OnScanner([] {
    CreateContactScanners();
    CreateContactScanners();  // made once
  });
  struct Want {
    int32_t kind;
    const char *key, *client, *source;
  };
  for (const Want& w : {Want{7, "ContactsOE", "OE", "OE Contacts"}, Want{8, "ContactsEudora", "Eudora", "Eudora Contacts"},
                        Want{9, "ContactsMozilla", "Mozilla", "Mozilla Contacts"}}) {
    TScannerBase* s = TScannerManager::Instance()->FindScanner(kAllDatabaseIdValue, w.kind);
    ASSERT_NE(s, nullptr) << w.kind;
    EXPECT_EQ(s->GetKeyName(), w.key);
    EXPECT_EQ(s->GetClientName(), w.client);
    EXPECT_EQ(s->GetSourceName(), w.source);
    EXPECT_EQ(s->GetSourceField(), 0);
  }
  EXPECT_EQ(TScannerManager::Instance()->ScannersOf(kAllDatabaseIdValue).size(), 3u);
}

TEST_F(PimScannersTest, PimScannersOnlyForEnabledTabsInTheirOrder) {
  std::vector<std::string> made;
  SetPimScannerMakers({[&] { made.push_back("tasks"); }, [&] { made.push_back("calendar"); },
                       [&] { made.push_back("journal"); }, [&] { made.push_back("notes"); }});
  TAdminIni ini(platform::JoinPath(TestRoot(), "state.ini"));
  SetStateIni(&ini);
  LoadOptionalFeatures();
  CreatePimScanners();
  EXPECT_TRUE(made.empty());
  ini.WriteInteger("OptionalFeatures", "TasksTab", 1);
  ini.WriteInteger("OptionalFeatures", "CalendarTab", 1);
  LoadOptionalFeatures();
  CreatePimScanners();
  EXPECT_EQ(made, (std::vector<std::string>{"calendar", "tasks"}));
  made.clear();
  ini.WriteInteger("OptionalFeatures", "Master35Features", 1);
  ini.DeleteKey("OptionalFeatures", "TasksTab");
  LoadOptionalFeatures();
  CreatePimScanners();
  EXPECT_EQ(made, (std::vector<std::string>{"calendar", "journal", "notes", "tasks"}));
}

TEST_F(PimScannersTest, InstalledAfterTheCreatorsBeforeIt) {
  std::vector<std::string> made;
  TScanningLinks links = ScanningLinks();
  links.createScanners = [&] { made.push_back("earlier"); };
  SetScanningLinks(links);
  InstallContactServices();
  OnScanner([&] { ScanningLinks().createScanners(); });
  EXPECT_EQ(made, (std::vector<std::string>{"earlier"}));
  EXPECT_NE(TScannerManager::Instance()->FindScanner(kAllDatabaseIdValue, 8), nullptr);
  EXPECT_TRUE(CurrentAllPreviewWriters().contact);
  SetAllPreviewWriters({});
  SetContactScanLogWriter(nullptr);
}

}  // namespace
}  // namespace ondo::test
