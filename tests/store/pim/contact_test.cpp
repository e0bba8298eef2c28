/*
 * Checks a contact's texts by field number, its note lines, the computing of its uid and the
 * lookup of the default contacts client. Fill sets up the contact that the field test compares
 * with a table of numbers and texts. The uid test puts in a log writer and the client test changes
 * the start values, both shared by the whole process, so each undoes its change at the end. The
 * client test also builds up registry values step by step, so its order matters.
 */
#include "store/pim/contact.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/startmodes.h"
#include "core/text/crc32.h"
#include "platform/registry.h"
#include "tests/store/store_test_util.h"

namespace ondo::test {
namespace {

// 2001-02-03 04:05 as a day number.
constexpr double kDate = 36925.170138888891;

// The values differ from member to member, so a field number that returns a neighbour's member
// fails the comparison.
void Fill(TContact& c) {
  c.ClientName = "Outlook";
  c.FullName = "Ann Smith";
  c.FolderPath = "Personal/Contacts";
  c.Flag = "Follow up";
  c.Completed = kDate;
  c.Attachments = "card.vcf";
  c.Profile = "Default";
  c.Importance = "High";
  c.Conversation = "talk";
  c.Categories = "Friends";
  c.Sensitivity = "Private";
  c.Reminder = kDate + 1;
  c.FileAs = "Smith, Ann";
  c.Email = "ann@example.org";
  c.Email2 = "a2@example.org";
  c.Email3 = "a3@example.org";
  c.WebPage = "http://example.org";
  c.PersonalWebPage = "http://ann.example.org";
  c.WorkPhone = "1";
  c.HomePhone = "2";
  c.MobilePhone = "3";
  c.Pager = "4";
  c.WorkFax = "5";
  c.Birthday = 25000;
  c.Anniversary = 36000;
  c.BusinessAddress = "1 Road";
  c.HomeAddress = "2 Road";
  c.OtherAddress = "3 Road";
  c.IMAddress = "ann@im";
  c.Company = "Acme";
  c.JobTitle = "Boss";
  c.Department = "Sales";
  c.Office = "B2";
  c.Profession = "Seller";
  c.Manager = "Bob";
  c.Assistant = "Cy";
  c.Nickname = "Annie";
  c.Spouse = "Dan";
  c.Notes = "line 1\r\nline 2";
  c.AppendNoteLine("Spouse", "Dan");
  // Above 2147483647, so the text must come from an unsigned number; read as signed 32-bit it
  // would be -294967296.
  c.Uid = 4000000000u;
  c.TimeText = "12:00";
  c.Eid1 = "E1";
  c.Eid2 = "E2";
  c.Eid3 = "E3";
  c.StoreId = "S";
  c.FolderId = "F";
  c.SourceId = 77;
}

TEST(Contact, FieldTextsOfAFilledItem) {
  TContact c;
  Fill(c);
  // Dates appear here as plain day numbers with 15 significant digits; their readable form comes
  // from GetFormattedText below. Field 0 joins the client name and " Contacts".
  const std::vector<std::pair<int32_t, std::string>> expected = {
      {0, "Outlook Contacts"}, {1, "Contact"}, {2, "Ann Smith"}, {8, "Outlook"}, {9, "Contacts"},
      {10, "Personal/Contacts"}, {12, "Follow up"}, {13, "36925.1701388889"}, {19, "card.vcf"}, {20, "Default"},
      {21, "High"}, {23, "talk"}, {24, "Friends"}, {25, "Private"}, {27, "36926.1701388889"}, {31, "Smith, Ann"},
      {32, "ann@example.org"}, {33, "a2@example.org"}, {34, "a3@example.org"}, {35, "http://example.org"},
      {36, "http://ann.example.org"}, {37, "1"}, {38, "2"}, {39, "3"}, {40, "4"}, {41, "5"}, {42, "25000"},
      {43, "36000"}, {44, "1 Road"}, {45, "2 Road"}, {46, "3 Road"}, {47, "ann@im"}, {48, "Acme"}, {49, "Boss"},
      {50, "Sales"}, {51, "B2"}, {52, "Seller"}, {53, "Bob"}, {54, "Cy"}, {55, "Annie"}, {56, "Dan"},
      {57, "line 1\r\nline 2"}, {58, "Spouse: Dan"}, {68, "4000000000"}, {70, "12:00"}, {71, "E1"}, {72, "E2"},
      {73, "E3"}, {74, "S"}, {75, "F"}, {79, "77"},
      // fields a contact does not have
      {3, ""}, {4, ""}, {6, ""}, {14, ""}, {15, ""}, {30, ""}, {69, ""}, {80, ""}, {82, ""}};
  for (const auto& [field, text] : expected) EXPECT_EQ(c.GetFieldText(field), text) << "field " << field;

  // The range starts at -1 to include a number that is no field. The four that must answer true
  // are the two times and the two day-only dates.
  for (int32_t field = -1; field < 84; ++field)
    EXPECT_EQ(c.HasFormattedText(field), field == 13 || field == 27 || field == 42 || field == 43) << field;
  // The fraction .1701388889 of a day times 1440 gives 245 minutes, which is 4:05.
  EXPECT_EQ(c.GetFormattedText(13), "2001-02-03 4:05 AM");
  EXPECT_EQ(c.GetFormattedText(27), "2001-02-04 4:05 AM");
  EXPECT_EQ(c.GetFormattedText(42), "1968-06-11");
  EXPECT_EQ(c.GetFormattedText(43), "1998-07-24");
  EXPECT_EQ(c.GetFormattedText(2), "");
  EXPECT_EQ(c.MaxBodySize(), StartValues().maxWordBytes);

  // Day 0 stands for no date and must give an empty text, not a day in 1899.
  c.Birthday = 0;
  EXPECT_EQ(c.GetFormattedText(42), "");  // no birthday
  c.Clear();
  EXPECT_EQ(c.GetFieldText(2), "");
  EXPECT_EQ(c.GetFieldText(58), "");
  // The client name is gone but the fixed ending stays, with its leading blank.
  EXPECT_EQ(c.GetFieldText(0), " Contacts");
}

TEST(Contact, NoteLines) {
  TContact c;
  c.AppendNoteLine("Spouse", "Ann");
  // An empty value adds neither a label nor a line break, so the next line follows after a single
  // break.
  c.AppendNoteLine("Office", "");
  EXPECT_EQ(c.Other, "Spouse: Ann");
  c.AppendNoteLine("Office", "B2");
  EXPECT_EQ(c.Other, "Spouse: Ann\r\nOffice: B2");
}

TEST(Contact, UidIsTheXorOfTheKeysAndNeverZero) {
  std::vector<std::pair<int, std::string>> lines;
  // The writer refers to the local list, so it has to be removed before the test returns.
  SetContactScanLogWriter([&](int level, const std::string& line) { lines.emplace_back(level, line); });
  // The third and fourth keys are hashed joined, as "cd", and the others one by one; the number
  // goes into the XOR as it is. Moving text between those two keys therefore keeps the uid.
  EXPECT_EQ(ComputeContactUid("a", "b", "c", "d", "e", "f", 7),
            StringCrc32("a") ^ StringCrc32("b") ^ StringCrc32("cd") ^ StringCrc32("e") ^ StringCrc32("f") ^ 7u);
  EXPECT_TRUE(lines.empty());
  // The number equals the checksum of the first key, so the two cancel out to 0. The result must
  // then be 1, with one line logged at level 1.
  EXPECT_EQ(ComputeContactUid("a", "", "", "", "", "", StringCrc32("a")), 1u);
  EXPECT_EQ(lines, (std::vector<std::pair<int, std::string>>{{1, "ERROR: UID = 0"}}));
  SetContactScanLogWriter(nullptr);
}

void SetDefaultClient(platform::RegRoot root, const std::string& client) {
  platform::TRegistry reg;
  reg.SetRootKey(root);
  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Clients\\Contacts", true));
  // An empty name writes the key's default value.
  reg.WriteString("", client);
}

TEST(Contact, DefaultContactsClientFromTheUserThenTheMachine) {
  const bool portal = StartValues().portalFeaturesOn;
  for (bool on : {false, true}) {  // nothing registered: the portal switch alone
    StartValues().portalFeaturesOn = on;
    EXPECT_EQ(GetDefaultContactsClient(), "");
    EXPECT_EQ(IsContactsClientSupported(), on);
  }
  // With the switch off, the answers below depend on the client's name alone.
  StartValues().portalFeaturesOn = false;
  SetDefaultClient(platform::HKEY_LOCAL_MACHINE, "Lotus");
  EXPECT_EQ(GetDefaultContactsClient(), "Lotus");
  EXPECT_TRUE(IsContactsClientSupported());
  // The user's entry hides the machine's "Lotus", which is still registered, so support is lost
  // although the machine's client has it.
  SetDefaultClient(platform::HKEY_CURRENT_USER, "Address Book");
  EXPECT_EQ(GetDefaultContactsClient(), "Address Book");
  EXPECT_FALSE(IsContactsClientSupported());
  SetDefaultClient(platform::HKEY_CURRENT_USER, "Microsoft Outlook");
  EXPECT_TRUE(IsContactsClientSupported());
  StartValues().portalFeaturesOn = portal;
}

}  // namespace
}  // namespace ondo::test
