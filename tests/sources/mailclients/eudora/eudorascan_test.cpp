// The Eudora e-mail source over the real index library: a mail folder
// scanned whole through its tables of contents, hostile tables that cost
// only their own mailbox, statuses, the body look-up at a table's position,
// the folder selection and the portal edition.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/settings/buildidentity.h"
#include "scanning/files/filesourceservices.h"
#include "scanning/selecttreemodel.h"
#include "sources/mailclients/eudora/eudorasource.h"
#include "store/database.h"
#include "tests/sources/mailclients/mailscan_fixture.h"
#include "tests/sources/mailclients/eudora/eudora_fixture.h"
#include "tests/store/index_test_util.h"
#include "tests/support/index_search.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

struct Row {
  std::int32_t item;
  std::string folder, state, position, uid, date;
};

class EudoraScanTest : public MailScanTest<TEudoraEmailScanner> {
 protected:
  void SetUp() override {
    MailScanTest::SetUp();
    mail = Home() + "/Eudora";
    fs::create_directories(mail);
    UseEudoraFolder(mail, [&](std::function<void()> f) { OnScanner(f); });
    MakeScanner();
  }
  // Every live item of the source, by subject.
  std::map<std::string, std::vector<Row>> Items() {
    std::map<std::string, std::vector<Row>> rows;
    for (const std::int32_t item : ClientItems("Eudora"))
      rows[database->GetFieldText(77, item)].push_back(
          {item, database->GetFieldText(10, item), database->GetFieldText(22, item), database->GetFieldText(78, item),
           database->GetFieldText(68, item), database->GetFieldText(4, item)});
    return rows;
  }
  std::string Body(std::int32_t item) {
    TEudoraEmailBodyExtractor extractor(item);
    extractor.RunToEnd();
    return extractor.BodyHtml();
  }
  void Descmap(const std::string& folder, const std::string& lines) { WriteFile(folder + "/descmap.pce", lines); }

  std::string mail;
};

TEST_F(EudoraScanTest, TheMailFolderIsScannedThroughItsTablesAndAnUnchangedRescanOpensNone) {
  Descmap(mail, "In,In.mbx,S,N\nSub,Sub.fol,F,N\n");
  const std::string one = EudoraMessage("alpha one", "the zephyrwort memo"),
                    two = EudoraMessage("beta two", "a <x-flowed>quillfeather</x-flowed> note", false);
  WriteFile(mail + "/In.mbx", one + two);
  std::vector<TocEntry> entries = MboxTocEntries(one + two, 0);
  entries[0].status = 0;
  WriteFile(mail + "/IN.TOC", EudoraTocBytes(entries));
  Descmap(mail + "/Sub.fol", "Box,Box.mbx,S,N\n");
  WriteMailbox(mail + "/Sub.fol/Box.mbx", EudoraMessage("gamma", "the brambleton plan"));
  Scan();
  auto items = Items();
  ASSERT_EQ(items.size(), 3u) << Log();
  EXPECT_EQ(items["alpha one"][0].folder, "In");
  EXPECT_EQ(items["alpha one"][0].state, "Unread");
  EXPECT_EQ(items["beta two"][0].state, "Read");
  EXPECT_EQ(items["beta two"][0].position, std::to_string(one.size()));
  EXPECT_EQ(items["gamma"][0].folder, "Sub\\Box");
  // No Date header and the table's date 0: the epoch in local time.
  EXPECT_EQ(std::stod(items["beta two"][0].date), UnixTimeToLocalDateTime(0));
  for (const char* word : {"zephyrwort", "quillfeather", "brambleton"})
    EXPECT_EQ(SearchItems(database->Library(), word).size(), 1u) << word;
  EXPECT_NE(Body(items["alpha one"][0].item).find("zephyrwort memo"), std::string::npos);
  const std::string flowed = Body(items["beta two"][0].item);
  EXPECT_NE(flowed.find("quillfeather"), std::string::npos);
  EXPECT_EQ(flowed.find("x-flowed"), std::string::npos);

  const std::size_t logged = Log().size();
  Scan();
  EXPECT_EQ(Log().find("Scanning \"", logged), std::string::npos) << Log().substr(logged);
  EXPECT_EQ(Items()["alpha one"][0].item, items["alpha one"][0].item);
}

TEST_F(EudoraScanTest, AHostileTableCostsOnlyItsOwnMailbox) {
  const std::string good = EudoraMessage("good", "the goodword text");
  struct Case {
    const char* name;
    std::string mbox, toc;
    std::vector<std::string> indexed;
  };
  const std::string a = EudoraMessage("short a", "x"), b = EudoraMessage("count b", "x"),
                    c = EudoraMessage("past c", "x"), d = EudoraMessage("date d", "x", false),
                    e = EudoraMessage("zero e", "x"), f1 = EudoraMessage("first f", "x"),
                    f2 = EudoraMessage("second f", "x");
  const std::uint32_t cSize = static_cast<std::uint32_t>(c.size());
  const Case cases[] = {
      {"Short", a, EudoraTocBytes(MboxTocEntries(a)).substr(0, 103), {}},
      {"Count", b, EudoraTocBytes(MboxTocEntries(b), 65535), {"count b"}},
      {"Past", c, EudoraTocBytes({{0, cSize, 0, 1}, {cSize, 10, 0, 1}, {cSize - 5, 10, 0, 1}}), {"past c"}},
      {"Date", d, EudoraTocBytes({{0, 0, 0xFFFFFFFFu, 1}}), {"date d"}},
      {"Zero", e, EudoraTocBytes({{0, 0, 0, 1}}), {"zero e"}},
      // The second entry points into the first message's body: the mailbox ends there.
      {"Boundary", f1 + f2,
       EudoraTocBytes({{0, static_cast<std::uint32_t>(f1.size()), 0, 1}, {20, 10, 0, 1},
                       {static_cast<std::uint32_t>(f1.size()), 0, 0, 1}}),
       {"first f"}},
  };
  std::string descmap = "Good,Good.mbx,S,N\n";
  for (const Case& k : cases) {
    descmap += std::string(k.name) + "," + k.name + ".mbx,S,N\n";
    WriteFile(mail + "/" + k.name + ".mbx", k.mbox);
    WriteFile(mail + "/" + k.name + ".toc", k.toc);
  }
  Descmap(mail, descmap);
  WriteMailbox(mail + "/Good.mbx", good);
  Scan();
  auto items = Items();
  std::size_t expected = 1;
  for (const Case& k : cases) {
    expected += k.indexed.size();
    for (const std::string& subject : k.indexed) EXPECT_EQ(items.count(subject), 1u) << k.name << " " << Log();
  }
  EXPECT_EQ(items.size(), expected) << Log();
  EXPECT_EQ(items.count("good"), 1u);
  EXPECT_EQ(std::stod(items["date d"][0].date), 0.0);
  EXPECT_NE(Log().find("Boundary.mbx was read only in part"), std::string::npos) << Log();
  EXPECT_NE(Log().find("lies past its mailbox's end"), std::string::npos);
  EXPECT_NE(Log().find("the message's own date is used"), std::string::npos);
}

TEST_F(EudoraScanTest, AnEntryWhereNoMessageStartsKeepsTheMailboxItems) {
  Descmap(mail, "In,In.mbx,S,N\n");
  const std::string one = EudoraMessage("one", "x"), two = EudoraMessage("two", "x");
  WriteMailbox(mail + "/In.mbx", one + two);
  Scan();
  ASSERT_EQ(Items().size(), 2u);
  // The second entry now points at a blank line before its message.
  WriteFile(mail + "/In.mbx", one + "\r\n" + two);
  WriteFile(mail + "/In.toc", EudoraTocBytes({{0, static_cast<std::uint32_t>(one.size()), 0, 1},
                                              {static_cast<std::uint32_t>(one.size()), 0, 0, 1}}));
  Scan();
  EXPECT_EQ(Items().count("two"), 1u) << Log();
  EXPECT_NE(Log().find("In.mbx was read only in part"), std::string::npos) << Log();
}

TEST_F(EudoraScanTest, AStatusChangeGivesANewUidAndTheBodyIsFoundEitherWay) {
  Descmap(mail, "In,In.mbx,S,N\n");
  const std::string text = EudoraMessage("flip", "the flipword body");
  WriteMailbox(mail + "/In.mbx", text, 0);
  Scan();
  const Row unread = Items().at("flip").at(0);
  EXPECT_EQ(unread.state, "Unread");
  WriteMailbox(mail + "/In.mbx", text + "\r\n", 1);  // the mailbox changes with its table
  Scan();
  const Row read = Items().at("flip").at(0);
  EXPECT_EQ(read.state, "Read");
  EXPECT_NE(read.uid, unread.uid);
  EXPECT_NE(Body(read.item).find("flipword"), std::string::npos);
  // A stale position: the folder is searched for the UID.
  const Writer writer = database->GetWriter();
  database->UpdateStoredField(writer, read.item, 78, "999999");
  EXPECT_NE(Body(read.item).find("flipword"), std::string::npos);
}

TEST_F(EudoraScanTest, APassWhoseAttachmentWaitsForTheViewerStaysOpenUntilItComes) {
  Descmap(mail, "In,In.mbx,S,N\n");
  WriteFile(mail + "/attach/notes.txt", "the viewer notes");
  WriteMailbox(mail + "/In.mbx", EudoraMessage("waiting", "See\nAttachment Converted: " + mail + "/attach/notes.txt"));
  const TFileSourceServices saved = FileSourceServices();
  TFileSourceServices noViewer = saved;
  noViewer.viewerInstalled = [] { return false; };
  SetFileSourceServices(noViewer);
  OnScanner([&] {
    scanner->StartScan();
    for (int i = 0; i < 200; ++i) {
      bool idle = true;
      scanner->Step(database.get(), idle);
    }
  });
  EXPECT_EQ(scanner->GetState().GetState(), kScanScanning) << Log();
  std::string status;
  OnScanner([&] { status = scanner->GetState().GetStatusText(); });
  EXPECT_NE(status.find("Waiting for the document viewer"), std::string::npos) << status;
  ASSERT_TRUE(scanner->Walker());
  EXPECT_TRUE(scanner->Walker()->AttachmentsPending());
  SetFileSourceServices(saved);
  OnScanner([&] { scanner->OnViewerAvailable(); });
  Scan();
  EXPECT_EQ(Items().count("waiting"), 1u) << Log();
}

TEST_F(EudoraScanTest, TheSelectionTreeAndTheClientCheckFollowTheMailFolder) {
  Descmap(mail, "In,In.mbx,S,N\nSub,Sub.fol,F,N\n");
  WriteMailbox(mail + "/In.mbx", EudoraMessage("a", "x"));
  Descmap(mail + "/Sub.fol", "Box,Box.mbx,S,N\n");
  WriteMailbox(mail + "/Sub.fol/Box.mbx", EudoraMessage("b", "x"));
  QObject form;
  auto* model = new TSelectTreeModel(&form);
  std::string text = "stale";
  OnScanner([&] { scanner->FillFolderSelection(&form, text); });
  EXPECT_TRUE(text.empty());
  const std::vector<TFolderNode> nodes = model->FolderNodes();
  ASSERT_EQ(nodes.size(), 4u);  // Eudora, In, Sub, Box
  EXPECT_EQ(nodes[3].folder, "\\Sub\\Box");
  EXPECT_EQ(model->Node(3).parent, 2);
  bool installed = false;
  OnScanner([&] { installed = scanner->IsClientInstalled(); });
  EXPECT_TRUE(installed);
  UseEudoraFolder("", [&](std::function<void()> f) { OnScanner(f); });
  OnScanner([&] { installed = scanner->IsClientInstalled(); });
  EXPECT_FALSE(installed);
}

TEST_F(EudoraScanTest, ThePortalEditionDisablesTheSource) {
  const BuildFlags saved = CurrentBuildFlags();
  BuildFlags portal = saved;
  portal.edition = kEditionPortal;
  ApplyBuildFlags(portal);
  OnScanner([] {
    TEudoraEmailScanner* made = CreateEudoraEmailScanner();
    EXPECT_TRUE(made->IsDisabled());
    FreeEudoraEmailScanner();
  });
  ApplyBuildFlags(saved);
  OnScanner([] {
    EXPECT_FALSE(CreateEudoraEmailScanner()->IsDisabled());
    FreeEudoraEmailScanner();
  });
}

}  // namespace
}  // namespace ondo::test
