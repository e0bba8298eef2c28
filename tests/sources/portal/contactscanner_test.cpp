// The portal's address book over the real index library and the HTTPS
// stand-in: a full reply, a changes-only reply, a reply for another ID, the
// excluded categories and the contact fields.
#include "sources/portal/contactscanner.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <map>

#include "scanning/selecttreemodel.h"
#include "scanning/varconduit.h"
#include "search/web/zelquery.h"
#include "sources/portal/addressbookreply.h"
#include "sources/portal/contactcommands.h"
#include "sources/portal/portalgate.h"
#include "sources/portal/portalpages.h"
#include "sources/portal/portalendpoints.h"
#include "sources/portal/portalsession.h"
#include "store/database.h"
#include "tests/scanning/scanner_fixture.h"
#include "tests/sources/portal/portal_standin.h"

namespace ondo::test {
namespace {

const char* kFull =
    "<?xml version=\"1.0\"?><ab rs=\"OK\" k=\"alice\" cc=\"2\" lm=\"77\">"
    "<ct id=\"c1\" fn=\"Zinnia\" ln=\"Quorble\" e0=\"zq@example.org\" ca=\"Friends\" mt=\"5\"/>"
    "<ct id=\"c2\" co=\"Blorft &amp; Sons\" ca=\"Work\" mt=\"6\"/></ab>";

class PortalContactScan : public ScannerTest {
 protected:
  void SetUp() override {
    ScannerTest::SetUp();
    ASSERT_TRUE(standIn.Running());
    TPortalEndpoints endpoints;
    endpoints.signOnUrl = standIn.Base();
    endpoints.addressBookHost = standIn.Host();
    SetPortalEndpoints(endpoints);
    PortalSessionHost().StoreAccount({"alice", "r&ght pw", true, true});
    PortalSessionHost().PostSignOnTime(0);
    ClearSessionCookies();
    OnScanner([&] { scanner = CreatePortalContactScanner(); });
  }
  void TearDown() override {
    OnScanner([&] { FreePortalContactScanner(); });
    AbandonSignOn();
    PortalSessionHost().StoreAccount({});
    PortalSessionHost().PostSignOnTime(0);
    SetPortalEndpoints({});
    ScannerTest::TearDown();
  }
  void Configure(const QJsonArray& routes) {
    standIn.Configure({{"id", "alice"}, {"password", "r&ght pw"}, {"token", "tok123"}, {"routes", routes}});
  }
  void Scan() {
    OnScanner([&] { scanner->StartScan(); });
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
      bool scanning = false;
      OnScanner([&] {
        bool idle = true;
        scanner->Step(database.get(), idle);
        scanning = scanner->GetState().GetState() == kScanScanning;
      });
      if (!scanning) break;
      QThread::msleep(2);
    }
    OnScanner([&] { ASSERT_EQ(scanner->GetState().GetState(), kScanComplete); });
  }
  // Field 2 (name) of every live contact, by portal id.
  std::map<std::string, std::string> Contacts() {
    std::map<std::string, std::string> rows;
    std::shared_ptr<IItemResults> all = database->FindByField(2, "", -1);
    std::shared_ptr<IItemList> list = all ? all->Sort(nullptr) : nullptr;
    for (std::int32_t i = 0; list && i < list->Count(); ++i) {
      const std::int32_t item = list->ItemAt(i);
      if (database->GetFieldText(0, item) != kPortalContactSource) continue;
      rows[database->GetFieldText(71, item)] = database->GetFieldText(31, item);
    }
    return rows;
  }

  TPortalStandIn standIn;
  TTellanContactScanner* scanner = nullptr;
};

TEST_F(PortalContactScan, FullReplyThenChangesOnly) {
  Configure({TPortalStandIn::Route("diffs=1",
                                   "<ab rs=\"OK\" k=\"ALICE\" cc=\"2\" lm=\"78\">"
                                   "<ct e=\"1\" id=\"c1\" fn=\"Zinnia\" ln=\"Quorble-Smith\" mt=\"9\"/>"
                                   "<ct d=\"1\" id=\"c2\" mt=\"6\"/></ab>"),
             TPortalStandIn::Route("v=XM", kFull)});
  Scan();
  EXPECT_EQ(Contacts(), (std::map<std::string, std::string>{{"c1", "Zinnia Quorble"}, {"c2", "Blorft & Sons"}})) << ReadAll(dataFolder + "/contactscan.log");
  EXPECT_EQ(scanner->LastModified(), 77);
  // The sign-on came first: the stored password bought the session.
  EXPECT_EQ(standIn.CountFor("pwtoken_login"), 1);
  for (const auto& request : standIn.Requests()) EXPECT_TRUE(request.tls);
  const auto first = standIn.Requests().back();
  EXPECT_EQ(first.path, "/?v=XM&prog=wex");
  EXPECT_NE(first.cookie.find("Y=v=1&n=abc"), std::string::npos);

  Scan();
  EXPECT_EQ(standIn.Requests().back().path, "/?v=XM&prog=wex&t=77&diffs=1");
  EXPECT_EQ(Contacts(), (std::map<std::string, std::string>{{"c1", "Zinnia Quorble-Smith"}}));
  EXPECT_EQ(scanner->LastModified(), 78);
}

TEST_F(PortalContactScan, AForwardedContactListsOnlyTheSectionsItHas) {
  Configure({TPortalStandIn::Route("v=XM", kFull)});
  Scan();
  std::int32_t row = -1;
  for (std::int32_t item = 0; item < 4; ++item) {
    if (database->GetFieldText(71, item) == "c1") row = item;
  }
  ASSERT_GE(row, 0);
  EXPECT_EQ(PortalContactForwardBody(*database, row),
            "Zinnia Quorble<br><br>Primary Information<br><br>\tCategory: Friends<br>\tEmail: zq@example.org<br>");
}

TEST_F(PortalContactScan, AReplyForAnotherIdSignsOnAgainOnceAndRepeats) {
  Configure({TPortalStandIn::Route("v=XM", "<ab rs=\"OK\" k=\"mallory\" cc=\"0\" lm=\"1\"/>", 1),
             TPortalStandIn::Route("v=XM", kFull)});
  Scan();
  EXPECT_EQ(standIn.CountFor("pwtoken_login"), 2);
  EXPECT_EQ(standIn.CountFor("v=XM"), 2);
  EXPECT_EQ(Contacts().size(), 2u);
}

TEST_F(PortalContactScan, BadRepliesEndTheScanInsteadOfAskingForever) {
  Configure({TPortalStandIn::Route("v=XM", "<ab rs=\"ERR\" k=\"alice\"/>")});
  Scan();
  EXPECT_LE(standIn.CountFor("v=XM"), 4);
  EXPECT_TRUE(Contacts().empty());
}

TEST_F(PortalContactScan, ExcludedCategoryIsLeftOutAfterAFullScan) {
  Configure({TPortalStandIn::Route("v=XM", kFull)});
  Scan();
  ASSERT_EQ(Contacts().size(), 2u);
  {
    IScannerVarConduit conduit = GetScannerVarConduit(true);
    SyncVarConduitToUI();
    TCurScanState state = conduit->GetCurScanState(kAllDatabaseIdValue, kPortalContactKind);
    state.SetExcludeFolders("Work");
    conduit->WriteCurScanState(state);
  }
  SyncVarConduitToScanner();
  Scan();
  EXPECT_EQ(standIn.Requests().back().path, "/?v=XM&prog=wex");  // a changed selection asks for everything
  EXPECT_EQ(Contacts(), (std::map<std::string, std::string>{{"c1", "Zinnia Quorble"}}));
}

TEST_F(PortalContactScan, AFailedDeleteOnThePortalBringsTheContactBackWithTheNextFullScan) {
  QJsonObject refused = TPortalStandIn::Route("sync=1", "<ab rs=\"ERROR\" k=\"alice\"/>");
  Configure({refused, TPortalStandIn::Route("diffs=1", "<ab rs=\"NO-CHANGE\" k=\"alice\" cc=\"0\" lm=\"77\"/>"),
             TPortalStandIn::Route("v=XM", kFull)});
  Scan();
  ASSERT_EQ(Contacts().size(), 2u);
  // The main window deletes the row from the index and asks the portal.
  std::int32_t row = -1;
  for (std::int32_t item = 0; item < 4; ++item) {
    if (database->GetFieldText(71, item) == "c2") row = item;
  }
  ASSERT_GE(row, 0);
  ASSERT_TRUE(DeletePortalContacts(PortalIdsOf({row})));
  {
    Writer writer = database->GetWriter();
    database->DeleteItem(writer, row);
  }
  QDeadlineTimer deadline(30000);
  while (standIn.CountFor("sync=1") == 0 && !deadline.hasExpired()) QCoreApplication::processEvents();
  QDeadlineTimer settle(2000);
  while (!settle.hasExpired()) QCoreApplication::processEvents();
  const auto posted = standIn.Requests().back();
  EXPECT_EQ(posted.method, "POST");
  EXPECT_EQ(posted.path, "/?v=XM&prog=wex&tellanid=alice&sync=1&attrs=0&tags=long");
  EXPECT_EQ(posted.body,
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><addressbook key=\"alice\"><contact-count>1"
            "</contact-count><contact delete=\"1\"><id>c2</id></contact></addressbook>");
  OnScanner([] { SyncVarConduitToScanner(); });  // the queued reset
  EXPECT_EQ(scanner->LastModified(), 0);
  Scan();
  EXPECT_EQ(standIn.Requests().back().path, "/?v=XM&prog=wex");
  EXPECT_EQ(Contacts().size(), 2u);
}

TEST_F(PortalContactScan, CategorySelectionListsEachCategoryWithItsCount) {
  Configure({TPortalStandIn::Route("allc=1", "<ab rs=\"OK\" k=\"alice\"><cl cz=\"Work\" cc=\"3\"/>"
                                             "<cl cz=\"Friends\" cc=\"12\"/></ab>")});
  SyncVarConduitToUI();
  {
    IScannerVarConduit conduit = GetScannerVarConduit(true);
    TCurScanState state = conduit->GetCurScanState(kAllDatabaseIdValue, kPortalContactKind);
    state.SetExcludeFolders("Work");
    conduit->WriteCurScanState(state);
  }
  QObject form;
  auto* model = new TSelectTreeModel(&form);
  std::string text;
  scanner->FillFolderSelection(&form, text);
  EXPECT_EQ(text, "");
  ASSERT_EQ(model->TopLevel().size(), 2u);
  EXPECT_EQ(model->Node(model->TopLevel()[0]).caption, "Friends (12 contacts)");
  EXPECT_EQ(model->Node(model->TopLevel()[0]).state, kSelectChecked);
  EXPECT_EQ(model->Node(model->TopLevel()[1]).caption, "Work (3 contacts)");
  EXPECT_EQ(model->Node(model->TopLevel()[1]).state, kSelectUnchecked);
  EXPECT_EQ(standIn.CountFor("/?v=XM&prog=Wex&allc=1&f=cc"), 1);

  SetPortalOfflineCheck([] { return true; });
  scanner->FillFolderSelection(&form, text);
  SetPortalOfflineCheck({});
  EXPECT_EQ(text, "This functionality is not available while offline.\r\nPlease go online and try again.");
}

TEST_F(PortalContactScan, OfflineTheGateStopsTheScannerWithTheReason) {
  SyncVarConduitToUI();
  SetPortalOfflineCheck([] { return true; });
  std::vector<int> answers;
  RunAfterPortalSignOn(kPortalContactKind, [&](int go) { answers.push_back(go); }, 1, false, 0);
  EXPECT_EQ(answers, std::vector<int>{0});
  const TCurScanState state = GetScannerVarConduit(true)->GetCurScanState(kAllDatabaseIdValue, kPortalContactKind);
  EXPECT_EQ(state.ScanStateWhy, "Unable to authenticate while offline");
  EXPECT_TRUE(WarnIfPortalOffline());
  SetPortalOfflineCheck({});
  EXPECT_FALSE(WarnIfPortalOffline());
  EXPECT_TRUE(standIn.Requests().empty());
}

TEST(PortalContactCommands, DeleteXmlEscapesEveryValue) {
  EXPECT_EQ(PortalDeleteXml("a\"b", {"<x&y>"}),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><addressbook key=\"a&quot;b\"><contact-count>1"
            "</contact-count><contact delete=\"1\"><id>&lt;x&amp;y&gt;</id></contact></addressbook>");
}

TEST(PortalContactFields, DerivedFromTheParts) {
  TTellanContact contact;
  for (const auto& [name, value] : TXmlAttributes{{"fn", "Ada"}, {"ws", "NY"}, {"wc", "Albany"}, {"wz", "12207"},
                                                  {"wa", "1 Main"}, {"bi", "2/30/1990"}, {"an", "12/24/2001"},
                                                  {"cm", "note"}, {"c2", "extra"}, {"xx", "ignored"}}) {
    contact.SetAttribute(name, value);
  }
  contact.DeriveFields();
  EXPECT_EQ(contact.FullName, "Ada");
  EXPECT_EQ(contact.FileAs, "Ada");
  EXPECT_EQ(contact.BusinessAddress, "1 Main\r\nAlbany, NY 12207");
  EXPECT_EQ(contact.Birthday, 0);
  EXPECT_NE(contact.Anniversary, 0);
  EXPECT_EQ(contact.Notes, "note\r\nextra");
  TTellanContact company;
  company.SetAttribute("co", "Acme");
  company.SetAttribute("ln", "Lee");
  company.SetAttribute("mn", "Q");
  company.DeriveFields();
  EXPECT_EQ(company.FileAs, "Q Lee");
  EXPECT_EQ(company.FullName, "Lee Q");
}

TEST(PortalReply, ParsesTheFiveEntitiesOnlyAndRefusesDocumentTypes) {
  const TAddressBookReply good = ParseAddressBookReply(kFull);
  ASSERT_TRUE(good.parsed);
  EXPECT_TRUE(good.GoodFor("ALICE"));
  EXPECT_EQ(good.Count(), 2);
  EXPECT_EQ(good.contacts.size(), 2u);
  const TAddressBookReply entity = ParseAddressBookReply(
      "<!DOCTYPE ab [<!ENTITY x \"boom\">]><ab rs=\"OK\" k=\"alice\"><ct id=\"&x;\"/></ab>");
  EXPECT_FALSE(entity.parsed);
  EXPECT_FALSE(ParseAddressBookReply("<ab rs=\"OK\"><ct").parsed);
  EXPECT_FALSE(ParseAddressBookReply(std::string(kMaxAddressBookReplyBytes + 1, ' ')).parsed);
  EXPECT_EQ(ParseAddressBookReply("<ab rs=\"OK\" k=\"a\" cc=\"x\"/>").Count(), 0);
}

}  // namespace
}  // namespace ondo::test
