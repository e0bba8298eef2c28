// The Outlook Express e-mail source over the real index library: a written
// store scanned whole, the folder below FolderId 5 left out until selected,
// rescans after a read flag flips and after a folder file grows between two
// steps, folders read only in part, and the extractors that find a message
// again.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/registry.h"
#include "scanning/mail/emailscanner.h"
#include "scanning/selecttreemodel.h"
#include "scanning/varconduit.h"
#include "sources/mailclients/outlookexpress/oesource.h"
#include "store/database.h"
#include "tests/fuzz/oe_fuzz.h"
#include "tests/helpers/dbxwriter.h"
#include "tests/sources/mailclients/mailscan_fixture.h"
#include "tests/store/index_test_util.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

// Items() fills this by position, so the order of the members must match its braces.
struct Row {
  std::int32_t item;
  std::string folder, state, uid;
};

// The word appears in subject, message id and body, so each message can be told apart in all
// three. Flags 0x80 scan as "Read" and 0 as "Unread". Text in `extra` goes before the blank line
// that ends the headers and must bring its own line end, or the body would run into the headers.
TDbxWriter::Message Msg(const std::string& word, std::uint32_t flags = 0x80, const std::string& extra = "") {
  return {"note " + word, "Ann [ann@example.org]", "<" + word + "@example.org>",
          "From: Ann <ann@example.org>\r\nTo: bob@example.org\r\nSubject: note " + word + "\r\n" + extra +
              "\r\nbody with " + word + " inside\r\n",
          flags};
}

class OESourceTest : public MailScanTest<TOEEmailScanner> {
 protected:
  // The base class comes first because dataFolder is used right after it, and the registry value
  // is written before the scanner is made.
  void SetUp() override {
    MailScanTest::SetUp();
    // The slash at the end is needed: the tests append file names to `store` directly.
    store = platform::JoinPath(dataFolder, "oestore") + "/";
    fs::create_directories(store);
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Microsoft\\Outlook Express", true));
    reg.WriteString("Store Root", store);
    ResetStoreRoot();
    MakeScanner();
  }
  void TearDown() override {
    MailScanTest::TearDown();
    ResetStoreRoot();
  }
  // A failed ASSERT leaves only this helper; the calling test runs on.
  void Folders(const std::vector<TDbxWriter::Folder>& folders) {
    ASSERT_TRUE(WriteDbxFolders(store + "folders.dbx", folders));
  }
  // Groups the client's items by field 77, the subject, so copies of a message share one entry and
  // its row count shows duplicates.
  std::map<std::string, std::vector<Row>> Items() {
    std::map<std::string, std::vector<Row>> rows;
    for (const std::int32_t item : ClientItems("OE"))
      rows[database->GetFieldText(77, item)].push_back(
          {item, database->GetFieldText(10, item), database->GetFieldText(22, item), database->GetFieldText(68, item)});
    return rows;
  }
  std::string Body(std::int32_t item) {
    TOEEmailBodyExtractor extractor(item);
    extractor.RunToEnd();
    return extractor.BodyHtml();
  }
  // The selected (include) or unchecked folder list of the source.
  void SetList(bool include, const std::string& keys) {
    // The state goes to the dialog's side, is changed there as the dialog would do it, and then
    // goes back to the scanner's side. Without the last step the next Scan() would not see the new
    // list.
    SyncVarConduitToUI();
    {
      // The view lives only in this block and is gone before the scanner's side is brought up to
      // date.
      IScannerVarConduit view = GetScannerVarConduit(true);
      TCurScanState state = view->GetCurScanState(100, kOEEmailKind);
      if (include)
        state.SetIncludeFolders(keys);
      else
        state.SetExcludeFolders(keys);
      view->WriteCurScanState(state);
    }
    // Runs through OnScanner(), as the other direct work on the scanner's side does in these
    // tests.
    OnScanner([] { SyncVarConduitToScanner(); });
  }

  std::string store;
};

// Each entry is id, parent id, name and file. Folder 3 lies in 2, which has no file of its own and
// only adds "Local\" to the path; 6 lies in 5. No test writes the file of folder 7.
const std::vector<TDbxWriter::Folder> kStore = {{1, 0, "Inbox", "Inbox.dbx"},
                                                {2, 0, "Local", ""},
                                                {3, 2, "Sub", "Sub.dbx"},
                                                {5, 0, "Deleted Items", "Deleted.dbx"},
                                                {6, 5, "Old", "Old.dbx"},
                                                {7, 0, "Missing", "Missing.dbx"}};

TEST_F(OESourceTest, AStoreIsScannedWithItsPathsAndAnUnchangedRescanOpensNothing) {
  Folders(kStore);
  ASSERT_TRUE(WriteDbxFolder(store + "Inbox.dbx", {Msg("alpha"), Msg("beta", 0)}));
  ASSERT_TRUE(WriteDbxFolder(store + "Sub.dbx", {Msg("gamma")}));
  ASSERT_TRUE(WriteDbxFolder(store + "Deleted.dbx", {Msg("trash")}));
  ASSERT_TRUE(WriteDbxFolder(store + "Old.dbx", {Msg("older")}));
  EXPECT_TRUE(scanner->IsClientInstalled());
  Scan();
  auto items = Items();
  // Four files hold five messages, but those of folder 5 and of 6 below it are not scanned by
  // default: alpha, beta and gamma remain.
  ASSERT_EQ(items.size(), 3u) << Log();
  EXPECT_EQ(items["note alpha"][0].folder, "Inbox");
  EXPECT_EQ(items["note alpha"][0].state, "Read");
  EXPECT_EQ(items["note beta"][0].state, "Unread");
  EXPECT_EQ(items["note gamma"][0].folder, "Local\\Sub");
  EXPECT_EQ(database->GetFieldText(15, items["note alpha"][0].item), "Ann [ann@example.org]");
  EXPECT_EQ(database->GetFieldText(75, items["note gamma"][0].item), "3");
  EXPECT_NE(Body(items["note gamma"][0].item).find("body with gamma inside"), std::string::npos);

  // The log keeps growing, so the second scan is judged only by the text added from here on.
  const std::size_t logged = Log().size();
  Scan();
  EXPECT_EQ(Log().substr(logged).find("Scanning \""), std::string::npos) << Log().substr(logged);
  // The same item number shows that the item was kept, not removed and added again.
  EXPECT_EQ(Items()["note alpha"][0].item, items["note alpha"][0].item);

  // A store out of reach (no "folders.dbx"): the scan completes, the items stay.
  fs::rename(store + "folders.dbx", store + "folders.away");
  Scan();
  EXPECT_EQ(Items().size(), 3u) << Log();
  fs::rename(store + "folders.away", store + "folders.dbx");

  // Checked in the dialog (which writes its leaves), the FolderId 5 subtree
  // joins the scan.
  SetList(true, "6\\Deleted Items\\Old");
  Scan();
  items = Items();
  // The list names only the leaf, folder 6. The message of folder 5 arrives too, because the
  // folder above a selected one is scanned with it.
  EXPECT_EQ(items.count("note trash"), 1u) << Log();
  EXPECT_EQ(items["note older"][0].folder, "Deleted Items\\Old");
}

TEST_F(OESourceTest, TheSelectionTreeShowsTheDeletedItemsSubtreeUnchecked) {
  Folders(kStore);
  // The files hold no messages but have to exist, since a folder whose file is missing is not
  // offered, as "7\Missing" shows below.
  for (const char* name : {"Inbox.dbx", "Sub.dbx", "Deleted.dbx", "Old.dbx"}) WriteDbxFolder(store + name, {});
  QObject form;
  // FillFolderSelection() is handed only the form, so the model must be attached to it before the
  // call.
  auto* model = new TSelectTreeModel(&form);
  // Starts filled so that the check below proves the text was cleared.
  std::string text = "stale";
  scanner->FillFolderSelection(&form, text);
  EXPECT_TRUE(text.empty());
  std::map<std::string, bool> checked;
  for (const TFolderNode& node : model->FolderNodes()) checked[node.folder] = node.checked;
  EXPECT_TRUE(checked.at("1\\Inbox"));
  EXPECT_TRUE(checked.at("3\\Local\\Sub"));
  // at() matters here: with [] a folder missing from the tree would read as false and pass for an
  // unchecked one.
  EXPECT_FALSE(checked.at("5\\Deleted Items"));
  EXPECT_FALSE(checked.at("6\\Deleted Items\\Old"));
  EXPECT_EQ(checked.count("7\\Missing"), 0u);
}

TEST_F(OESourceTest, UncheckingEveryFolderBelowAParentLeavesTheParentOutToo) {
  // Work (9) is the only child of Inbox (1), while Sub (3) stands beside them at the top and must
  // not be affected.
  Folders({{1, 0, "Inbox", "Inbox.dbx"}, {9, 1, "Work", "Work.dbx"}, {3, 0, "Sub", "Sub.dbx"}});
  ASSERT_TRUE(WriteDbxFolder(store + "Inbox.dbx", {Msg("in")}));
  ASSERT_TRUE(WriteDbxFolder(store + "Work.dbx", {Msg("work")}));
  ASSERT_TRUE(WriteDbxFolder(store + "Sub.dbx", {Msg("sub")}));
  Scan();
  ASSERT_EQ(Items().size(), 3u) << Log();
  // The dialog writes its unchecked leaves: Inbox's only child.
  SetList(false, "9\\Inbox\\Work");
  Scan();
  const auto items = Items();
  // Only folder 9 is in the list, yet Inbox's own message goes as well, because no child of Inbox
  // is left checked.
  EXPECT_EQ(items.count("note in"), 0u) << Log();
  EXPECT_EQ(items.count("note work"), 0u);
  EXPECT_EQ(items.count("note sub"), 1u);
}

TEST_F(OESourceTest, AReadFlagChangeGivesANewUidAndTheOldItemGoes) {
  Folders(kStore);
  ASSERT_TRUE(WriteDbxFolder(store + "Inbox.dbx", {Msg("one", 0), Msg("two")}));
  Scan();
  const auto before = Items();
  ASSERT_EQ(before.size(), 2u) << Log();
  // Three changes in one file: "one" is now read, "two" stays as it was, and an exact copy of
  // "two" is added.
  ASSERT_TRUE(WriteDbxFolder(store + "Inbox.dbx", {Msg("one", 0x80), Msg("two"), Msg("two")}));
  Scan();
  const auto after = Items();
  // One row, not two: the item with the old UID was removed when the one with the new UID came in.
  ASSERT_EQ(after.at("note one").size(), 1u);
  EXPECT_EQ(after.at("note one")[0].state, "Read");
  EXPECT_NE(after.at("note one")[0].uid, before.at("note one")[0].uid);
  EXPECT_NE(after.at("note one")[0].item, before.at("note one")[0].item);
  ASSERT_EQ(after.at("note two").size(), 2u);  // the copy has its own UID
  EXPECT_NE(after.at("note two")[0].uid, after.at("note two")[1].uid);
  // The first of the two equal messages keeps the old UID and with it the old item; only the copy
  // is new.
  EXPECT_EQ(after.at("note two")[0].item, before.at("note two")[0].item);
}

TEST_F(OESourceTest, AFolderReadOnlyInPartKeepsItsItemsAndGetsNoScanTime) {
  Folders(kStore);
  ASSERT_TRUE(WriteDbxFolder(store + "Inbox.dbx", {Msg("one"), Msg("two")}));
  Scan();
  ASSERT_EQ(Items().size(), 2u);
  // The second record's own offset is broken: the walk stops after the first.
  TDbxWriter writer;
  const std::uint32_t one = writer.AddMessage(Msg("one"));
  const std::uint32_t two = writer.AddMessage(Msg("two"));
  // A record starts with its own offset, and one that differs marks it as broken. Both records are
  // still in the index, so the walk does reach the second one.
  writer.PutU32(two, two + 1);
  writer.IndexObjects({one, two});
  ASSERT_TRUE(writer.Save(store + "Inbox.dbx"));
  Scan();
  // Only "one" could be read, but the item of "two" stays: a message not seen in a partial read
  // does not count as deleted.
  EXPECT_EQ(Items().size(), 2u) << Log();
  EXPECT_NE(Log().find("was read only in part"), std::string::npos);
  TFolderStamp now;
  ASSERT_TRUE(ReadFolderStamp(store + "Inbox.dbx", now));
  EXPECT_NE(LoadEmailFolderStamp(store + "Inbox.dbx"), now.Text());  // read again next time
  ASSERT_TRUE(WriteDbxFolder(store + "Inbox.dbx", {Msg("one")}));
  Scan();
  // This time the folder is read to its end, so the missing "two" really is gone and its item is
  // removed.
  EXPECT_EQ(Items().size(), 1u);
  ASSERT_TRUE(ReadFolderStamp(store + "Inbox.dbx", now));
  EXPECT_EQ(LoadEmailFolderStamp(store + "Inbox.dbx"), now.Text());
}

// The hostile table, one folder file each, beside a sound folder: the scan
// completes and the sound folder is indexed.
TEST_F(OESourceTest, HostileFolderFilesLeaveTheOthersIndexed) {
  std::vector<TDbxWriter::Folder> folders{{1, 0, "Inbox", "Inbox.dbx"}};
  int id = 10;
  for (const auto& [name, bytes] : HostileDbxFiles()) {
    // The name is built before id++ below, so a folder's id and its file carry the same number: id
    // 10 has "h10.dbx".
    const std::string file = "h" + std::to_string(id) + ".dbx";
    WriteFile(store + file, bytes);
    folders.push_back({id++, 0, name, file});
  }
  ASSERT_TRUE(WriteDbxFolder(store + "Inbox.dbx", {Msg("safe")}));
  Folders(folders);
  Scan();
  const auto items = Items();
  EXPECT_EQ(items.count("note safe"), 1u) << Log();
  // The three messages stand for different faults: a read beyond the file's end, a tree of nodes
  // that is too deep, and a body that could not be read.
  EXPECT_NE(Log().find("Attempt to read past end of"), std::string::npos);
  EXPECT_NE(Log().find("nests deeper than 5000 levels"), std::string::npos);
  EXPECT_NE(Log().find("oeFile.ReadMessage FAILED"), std::string::npos);
  // Read only in part, the damaged folders are read again next time.
  EXPECT_NE(Log().find("was read only in part"), std::string::npos);
}

TEST_F(OESourceTest, AFolderGrowingBetweenTwoStepsStartsOverThenMatches) {
  Folders(kStore);
  ASSERT_TRUE(WriteDbxFolder(store + "Inbox.dbx", {Msg("one"), Msg("two")}));
  // The walker is driven by hand because Scan() leaves no gap between two steps in which the file
  // could be changed.
  OnScanner([&] {
    scanner->StartScan();
    TIncrementalOE walker(scanner->GetProgress(), *scanner);
    walker.Begin();
    // The precheck has to be run to its end before the first Step().
    while (walker.PrecheckStep()) {
    }
    bool grown = false;
    // The limit makes a walk that restarts forever fail the checks below, not hang the test.
    for (int steps = 0; !walker.Step() && steps < 1000; ++steps) {
      if (!grown && steps == 1) {  // after the first message
        grown = true;
        ASSERT_TRUE(WriteDbxFolder(store + "Inbox.dbx", {Msg("one"), Msg("two"), Msg("three")}));
      }
    }
    scanner->CompleteScan();
  });
  EXPECT_NE(Log().find("changed during scan.  Restarting."), std::string::npos) << Log();
  const auto items = Items();
  ASSERT_EQ(items.size(), 3u) << Log();
  // "one" was already read before the restart; a single row for each subject shows that starting
  // over adds nothing twice.
  for (const auto& [subject, rows] : items) EXPECT_EQ(rows.size(), 1u) << subject;
}

TEST_F(OESourceTest, TheAttachmentIsExtractedAndTheEmlFileHasSafeHeaders) {
  Folders(kStore);
  const std::string mixed =
      "Content-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n--b1\r\nContent-Type: text/plain\r\n\r\nthe body\r\n"
      "--b1\r\nContent-Type: text/plain; name=\"notes.txt\"\r\nContent-Disposition: attachment; "
      "filename=\"notes.txt\"\r\n\r\nattached words\r\n--b1--\r\n";
  TDbxWriter::Message m = Msg("attach");
  m.text = "From: Ann <ann@example.org>\r\nSubject: note attach\r\nMIME-Version: 1.0\r\n" + mixed;
  // The line break is only in the subject of the store's record; the Subject header in the message
  // text is a single line. The ".eml" check below thus tests what is done with the record's
  // subject.
  m.subject = "note attach\r\nBcc: evil@example.org";
  ASSERT_TRUE(WriteDbxFolder(store + "Inbox.dbx", {m}));
  Scan();
  std::int32_t row = -1;
  Row parent{};
  // There is only one message, so the last row the loop leaves behind is that one.
  for (const auto& [subject, rows] : Items()) parent = rows[0], row = rows[0].item;
  ASSERT_GE(row, 0) << Log();
  // The attachment's row as the attachment queue makes it (here without the viewer).
  TestItem attachmentRow({{8, "OE"}, {10, parent.folder}, {69, parent.uid}, {71, "1"}});
  // The parent's UID, field 68 there, stands in field 69 of this row; together with the folder it
  // leads the extractor back to the message. Nothing may be added between this call and
  // LastAddedItem() below.
  ASSERT_NE(database->AddItem(database->GetWriter(), attachmentRow, false), 1);
  std::unique_ptr<TAttachmentExtractor> extractor =
      CreateOEAttachmentExtractor(database->LastAddedItem(), false);
  extractor->RunToEnd();
  // An empty result means that nothing was extracted, and the checks below need a file name.
  ASSERT_FALSE(extractor->Result().empty());
  EXPECT_EQ(ReadFileText(extractor->Result()), "attached words");
  EXPECT_EQ(fs::path(extractor->Result()).filename(), "notes.txt");
  // The extracted file is left to the caller, so the test removes it, and later the ".eml" file
  // too.
  fs::remove(extractor->Result());
  TOEEmailBodyExtractor body(row);
  body.RunToEnd();
  EXPECT_NE(body.BodyHtml().find("the body"), std::string::npos);
  const std::string eml = WriteEmlFile(row, "x.eml", true);
  ASSERT_FALSE(eml.empty());
  const std::string text = ReadFileText(eml);
  // Looks for "Bcc:" only at the start of a line. The words may remain inside the subject, where
  // they are no header of their own.
  EXPECT_EQ(text.find("\r\nBcc:"), std::string::npos) << text;
  EXPECT_NE(text.find("Subject: note attach"), std::string::npos);
  fs::remove(eml);
}

}  // namespace
}  // namespace ondo::test
