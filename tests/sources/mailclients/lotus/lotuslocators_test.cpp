// Database locators, keys and their decoding: the tables every Lotus part
// relies on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/crc32.h"
#include "sources/mailclients/lotus/lotuslocators.h"

namespace ondo::test {
namespace {

TEST(LotusLocators, SplitJoinAndTheMailDatabase) {
  EXPECT_EQ(SplitDatabaseLocator(" S1/G1 ! mail\\u1.nsf ").server, "S1/G1");
  EXPECT_EQ(SplitDatabaseLocator(" S1/G1 ! mail\\u1.nsf ").path, "mail\\u1.nsf");
  EXPECT_EQ(SplitDatabaseLocator("names.nsf").server, "");
  EXPECT_EQ(JoinDatabaseLocator("", "names.nsf"), "names.nsf");
  struct Case {
    const char* server;
    const char* file;
    const char* locator;
  };
  for (const Case& c : {Case{"CN=S1/O=G1", "mail\\u1.nsf", "S1/G1!mail\\u1.nsf"},
                        Case{"", "mail\\u1.nsf", "mail\\u1.nsf"},
                        Case{"S1/G1", "mail\\u1.nsf", "mail\\u1.nsf"},
                        Case{"CN=S1", "mail\\u1.nsf", "mail\\u1.nsf"},
                        Case{"CN=S1/OU=Sales/O=G1", "m.nsf", "S1/OU=Sales/G1!m.nsf"}})
    EXPECT_EQ(MailDatabaseLocatorOf(c.server, c.file), c.locator) << c.server;
}

TEST(LotusLocators, SameLocatorFoldsCaseAndNeedsAPath) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"S1/G1!mail\\u1.nsf", "s1/g1!!MAIL\\U1.NSF", true},  // an open database's own locator
      {"Serveur/Équipe!Données.nsf", "SERVEUR/ÉQUIPE!DONNÉES.NSF", true},
      {"mail.nsf", "S1!mail.nsf", false},
      {"S1!", "S1!mail.nsf", false},
      {"", "mail.nsf", false},
      {"S1!", "S1!", true},
      {"", "", true},
  };
  for (const Case& c : cases) EXPECT_EQ(SameDatabaseLocator(c.a, c.b), c.same) << c.a << " | " << c.b;
}

TEST(LotusLocators, KeysAndTheirDecoding) {
  const std::vector<std::string> databases = {"names.nsf", "S1/G1!mail\\u1.nsf"};
  const std::string dbKey = DatabaseKey(databases[1]);
  ASSERT_EQ(dbKey.size(), 8u);
  EXPECT_EQ(std::stoul(dbKey, nullptr, 16), StringCrc32(databases[1]));
  EXPECT_EQ(NoteKey("0000ABCD", "($Inbox)", 42), "0000ABCD::($Inbox)\\0000000042");
  EXPECT_EQ(ViewSelectionEntry(3, "Contacts|People"), "3:Contacts|People");

  TDecodedNoteKey decoded;
  ASSERT_TRUE(DecodeNoteKey(NoteKey(dbKey, "Projects\\2026", 42), databases, decoded));
  EXPECT_EQ(decoded.locator, databases[1]);
  EXPECT_EQ(decoded.server, "S1/G1");
  EXPECT_EQ(decoded.path, "mail\\u1.nsf");
  EXPECT_EQ(decoded.noteId, 42);

  const std::string refused[] = {
      NoteKey(DatabaseKey("other.nsf"), "($Inbox)", 42),  // no listed database
      NoteKey(dbKey, "($Inbox)", 0),                      // note id 0
      NoteKey(dbKey, "($Inbox)", 42) + "x",               // trailing text after the id
      dbKey + "::($Inbox)\\-42",
      dbKey + "::($Inbox)",                               // no id at all
      "0" + NoteKey(dbKey, "($Inbox)", 42),               // nine digits
      NoteKey(dbKey, "($Inbox)", 42).substr(1),           // seven digits
      "ZZ" + dbKey.substr(2) + "::($Inbox)\\0000000042",  // not hexadecimal
      "::($Inbox)\\0000000042",
  };
  for (const std::string& key : refused) EXPECT_FALSE(DecodeNoteKey(key, databases, decoded)) << key;
}

TEST(LotusLocators, FolderOfKey) {
  EXPECT_EQ(FolderOfKey("0000ABCD::($Inbox)\\0000000042"), "Inbox");
  EXPECT_EQ(FolderOfKey("0000ABCD::Projects\\2026\\0000000042"), "Projects\\2026");
  EXPECT_EQ(FolderOfKey("0000ABCD::($A)\\0000000042"), "A");
  EXPECT_EQ(FolderOfKey("0000ABCD::($)\\0000000042"), "($)");
  EXPECT_EQ(FolderOfKey("0000ABCD::($Inbox)"), "");
}

}  // namespace
}  // namespace ondo::test
