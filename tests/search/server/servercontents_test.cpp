// "contents" of the tabs other than Files: an e-mail's body with its
// frames taken out and its hits highlighted, the item found by its mail
// keys, the launch reply, a user tab's preview template, a note's page and
// an attachment's file.
#include <filesystem>
#include <map>

#include "core/settings/adminini.h"
#include "platform/folders.h"
#include "scanning/mail/attachments.h"
#include "scanning/varconduit.h"
#include "store/pim/pimtables.h"
#include "store/tabs/tabdata.h"
#include "tests/search/servercommands_fixture.h"

namespace ondo::test {
namespace {

// Sends cmd=contents requests to a running server and compares the page that comes back for an
// e-mail, a user table row, a note and an attachment. SetUp registers one tab of each kind and a
// search lookup whose names lead to those tabs, so a test only adds items and asks for them by
// number or mail key. Mails, rows and attachments share db_ and its numbering, while notes live in
// notes_, which the note test alone creates. Requests with Owner() and true go over the socket,
// the plain ones over copy-data.
class ServerContentsTest : public ServerCommandsTest {
 protected:
  void SetUp() override {
    ServerCommandsTest::SetUp();
    // The settings are handed over as a raw pointer, so ini_ keeps ownership and has to live until
    // TearDown has set that pointer back to null.
    ini_ = std::make_unique<TAdminIni>(platform::JoinPath(Folder(), "state.ini"));
    SetStateIni(ini_.get());
    CreateVarConduits();
    GetScannerVarConduit(true)->SetStoreEmailBodies(true);
    // Only the first entry spells out std::pair, because the element type of the list is deduced
    // from it and the braced entries convert to that type.
    for (const auto& [name, id] : {std::pair{"Email", 2}, {"Table", 1001}, {"Notes", 8}, {"Attachment", 3}}) {
      TabInfoPtr tab = AppendTabInfo(0);
      tab->Name = name;
      tab->TabId = id;
      // Tab 8 reads from database 8, the other three tabs from database 100. A mail and a table
      // row added one after the other therefore get the numbers 0 and 1 of one sequence.
      tab->DatabaseId = id == 8 ? 8 : 100;
      tab->Columns.emplace_back();
      SetColumnInfo(tab->Columns.back(), "Name", kNameField, false, false, kColumnText, 100);
      // The table tab alone needs a template. Its placeholders count from one, so FIELD_1_TEXT is
      // filled from field 0 of the row.
      if (id == 1001) {
        tab->TabData = std::make_shared<TTabData>(id, 100, true, "");
        tab->TabData->Template = "<html><body><p><!--FIELD_1_TEXT--></p></body></html>";
      }
    }
    SetServedSearchLookup([](const std::string& name) -> std::unique_ptr<TSearchState> {
      const std::map<std::string, std::string> tabs = {
          {"Mail", "Email"}, {"Rows", "Table"}, {"Memo", "Notes"}, {"Parts", "Attachment"}};
      // An unknown name has to be sorted out first, since at() below would throw for it.
      if (!tabs.count(name)) return nullptr;
      auto state = std::make_unique<TSearchState>();
      state->TabName = tabs.at(name);
      auto column = std::make_unique<TColSearchState>();
      column->Name = "Name";
      column->Visible = true;
      state->AppendColState(std::move(column));
      return state;
    });
    // Started last, so that the tabs, the settings and the search lookup are in place before a
    // request can arrive.
    StartServer();
  }
  // The notes database and the settings pointer go before the base class takes down what it set
  // up. ini_ itself is destroyed later, with the fixture, when nothing points to it through
  // SetStateIni any more.
  void TearDown() override {
    notes_.reset();
    SetStateIni(nullptr);
    ServerCommandsTest::TearDown();
  }
  // Splits the mail key over three fields: HEADPARTAAAAAAAABBBBBBBB becomes HEADPART in 71,
  // AAAAAAAA in 72 and BBBBBBBB in 73. The key needs at least 16 characters, or substr throws. The
  // writer is released on return, and a failed ASSERT leaves only this helper, not the test that
  // called it.
  void AddMail(const std::string& name, const std::string& body, const std::string& store, const std::string& key) {
    Writer writer = db_->GetWriter();
    ASSERT_TRUE(writer);
    TestItem item({{0, "Email"}, {kNameField, name}, {kBodyField, body}, {74, store}, {71, key.substr(0, 8)},
                   {72, key.substr(8, 8)}, {73, key.substr(16)}, {kAllowWords, "Sx1x1x0 "}});
    ASSERT_EQ(db_->AddItem(writer, item, false), kTaken);
  }

  std::unique_ptr<TAdminIni> ini_;
  std::unique_ptr<TNotesDatabase> notes_;
};

// The two keys are equal in their first 16 characters, so only the part in field 73 tells the
// mails apart.
TEST_F(ServerContentsTest, AnEmailByItsNumberOrItsMailKeys) {
  AddMail("first", "<html><body><p>nothing here</p></body></html>", "store1", "HEADPARTAAAAAAAABBBBBBBB");
  AddMail("second", "<html><BODY><p>the report</p><IFRAME src=\"http://x\"></iframe></body></html>", "store1",
          "HEADPARTAAAAAAAACCCCCCCC");
  std::string body = BodyOfReply(Request("cmd=contents&tab=2&search=Mail&term=report&item=1", Owner(), true));
  EXPECT_NE(body.find("_ondo_m_000001\">report</a></span>"), std::string::npos) << body;
  // The opening tag is in capitals and the closing one is not, which shows that the match ignores
  // case. The tag name is gone, and its src ends up inside an HTML comment.
  EXPECT_EQ(body.find("IFRAME"), std::string::npos) << body;
  EXPECT_NE(body.find("<!-- src="), std::string::npos) << body;
  // The mail keys name the item; one whose keys differ is looked up.
  body = BodyOfReply(Request("cmd=contents&tab=2&search=Mail&item=0&mapisid=store1&mapieid=HEADPARTAAAAAAAACCCCCCCC",
                             Owner(), true));
  // Item 0 is the first mail, but the key ends in CCCCCCCC, so the text of item 1 proves that the
  // key wins over the number.
  EXPECT_NE(body.find("the report"), std::string::npos) << body;
  body = BodyOfReply(Request("cmd=contents&tab=2&search=Mail&mapisid=store1&mapieid=HEADPARTAAAAAAAABBBBBBBB", Owner(),
                             true));
  EXPECT_NE(body.find("nothing here"), std::string::npos) << body;
  // The key exists, but in store1, so the store has to match as well. With no item number in the
  // request, the message shows -1.
  EXPECT_EQ(BodyOfReply(Request("cmd=contents&tab=2&search=Mail&mapisid=store2&mapieid=HEADPARTAAAAAAAABBBBBBBB",
                                Owner(), true)),
            "<html><body><p>The requested item (-1) was not found.</body></html>");
  // The launch reply, for administrators over the socket only.
  EXPECT_EQ(BodyOfReply(Request("cmd=contents&tab=2&search=Mail&item=1&launch=1", Owner(), true)), "0");
  // Another user's words do not read a mail they are not given.
  TRequestIdentity nobody = Owner();
  // The mail admits Sx1x1x0, and this reader holds only a different word. The reply has the same
  // wording as for an item that does not exist.
  nobody.user = "nobody";
  nobody.words = {"Sx1x22x1x65534"};
  nobody.administrator = false;
  EXPECT_EQ(BodyOfReply(Request("cmd=contents&tab=2&search=Mail&item=1", nobody, true)),
            "<html><body><p>The requested item (1) was not found.</body></html>");
}

TEST_F(ServerContentsTest, AServedMailOrNoteIsAnnouncedAfterItsPageAndNothingElseIs) {
  std::vector<int32_t> announced;
  // The hook holds a reference to the local vector, so it is taken out again before the vector
  // goes out of scope.
  SetServedItemHook([&announced](int32_t item) { announced.push_back(item); });
  AddMail("first", "<html><body><p>nothing here</p></body></html>", "store1", "HEADPARTAAAAAAAABBBBBBBB");
  Writer writer = db_->GetWriter();
  ASSERT_TRUE(writer);
  TestItem row({{0, "row"}});
  ASSERT_EQ(db_->AddItem(writer, row, false), kTaken);
  writer = {};
  Request("cmd=contents&tab=2&search=Mail&item=0", Owner(), true);
  Request("cmd=contents&tab=2&search=Mail&item=9", Owner(), true);
  Request("cmd=contents&tab=1001&search=Rows&item=1", Owner(), true);
  Request("cmd=contents&tab=2&search=Mail&item=0&launch=1", Owner(), true);
  SetServedItemHook({});
  // The two zeros come from the first and the last request, the only ones that ask for item 0. The
  // missing item 9 and the table row 1 add nothing, while the launch request does count.
  EXPECT_EQ(announced, (std::vector<int32_t>{0, 0}));
}

TEST_F(ServerContentsTest, AUserTabRowFromItsTemplate) {
  // A user tab's field i is its column i.
  Writer writer = db_->GetWriter();
  ASSERT_TRUE(writer);
  TestItem row({{0, "<b>row</b>"}});
  ASSERT_EQ(db_->AddItem(writer, row, false), kTaken);
  const std::string body = BodyOfReply(Request("cmd=contents&tab=1001&search=Rows&item=0", Owner(), true));
  // The value is escaped on its way into the template, so markup in a row shows as text.
  EXPECT_EQ(body, "<html><body><p>&lt;b&gt;row&lt;/b&gt;</p></body></html>");
  // This request carries no tab parameter and still gets the message for a missing item.
  EXPECT_EQ(BodyOfReply(Request("cmd=contents&search=Rows&item=7", Owner(), true)),
            "<html><body><p>The requested item (7) was not found.</body></html>");
}

TEST_F(ServerContentsTest, ANoteAsTheNotesTablesPageWithItsHits) {
  // The database is never passed to the server: constructing and loading it is enough for tab 8 to
  // reach it. It is a member so that TearDown can destroy it ahead of the base fixture.
  notes_ = std::make_unique<TNotesDatabase>("Notes", platform::JoinPath(Folder(), "notes"));
  ASSERT_TRUE(notes_->Load());
  Writer writer = notes_->GetWriter();
  ASSERT_TRUE(writer);
  TNote note;
  note.SetText(0, "Shopping");
  note.SetText(2, "buy a <report> folder");
  ASSERT_EQ(notes_->AddItem(writer, note, false), kTaken);
  writer = {};
  const std::string body = BodyOfReply(Request("cmd=contents&tab=8&search=Memo&term=report&item=0", Owner(), true));
  EXPECT_NE(body.find("Shopping"), std::string::npos) << body;
  // The note's own angle brackets arrive escaped on both sides of the hit, while the highlight
  // tags between them stay real markup.
  EXPECT_NE(body.find("&lt;<span style=\"background-color:#"), std::string::npos) << body;
  EXPECT_NE(body.find("_ondo_m_000001\">report</a></span>&gt;"), std::string::npos) << body;
  EXPECT_EQ(BodyOfReply(Request("cmd=contents&tab=8&search=Memo&item=3", Owner(), true)),
            "<html><body><p>The requested item (3) was not found.</body></html>");
}

TEST_F(ServerContentsTest, AnAttachmentThroughItsClientsFile) {
  const std::string file = platform::JoinPath(Folder(), "part.htm");
  WriteTestFile(file, "<p>the attached report</p>");
  // The name has to equal field 8 of the item below, which is how the attachment finds this
  // factory. The path is captured by value, and temporary = false marks the file as one to keep.
  RegisterAttachmentFileFactory("TestMail", [file](int32_t, bool, bool& temporary, std::string& path) {
    temporary = false;
    path = file;
  });
  Writer writer = db_->GetWriter();
  ASSERT_TRUE(writer);
  TestItem item({{0, "Email"}, {kNameField, "part.htm"}, {8, "TestMail"}, {kAllowWords, "Sx1x1x0 "}});
  ASSERT_EQ(db_->AddItem(writer, item, false), kTaken);
  // The item has no body text, so a highlighted "report" can only come from the file that the
  // factory named.
  const std::string body = BodyOfReply(Request("cmd=contents&tab=3&search=Parts&term=report&item=0", Owner(), true));
  EXPECT_NE(body.find("attached <span"), std::string::npos) << body;
  EXPECT_EQ(BodyOfReply(Request("cmd=contents&tab=3&search=Parts&item=0")), file);  // copy-data: the path
  RegisterAttachmentFileFactory("TestMail", {});
}

}  // namespace
}  // namespace ondo::test
