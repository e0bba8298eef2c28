// The Mozilla e-mail source over the real index library: a Thunderbird
// profile scanned whole, rescans after appends, status flips, deletions and
// a compaction, hostile folders, and the extractors that find a message
// again.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "scanning/mail/emailscanner.h"
#include "scanning/selecttreemodel.h"
#include "scanning/varconduit.h"
#include "sources/mailclients/netscapesource.h"
#include "store/database.h"
#include "tests/sources/mailclients/mailscan_fixture.h"
#include "tests/sources/mailclients/profile_fixture.h"
#include "tests/store/index_test_util.h"
#include "tests/support/index_search.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

struct Row {
  std::int32_t item;
  std::string subject, folder, state, position, uid;
};

class NetscapeScanTest : public MailScanTest<TNetscapeEmailScanner> {
 protected:
  void SetUp() override {
    MailScanTest::SetUp();
    mail = MakeThunderbirdProfile();
    MakeScanner();
  }
  // Every live item of the source, by subject.
  std::map<std::string, std::vector<Row>> Items() {
    std::map<std::string, std::vector<Row>> rows;
    for (const std::int32_t item : ClientItems("Mozilla")) {
      Row row{item, database->GetFieldText(77, item), database->GetFieldText(10, item), database->GetFieldText(22, item),
              database->GetFieldText(78, item), database->GetFieldText(68, item)};
      rows[row.subject].push_back(row);
    }
    return rows;
  }
  std::string Body(std::int32_t item) {
    TNetscapeEmailBodyExtractor extractor(item);
    extractor.RunToEnd();
    return extractor.BodyHtml();
  }

  std::string mail;
};

const std::string kFolder = "Local Folders\\Inbox";

TestMessage Plain(const std::string& word, const std::string& status = "0001") {
  return {"plain " + word, "a body with " + word + " in it", status};
}

TEST_F(NetscapeScanTest, FirstScanIndexesEveryFolderAndAnUnchangedRescanOpensNone) {
  TestMessage qp{"qp", "soft=\nbreak qpword=3Dhere", "0000", "Content-Transfer-Encoding: quoted-printable\n"};
  TestMessage html{"html", "PGh0bWw+PGJvZHk+PGI+aHRtbHdvcmQ8L2I+PC9ib2R5PjwvaHRtbD4=", "0001",
                   "Content-Type: text/html\nContent-Transfer-Encoding: base64\n"};
  qp.from = "bbb@ddd.com (John X. Doe)";
  WriteFile(mail + "/Inbox", Mbox({Plain("alpha"), qp, html}));
  WriteFile(mail + "/Inbox.msf", "summary");
  WriteFile(mail + "/Inbox.sbd/Work", Mbox({Plain("work")}));
  Scan();
  auto items = Items();
  ASSERT_EQ(items.size(), 4u) << Log();
  EXPECT_EQ(items["work"].size(), 0u);
  EXPECT_EQ(items["plain work"][0].folder, kFolder + "\\Work");
  EXPECT_EQ(items["plain alpha"][0].folder, kFolder);
  EXPECT_EQ(items["plain alpha"][0].position, "0");
  EXPECT_EQ(items["qp"][0].position, std::to_string(Plain("alpha").Text().size()));
  EXPECT_EQ(items["qp"][0].state, "Unread");
  EXPECT_EQ(database->GetFieldText(15, items["qp"][0].item), "John X. Doe [bbb@ddd.com]");
  EXPECT_NE(Body(items["qp"][0].item).find("softbreak qpword=here"), std::string::npos);
  EXPECT_NE(Body(items["html"][0].item).find("htmlword"), std::string::npos);
  EXPECT_NE(Body(items["plain work"][0].item).find("work in it"), std::string::npos);

  const std::size_t logged = Log().size();
  Scan();
  const std::string later = Log().substr(logged);
  EXPECT_EQ(later.find("Scanning \""), std::string::npos) << later;
  EXPECT_EQ(Items()["plain alpha"][0].item, items["plain alpha"][0].item);
}

TEST_F(NetscapeScanTest, TheFolderSelectionFormGetsTheProfilesTree) {
  WriteFile(mail + "/Inbox", Plain("alpha").Text());
  WriteFile(mail + "/Inbox.sbd/Work", Plain("beta").Text());
  QObject form;
  auto* model = new TSelectTreeModel(&form);
  std::string text = "stale";
  OnScanner([&] { scanner->FillFolderSelection(&form, text); });
  EXPECT_TRUE(text.empty());
  ASSERT_EQ(model->IndexOrder().size(), 4u);  // profile, identity, Inbox, Work
  EXPECT_EQ(model->Level(3), 3);
  EXPECT_EQ(model->Node(3).parent, 2);
  EXPECT_EQ(model->Node(2).caption, "Inbox");
  const std::vector<TFolderNode> chosen = model->FolderNodes();
  ASSERT_EQ(chosen.size(), 4u);
  EXPECT_EQ(chosen[3].folder, "Thunderbird\\default\\" + kFolder + "\\Work");
  EXPECT_TRUE(chosen[3].checked);  // nothing excluded yet
  // A form without a model (another dialog) is left alone.
  QObject other;
  OnScanner([&] { scanner->FillFolderSelection(&other, text); });
  EXPECT_TRUE(text.empty());
}

TEST_F(NetscapeScanTest, AppendsDeletionsCopiesAndAFlippedStatus) {
  WriteFile(mail + "/Inbox", Mbox({Plain("one", "0000"), Plain("two")}));
  Scan();
  const auto before = Items();
  ASSERT_EQ(before.size(), 2u);
  // Flip "one" to read in place (same length), then append three.
  std::string text = ReadFileText(mail + "/Inbox");
  text.replace(text.find("X-Mozilla-Status: 0000"), 22, "X-Mozilla-Status: 0001");
  WriteFile(mail + "/Inbox", text + Mbox({Plain("three"), Plain("gone", "0009"), Plain("two")}));
  Scan();
  const auto after = Items();
  EXPECT_EQ(after.count("plain gone"), 0u);
  ASSERT_EQ(after.at("plain three").size(), 1u);
  ASSERT_EQ(after.at("plain two").size(), 2u);  // the copy has its own UID
  EXPECT_NE(after.at("plain two")[0].uid, after.at("plain two")[1].uid);
  ASSERT_EQ(after.at("plain one").size(), 1u);
  EXPECT_EQ(after.at("plain one")[0].state, "Read");
  EXPECT_NE(after.at("plain one")[0].item, before.at("plain one")[0].item);  // replaced

  // A compaction: the file rewritten without two messages, renamed over.
  WriteFile(mail + "/Inbox.new", Mbox({Plain("two"), Plain("one")}));
  fs::rename(mail + "/Inbox.new", mail + "/Inbox");
  Scan();
  const auto compacted = Items();
  EXPECT_EQ(compacted.count("plain three"), 0u);
  ASSERT_EQ(compacted.at("plain two").size(), 1u);
  EXPECT_EQ(compacted.at("plain two")[0].item, before.at("plain two")[0].item);
  EXPECT_EQ(compacted.at("plain one")[0].item, after.at("plain one")[0].item);
  // Both moved and took their new positions in place; their words stay.
  const std::string file = ReadFileText(mail + "/Inbox");
  for (const char* subject : {"plain one", "plain two"}) {
    const Row& row = compacted.at(subject)[0];
    EXPECT_EQ(row.position, std::to_string(file.rfind("From - ", file.find("Subject: " + std::string(subject)))));
    const std::vector<std::int32_t> found = SearchItems(database->Library(), subject + 6);
    EXPECT_NE(std::find(found.begin(), found.end(), row.item), found.end()) << subject;
    std::shared_ptr<IItemResults> byPosition = database->FindByField(1, row.position, 78);
    ASSERT_TRUE(byPosition);
    EXPECT_EQ(byPosition->Count(), 1);
  }
  EXPECT_NE(Body(compacted.at("plain two")[0].item).find("two in it"), std::string::npos);
}

TEST_F(NetscapeScanTest, HostileFoldersLeaveTheOthersIndexed) {
  const std::string env = "From - Mon Dec 28 01:02:03 2026";
  struct Case {
    const char* name;
    std::string text;
    int expected;
  };
  const Case cases[] = {
      {"CRLF", env + "\r\nSubject: crlf\r\n\r\nx\r\n", 1},
      {"CR", env + "\rSubject: cr\r\rx\r", 1},
      {"nofinal", env + "\nSubject: nofinal\n\nx", 1},
      {"nul", env + "\nSubject: nul\n\na" + std::string(1, '\0') + "b\n", 1},
      {"noboundary", env + "\nSubject: noboundary\nContent-Type: multipart/mixed; boundary=zz\n\n--zz\nx\n", 1},
      {"empty", "", 0},
      {"fromhere", env + "\nSubject: fromhere\n\nFrom here on\n" + env + "\nSubject: second\n\ny\n", 2},
  };
  int expected = 0;
  for (const Case& c : cases) {
    WriteFile(mail + "/" + c.name, c.text);
    expected += c.expected;
  }
  ASSERT_EQ(::mkfifo((mail + "/fifo").c_str(), 0600), 0);
  fs::create_directory_symlink(mail, mail + "/loop.sbd");
  Scan();
  int count = 0;
  for (const auto& [subject, rows] : Items()) count += static_cast<int>(rows.size());
  EXPECT_EQ(count, expected) << Log();
  EXPECT_EQ(Items().count("second"), 1u);
  EXPECT_EQ(Items().count("fromhere"), 1u);
}

TEST_F(NetscapeScanTest, AFolderReadOnlyInPartKeepsItsItemsAndIsReadAgain) {
  WriteFile(mail + "/Inbox", Mbox({Plain("one"), Plain("two")}));
  Scan();
  ASSERT_EQ(Items().size(), 2u);
  WriteFile(mail + "/Inbox", "from a broken first line\n\n" + Mbox({Plain("one")}));
  Scan();
  EXPECT_EQ(Items().size(), 2u);
  EXPECT_NE(Log().find("was read only in part"), std::string::npos);
  WriteFile(mail + "/Inbox", Mbox({Plain("one")}));
  Scan();
  EXPECT_EQ(Items().size(), 1u);
}

TEST_F(NetscapeScanTest, AFolderChangingDuringItsScanStartsOverThenWaits) {
  WriteFile(mail + "/Inbox", Mbox({Plain("one"), Plain("two"), Plain("three")}));
  int appended = 0;
  const auto runWalker = [&](int appendEvery) {
    OnScanner([&] {
      scanner->StartScan();
      TIncrementalNetscape walker(scanner->GetProgress(), *scanner);
      walker.Begin();
      while (walker.PrecheckStep()) {
      }
      int steps = 0;
      while (!walker.Step() && steps < 1000) {
        if (appendEvery > 0 && ++steps % appendEvery == 0 && appended++ < 6)
          AppendFile(mail + "/Inbox", Plain("more" + std::to_string(appended)).Text());
      }
      scanner->CompleteScan();
    });
  };
  runWalker(2);
  EXPECT_NE(Log().find("changed during scan.  Restarting."), std::string::npos);
  EXPECT_NE(Log().find("keeps changing; left for the next scan."), std::string::npos);
  EXPECT_EQ(LoadEmailFolderStamp(mail + "/Inbox"), "");
  runWalker(0);  // the writer is done: the next scan matches the file
  EXPECT_GE(appended, TIncrementalMBox::kMaxRestarts + 1);
  EXPECT_EQ(Items().size(), 3u + static_cast<std::size_t>(appended));
  EXPECT_NE(LoadEmailFolderStamp(mail + "/Inbox"), "");
}

TEST_F(NetscapeScanTest, AMessageAbove4GiBIsFoundAndPreviewed) {
  // A sparse file: a first message whose body is a 4.5 GiB hole, then one more.
  const std::int64_t far = (9ll << 29) + 17;
  {
    std::ofstream out(mail + "/Big", std::ios::binary);
    out << Plain("near").Text();
    out.seekp(far - 1);
    out << "\n" << Plain("far").Text();
  }
  Scan();
  const auto items = Items();
  ASSERT_EQ(items.count("plain far"), 1u) << Log();
  EXPECT_EQ(items.at("plain far")[0].position, std::to_string(far));
  EXPECT_NE(Body(items.at("plain far")[0].item).find("far in it"), std::string::npos);
  EXPECT_EQ(items.count("plain near"), 1u);
}

TEST_F(NetscapeScanTest, AnExcludedFolderLeavesAndComesBackWhole) {
  WriteFile(mail + "/Inbox", Mbox({Plain("in")}));
  WriteFile(mail + "/Inbox.sbd/Work", Mbox({Plain("w1"), Plain("w2")}));
  Scan();
  ASSERT_EQ(Items().size(), 3u);
  const auto exclude = [&](const std::string& text) {
    SyncVarConduitToUI();
    {
      IScannerVarConduit view = GetScannerVarConduit(true);
      TCurScanState state = view->GetCurScanState(100, 4);
      state.SetExcludeFolders(text);
      view->WriteCurScanState(state);
    }
    OnScanner([] { SyncVarConduitToScanner(); });
  };
  exclude("Thunderbird\\default\\" + kFolder + "\\Work");
  Scan();
  EXPECT_EQ(Items().size(), 1u) << Log();
  exclude("");
  Scan();
  EXPECT_EQ(Items().size(), 3u);
}

TEST_F(NetscapeScanTest, RenamedAndDeletedFoldersLoseTheirItemsFromTheFirstScanOn) {
  // A new data folder: the first scan is the first load of the index.
  WriteFile(mail + "/Inbox", Mbox({Plain("in")}));
  WriteFile(mail + "/Inbox.sbd/Special", Mbox({Plain("special")}));
  WriteFile(mail + "/Inbox.sbd/Hostile", Mbox({Plain("hostile")}));
  Scan();
  ASSERT_EQ(Items().size(), 3u) << Log();
  const auto expectOnlyIn = [&](const std::string& folder) {
    const auto items = Items();
    EXPECT_EQ(items.count("plain hostile"), 0u);
    ASSERT_EQ(items.count("plain special"), 1u);
    ASSERT_EQ(items.at("plain special").size(), 1u);
    EXPECT_EQ(items.at("plain special")[0].folder, kFolder + "\\" + folder);
    EXPECT_EQ(items.count("plain in"), 1u);
  };
  fs::rename(mail + "/Inbox.sbd/Special", mail + "/Inbox.sbd/Renamed");
  fs::remove(mail + "/Inbox.sbd/Hostile");
  Scan();
  expectOnlyIn("Renamed");
  Scan();
  expectOnlyIn("Renamed");

  // After a restart the folders of the last session are known still.
  OnScanner([&] { scanner.reset(); });
  database.reset();
  database = std::make_unique<TAllDatabase>(100, "All", "all", dataFolder);
  WaitForDatabaseLoad(database.get(), IndexCore());
  database->Load();
  OnScanner([&] { scanner = std::make_unique<TNetscapeEmailScanner>(); });
  fs::rename(mail + "/Inbox.sbd/Renamed", mail + "/Inbox.sbd/Again");
  Scan();
  expectOnlyIn("Again");
}

// Two different messages whose header lines hash to one UID (a CRC-32
// collision, bound to happen in a folder of some 100,000 messages) stay one
// item each through an append and a compaction that swaps them.
TEST_F(NetscapeScanTest, MessagesSharingAUidKeepTheirItems) {
  const TestMessage first("collide 3302", "first body"), second("collide 53907", "second body");
  WriteFile(mail + "/Inbox", Mbox({first, Plain("between"), second}));
  Scan();
  const auto before = Items();
  ASSERT_EQ(before.at("collide 3302").size(), 1u);
  ASSERT_EQ(before.at("collide 53907").size(), 1u);
  ASSERT_EQ(before.at("collide 3302")[0].uid, before.at("collide 53907")[0].uid);  // the collision

  const std::size_t logged = Log().size();
  AppendFile(mail + "/Inbox", Plain("appended").Text());
  Scan();
  EXPECT_NE(Log().find("Indexed 1 new emails", logged), std::string::npos) << Log().substr(logged);
  const auto appended = Items();
  for (const char* subject : {"collide 3302", "collide 53907"}) {
    ASSERT_EQ(appended.at(subject).size(), 1u) << subject;
    EXPECT_EQ(appended.at(subject)[0].item, before.at(subject)[0].item) << subject;
  }

  WriteFile(mail + "/Inbox.new", Mbox({second, first, Plain("between"), Plain("appended")}));
  fs::rename(mail + "/Inbox.new", mail + "/Inbox");
  Scan();
  const auto swapped = Items();
  const std::string file = ReadFileText(mail + "/Inbox");
  for (const char* subject : {"collide 3302", "collide 53907"}) {
    ASSERT_EQ(swapped.at(subject).size(), 1u) << subject;
    EXPECT_EQ(swapped.at(subject)[0].item, before.at(subject)[0].item) << subject;
    EXPECT_EQ(swapped.at(subject)[0].position,
              std::to_string(file.rfind("From - ", file.find("Subject: " + std::string(subject) + "\n"))))
        << subject;
  }
}

TEST_F(NetscapeScanTest, AttachmentExtractorTakesThePartOutOfTheMessage) {
  const std::string pdf = "%PDF-1.4 pdfword";
  TestMessage withPdf{"pdf", "This is a multi-part message.\n--b1\nContent-Type: text/plain\n\nsee pdf\n--b1\n"
                             "Content-Type: application/pdf; name=\"doc.pdf\"\nContent-Transfer-Encoding: base64\n\n"
                             "JVBERi0xLjQgcGRmd29yZA==\n--b1--",
                      "0001", "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b1\"\n"};
  WriteFile(mail + "/Inbox", Mbox({Plain("first"), withPdf}));
  Scan();
  const auto items = Items();
  ASSERT_EQ(items.count("pdf"), 1u);
  const Row& parent = items.at("pdf")[0];
  TestItem attachment({{8, "Mozilla"}, {10, parent.folder}, {20, "Thunderbird\\default"}, {69, parent.uid},
                       {71, "1"}, {78, parent.position}});
  ASSERT_NE(database->AddItem(database->GetWriter(), attachment, false), 1);
  const std::int32_t row = database->LastAddedItem();
  TNetscapeAttachmentExtractor extractor(row, false);
  extractor.RunToEnd();
  ASSERT_FALSE(extractor.Result().empty());
  EXPECT_EQ(ReadFileText(extractor.Result()), pdf);
  EXPECT_EQ(fs::path(extractor.Result()).filename(), "doc.pdf");
  TNetscapeAttachmentExtractor complemented(row, true);
  complemented.RunToEnd();
  EXPECT_EQ(static_cast<unsigned char>(ReadFileText(complemented.Result())[0]), static_cast<unsigned char>(~'%'));
}

}  // namespace
}  // namespace ondo::test
