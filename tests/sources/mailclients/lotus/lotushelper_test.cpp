// The scan helper's set-up of the Notes side: the mail database's locator from
// the client's settings, the address books, and no set-up without Notes.
#include <gtest/gtest.h>

#include <string>

#include "sources/mailclients/lotus/lotushelper.h"
#include "sources/mailclients/lotus/lotusloader.h"
#include "tests/platform/notes/notes_fixture.h"
#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

using namespace platform::notes;

class Helper : public TLotusScanHelper {
 public:
  void ComputeUid(const Note& note) override { CurrentUid = note.UniversalId(); }
  int AddNoteItem(const Note&) override { return 1; }
};

class LotusHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLotusLoaderForTest();
    ResetLotusSessionForTest();
  }
  void TearDown() override {
    ResetLotusLoaderForTest();
    ResetLotusSessionForTest();
  }
  TestNotesFolder notes_;
};

TEST_F(LotusHelperTest, WithoutNotesNothingIsSetUp) {
  Helper helper;
  EXPECT_FALSE(helper.OpenMailDatabase());
  EXPECT_EQ(helper.GetMailDatabaseLocator(), "");
  EXPECT_FALSE(IsLotusInitialized());
}

TEST_F(LotusHelperTest, TheMailDatabaseComesFromTheClientSettings) {
  notes_.Set("Notes", "MailServer", "CN=S1/O=G1");
  notes_.Set("Notes", "MailFile", "mail\\u1.nsf");
  notes_.Set("Notes", "NAMES", "names.nsf, team.nsf");
  notes_.Register();
  Helper first, second;
  EXPECT_EQ(first.GetMailDatabaseLocator(), "S1/G1!mail\\u1.nsf");
  EXPECT_EQ(first.AddressBooks, (std::vector<std::string>{"names.nsf", "team.nsf"}));
  EXPECT_TRUE(IsLotusInitialized());
  EXPECT_TRUE(second.OpenMailDatabase()) << "a later helper gets its own database object";
  EXPECT_NE(first.NotesDb.get(), second.NotesDb.get());
}

}  // namespace
}  // namespace ondo::test
