// The layer's databases made from a JSON description: notes and their typed
// items, views, attachments, the unread table and deleted notes; opening
// needs a checked password when the folder names an ID file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/notes/notesapi.h"
#include "platform/notes/notesfolder.h"
#include "platform/notes/notesjson.h"
#include "tests/platform/notes/notes_fixture.h"
#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

using namespace platform::notes;

// Note 11 is deleted yet still listed in the inbox view, and note 12 comes before note 10 there,
// so the tests can tell view order from id order and see deleted notes left out.
constexpr const char* kMail = R"json({
  "notes": [
    {"id": 10, "unid": "0123456789abcdef0123456789abcdef", "modified": 46000.5, "unread": true,
     "items": {"Subject": "Budget", "From": "CN=Ann/O=G1", "SendTo": ["Bob", "Cy"], "$AlarmOffset": -15,
               "StartDate": {"time": 46001.25}},
     "attachments": [{"name": "a.txt", "text": "hello"}]},
    {"id": 11, "items": {"Subject": "Gone"}, "deleted": true},
    {"id": 12, "items": {"Subject": "Second"}}
  ],
  "views": [
    {"title": "($Inbox)", "entries": [{"note": 12, "summary": {"$106": "20"}}, {"note": 10}, {"note": 11}]},
    {"title": "Contacts|People", "entries": []}
  ]})json";

class NotesDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.PutOnPath();
    folder_.MakeDatabase("mail\\u1.nsf", kMail);
    api_ = NewFileNotesApi();
    ASSERT_TRUE(api_->Bind());
  }

  // Declared before the API object and so destroyed after it: the folder's destructor, which
  // restores PATH, runs once the API is gone.
  TestNotesFolder folder_;
  std::unique_ptr<INotesApi> api_;
};

TEST_F(NotesDatabaseTest, ReadsNotesItemsViewsAndAttachments) {
  std::unique_ptr<INotesDatabase> db = api_->NewDatabase();
  // A failed open leaves the object usable, as the next line opens an existing database with it.
  EXPECT_THROW(db->Open("", "mail\\none.nsf"), ENotesError);
  db->Open("", "mail\\u1.nsf");
  EXPECT_TRUE(db->IsOpen());
  EXPECT_EQ(db->OwnLocator(), "mail\\u1.nsf");
  EXPECT_EQ(db->ViewTitles(), (std::vector<std::string>{"($Inbox)", "Contacts|People"}));
  const std::vector<TViewEntry> inbox = db->ViewEntries("($Inbox)");
  ASSERT_EQ(inbox.size(), 2u);  // the deleted note is not listed
  EXPECT_EQ(inbox[0].noteId, 12);
  // The summary is text with one "name=value" line per column.
  EXPECT_EQ(inbox[0].summary, "$106=20\n");
  // The part after "|" in a title works as a name of its own. An empty view and an unknown one
  // both give an empty list, so a caller cannot tell them apart this way.
  EXPECT_TRUE(db->ViewEntries("People").empty());
  EXPECT_TRUE(db->ViewEntries("Nothing").empty());

  std::unique_ptr<INotesNote> note = db->OpenNote(10);
  // The id was written in lower case in the JSON and comes back in upper case; the lookup further
  // down still accepts lower case.
  EXPECT_EQ(note->UniversalId(), "0123456789ABCDEF0123456789ABCDEF");
  EXPECT_DOUBLE_EQ(note->LastModified(), 46000.5);
  EXPECT_TRUE(note->HasItem("subject"));
  EXPECT_EQ(note->ItemType("Subject"), kTypeText);
  // The JSON value decides the item type: a string becomes text and an array a text list, which
  // MailItem joins with ", ". A missing item has type 0.
  EXPECT_EQ(note->ItemType("SendTo"), kTypeTextList);
  EXPECT_EQ(note->ItemType("Missing"), 0);
  EXPECT_EQ(note->MailItem(kMailSubject), "Budget");
  EXPECT_EQ(note->MailItem(kMailSendTo), "Bob, Cy");
  EXPECT_EQ(note->MailItem(kMailCopyTo), "");
  EXPECT_EQ(note->ItemTextList("SendTo"), (std::vector<std::string>{"Bob", "Cy"}));
  EXPECT_DOUBLE_EQ(note->ItemNumber("$AlarmOffset"), -15);
  EXPECT_EQ(note->ItemText("$AlarmOffset"), "-15");
  EXPECT_DOUBLE_EQ(note->ItemTime("StartDate"), 46001.25);
  ASSERT_EQ(note->Attachments().size(), 1u);
  EXPECT_EQ(note->Attachments()[0].size, 5);
  note->ExtractAttachment("a.txt", TestRoot() + "/out.txt");
  EXPECT_EQ(ReadAll(TestRoot() + "/out.txt"), "hello");
  EXPECT_EQ(db->OpenNoteByUnid("0123456789abcdef0123456789abcdef")->NoteId(), 10);
  // Deleted notes are refused when opened directly, not just left out of views.
  EXPECT_THROW(db->OpenNote(11), ENotesError);
}

TEST_F(NotesDatabaseTest, KeepsTheUnreadTableAndDeletes) {
  std::unique_ptr<INotesDatabase> db = api_->NewDatabase();
  // A forward slash names the same database as the backslash used in SetUp.
  db->Open("", "mail/u1.nsf");
  EXPECT_EQ(db->UnreadNotes(), (std::vector<std::int32_t>{10}));
  db->UpdateUnread(12, true);
  db->UpdateUnread(10, false);
  EXPECT_EQ(db->UnreadNotes(), (std::vector<std::int32_t>{12}));
  // Replaces the whole table, so note 10 is unread again although it was cleared just above.
  db->SetUnreadNotes({10, 12});
  EXPECT_EQ(db->UnreadNotes(), (std::vector<std::int32_t>{10, 12}));
  db->DeleteNote(12);
  EXPECT_THROW(db->DeleteNote(12), ENotesError);
  db->Close();
  db->Open("", "mail\\u1.nsf");
  // Closing and reopening shows that the deletion was stored: the view goes from two entries to
  // one.
  EXPECT_EQ(db->ViewEntries("($Inbox)").size(), 1u);
}

TEST_F(NotesDatabaseTest, OpensOnlyWithAnAcceptedPasswordWhenTheFolderHasAnId) {
  // Writes an ID file and names it in the ini, and from then on an open needs the password.
  folder_.SetIdPassword("pw");
  folder_.Set("Notes", "EXTMGR_ADDINS", "lnpass");
  std::unique_ptr<INotesDatabase> db = api_->NewDatabase();
  try {
    db->Open("", "mail\\u1.nsf");
    ADD_FAILURE() << "opened without a password";
  } catch (const ENotesError& e) {
    EXPECT_EQ(e.Status(), kStatusWrongPassword);
  }
  // The password is handed to the API, not to the database, and the token is what later takes it
  // back. The open must come between the two calls.
  const std::uint64_t token = api_->HandOverPassword("pw", true);
  db->Open("", "mail\\u1.nsf");
  EXPECT_TRUE(db->IsOpen());
  api_->ReleasePassword(token);
}

TEST_F(NotesDatabaseTest, ServersAndTheDirectoryWalk) {
  std::string error;
  // An empty object is a valid description and makes a database without notes or views.
  ASSERT_TRUE(ImportNotesJson(*NotesDatabaseFile(folder_.Path(), "CN=S1/O=G1", "mail\\u2.nsf"), "{}", &error));
  EXPECT_TRUE(api_->ServerList().empty()) << "an unmarked folder is no server";
  ASSERT_TRUE(MarkNotesServer(folder_.Path(), "CN=S1/O=G1"));
  // The name contains "..", which could lead out of the program folder if used as a path, so it is
  // refused.
  EXPECT_FALSE(MarkNotesServer(folder_.Path(), "CN=../O=G1"));
  EXPECT_EQ(api_->ServerList(), (std::vector<std::string>{"CN=S1/O=G1"}));
  std::vector<std::string> local;
  for (const TDirectoryEntry& entry : api_->WalkDirectory("", "")) local.push_back(entry.path);
  // Sorted because the comparison should not depend on the order in which the walk lists its
  // entries.
  std::sort(local.begin(), local.end());
  EXPECT_EQ(local, (std::vector<std::string>{"mail", "mail\\u1.nsf"})) << "the servers' folders are not local";
  // The short form "S1/G1" means the same server as "CN=S1/O=G1". Paths are relative to the folder
  // walked, hence "u2.nsf" without "mail" in front.
  const std::vector<TDirectoryEntry> remote = api_->WalkDirectory("S1/G1", "mail");
  ASSERT_EQ(remote.size(), 1u);
  EXPECT_EQ(remote[0].path, "u2.nsf");
  EXPECT_THROW(api_->WalkDirectory("", ".."), ENotesError);
}

TEST(NotesJson, AMalformedDescriptionChangesNothing) {
  const std::string file = TestRoot() + "/x.nsf";
  std::string error;
  // This is well-formed JSON, but a note id of 0 is not accepted, so the values are checked as
  // well as the syntax.
  EXPECT_FALSE(ImportNotesJson(file, "{\"notes\": [{\"id\": 0}]}", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(ImportNotesJson(file, "not json", &error));
}

}  // namespace
}  // namespace ondo::test
