/*
 * Checks how replies, forwards and files reach a mail program. The registry names a program for
 * each mail client; the tests register a small recorder script there, send, and read back the
 * arguments it was started with. Outlook and Notes rows go through the hand-off link instead,
 * which is replaced by a recording one. The link and the body reader are process-wide, so the
 * fixture installs them for each test and takes them out again.
 */
#include "store/mail/mailsend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/eventlog.h"
#include "platform/registry.h"
#include "platform/simplemapi.h"
#include "store/mail/emailbody.h"
#include "store/mail/emailpreview.h"
#include "store/mail/mailclientlink.h"
#include "tests/store/mail_test_util.h"
#include "tests/store/tabtable_test_util.h"

namespace ondo::test {
namespace {

void RegisterMailClient(const std::string& client, const std::string& dllPath) {
  platform::TRegistry reg;
  reg.SetRootKey(platform::HKEY_LOCAL_MACHINE);
  // A failed ASSERT leaves only this helper, and the test itself goes on.
  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Clients\\Mail\\" + client, true));
  // The value is an expandable string, so the path may contain %NAME% references to the
  // environment.
  reg.WriteExpandString("DLLPath", dllPath);
}

// A path without xdg-email for the time of a test.
class WithoutDesktopMail {
 public:
  // The old PATH is saved before the change, and the destructor puts it back even when an
  // assertion ends the test early.
  WithoutDesktopMail() : saved_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    const std::string empty = TestPath("nobin");
    std::filesystem::create_directories(empty);
    ::setenv("PATH", empty.c_str(), 1);
  }
  ~WithoutDesktopMail() { ::setenv("PATH", saved_.c_str(), 1); }

 private:
  std::string saved_;
};

// Writes each call as one line of text, so a test can compare both the calls and their order.
// Clearing accept plays a user who does not give the Notes password.
class RecordingLink : public TMailClientLink {
 public:
  bool GetOutlookEmailLocation(int32_t row, std::string& entryId, std::string& storeId, std::string& profile,
                               std::string& folderId) override {
    calls.push_back("locate " + std::to_string(row));
    entryId = "E", storeId = "S", profile = "P", folderId = "F";
    return true;
  }
  void RespondInOutlook(int kind, const std::string& e, const std::string& s, const std::string& f,
                        const std::string& p) override {
    // The ids are passed as entry, store, folder, profile, a different order from
    // GetOutlookEmailLocation. Its single letters therefore come out as "ESFP", and a swapped
    // argument would show.
    calls.push_back("outlook " + std::to_string(kind) + " " + e + s + f + p);
  }
  void RespondInLotus(int kind, int32_t tabId, int32_t row) override {
    calls.push_back("lotus " + std::to_string(kind) + " " + std::to_string(tabId) + " " + std::to_string(row));
  }
  bool EnsureLotusPassword() override {
    calls.push_back("ensure");
    return accept;
  }
  void ApplyStoredLotusPassword() override { calls.push_back("apply"); }
  void ReleaseLotusPassword() override { calls.push_back("release"); }
  std::vector<std::string> calls;
  bool accept = true;
};

class MailSendTest : public TabTableTest {
 protected:
  void SetUp() override {
    TabTableTest::SetUp();
    LoadTabTable(0);
    all_ = FindDatabase(kAllDatabaseId);
    ASSERT_TRUE(all_->Load());
    record_ = TestPath("record.txt");
    recorder_ = WriteRecorder("recorder.sh", record_);
    // The link is a member of the fixture and set by address, so TearDown must clear it before the
    // fixture is destroyed.
    SetMailHandOffLink(&link_);
  }
  void TearDown() override {
    SetMailHandOffLink(nullptr);
    // The reader installed by AddEmail captures this fixture, so it must not stay behind either.
    SetEmailBodyReader(nullptr);
    TabTableTest::TearDown();
  }

  // Adds one e-mail row for the given client and returns its row number. The subject reads "Re:
  // Plans", joined from two fields. One recipient starts with a dash and must still arrive as an
  // address, not as an option.
  int32_t AddEmail(const std::string& client, const std::string& body) {
    TestItem item({{1, "Email"}, {8, client}, {76, "Re: "}, {77, "Plans"}, {4, "36925.5"},
                   {15, "Ann [ann@example.org]"}, {16, "Bob [bob@example.org]; -dash@example.org"},
                   {17, "Cy [cy@example.org]"}, {30, ""}});
    EXPECT_EQ(all_->AddItem(all_->GetWriter(), item, false), 0);
    const int32_t row = all_->LastAddedItem();
    bodies_[row] = body;
    // The body is looked up by row at the time of the reply, so rows added earlier keep their own
    // bodies.
    SetEmailBodyReader([this](int32_t r) { return bodies_[r]; });
    return row;
  }

  // One entry for each start of the recorder, holding that start's arguments.
  std::vector<std::vector<std::string>> Calls() { return RecordedCalls(record_); }

  TDatabase* all_ = nullptr;
  std::string record_, recorder_;
  std::map<int32_t, std::string> bodies_;
  RecordingLink link_;
};

TEST_F(MailSendTest, AddressListPiecesAndTheirTrimmedHandOff) {
  std::vector<std::string> list;
  SplitAddressList("Ann [addr1]; addr2", list);
  EXPECT_EQ(list, (std::vector<std::string>{"addr1", " addr2"}));
  SplitAddressList("", list);
  SplitAddressList("x;", list);
  // Pieces are appended to what the list already holds. An empty text adds nothing, while "x;"
  // adds "x" and an empty piece.
  EXPECT_EQ(list, (std::vector<std::string>{"addr1", " addr2", "x", ""}));

  platform::MapiMessage message;
  for (const std::string& address : list) message.lpRecips.push_back({platform::MAPI_TO, "", address});
  message.lpRecips.push_back({platform::MAPI_CC, "", " ?cc=evil@x "});
  message.lpszSubject = "a&body=b";
  message.lpszNoteText = "line\r\n--attach /etc/passwd";
  message.lpFiles.push_back({0xFFFFFFFF, "/tmp/-f", "-f"});
  const std::vector<std::string> args = platform::HandOffArguments(message);
  ASSERT_EQ(args.size(), 3u);
  // The hand-off trims the pieces and leaves out the empty one. Everything that could end a field
  // is percent-encoded, so "&body=b" stays part of the subject and "?cc=" part of an address.
  EXPECT_EQ(args[0],
            "mailto:addr1,addr2,x?cc=%3Fcc%3Devil%40x&subject=a%26body%3Db&body=line%0D%0A--attach%20%2Fetc%2Fpasswd");
  // The single option comes from the file list; the "--attach" in the note text stayed inside the
  // body.
  EXPECT_EQ(args[1], "--attach");
  EXPECT_EQ(args[2], "/tmp/-f");
}

TEST_F(MailSendTest, LongBodiesAreCutAtACharacterWithinOneArgument) {
  platform::MapiMessage message;
  message.lpRecips.push_back({platform::MAPI_TO, "", "a@b"});
  // 100000 characters of two bytes each. Every byte takes three characters once encoded, so one é
  // takes six: "%C3%A9".
  for (int i = 0; i < 100000; ++i) message.lpszNoteText += "\xC3\xA9";  // é
  const std::string address = platform::HandOffArguments(message)[0];
  EXPECT_LE(address.size(), platform::kMaxHandOffArgument);
  // The cut may fall short of the limit by less than one encoded é, so no room is wasted beyond
  // that.
  EXPECT_GT(address.size(), platform::kMaxHandOffArgument - 6);
  const std::string body = MailtoParts(address)["body"];
  // An odd length would mean that an é was cut in half.
  EXPECT_EQ(body.size() % 2, 0u);
  EXPECT_EQ(body.substr(0, 4), "\xC3\xA9\xC3\xA9");
}

TEST_F(MailSendTest, RepliesAndForwardsOfPlainAndHtmlBodies) {
  RegisterMailClient("Eudora", recorder_);
  const int32_t plain = AddEmail("Eudora", "Hello\r\nWorld");
  const int32_t html = AddEmail("Eudora", "<html><head><style>p { color: red }</style></head><body><p>Hi "
                                          "<b>there</b></p></body></html>");
  const std::string textBlock = BuildEmailHeaderBlock(plain, false);
  ASSERT_NE(textBlock.find("Subject: Re: Plans"), std::string::npos) << textBlock;

  // Kind 1 answers the sender, 2 answers everyone and 3 forwards.
  RespondToEmail(plain, 1);
  RespondToEmail(plain, 2);
  RespondToEmail(plain, 3);
  RespondToEmail(html, 1);
  RespondToEmail(html, 3);
  const auto calls = Calls();
  ASSERT_EQ(calls.size(), 5u);
  // A single argument means the whole message fits the mailto address and nothing is attached.
  for (const auto& call : calls) ASSERT_EQ(call.size(), 1u);
  auto reply = MailtoParts(calls[0][0]);
  EXPECT_EQ(reply["to"], "ann@example.org");
  // The prefix is added even if the subject already starts with "Re: ".
  EXPECT_EQ(reply["subject"], "Re: Re: Plans");
  EXPECT_EQ(reply["body"], "\r\n----- Original Message -----\r\nHello\r\nWorld");
  EXPECT_EQ(reply.count("cc"), 0u);
  auto all = MailtoParts(calls[1][0]);
  // The sender comes first, followed by the message's own recipients; its copy recipients stay in
  // cc.
  EXPECT_EQ(all["to"], "ann@example.org,bob@example.org,-dash@example.org");
  EXPECT_EQ(all["cc"], "cy@example.org");
  auto forward = MailtoParts(calls[2][0]);
  EXPECT_EQ(forward["to"], "");
  EXPECT_EQ(forward["subject"], "Fwd: Re: Plans");
  // Unlike a reply, a forward also carries the header block between the marker and the body.
  EXPECT_EQ(forward["body"], "\r\n----- Original Message -----\r\n" + textBlock + "\r\nHello\r\nWorld");
  // An HTML body reaches the mail program as its text.
  auto htmlReply = MailtoParts(calls[3][0]);
  EXPECT_NE(htmlReply["body"].find("\r\n----- Original Message -----\r\n"), std::string::npos) << htmlReply["body"];
  EXPECT_NE(htmlReply["body"].find("Hi  there"), std::string::npos) << htmlReply["body"];
  EXPECT_EQ(htmlReply["body"].find('<'), std::string::npos);
  // The content of the style element goes too, not just its tags.
  EXPECT_EQ(htmlReply["body"].find("color"), std::string::npos);
  auto htmlForward = MailtoParts(calls[4][0]);
  const std::string& fb = htmlForward["body"];
  EXPECT_LT(fb.find("----- Original Message -----"), fb.find("Re: Plans")) << fb;
  EXPECT_LT(fb.find("Re: Plans"), fb.find("Hi")) << fb;
  EXPECT_NE(fb.find("Bob [bob@example.org]"), std::string::npos) << fb;
  // The message has no such style, so it could only come from the header block added in front.
  EXPECT_EQ(fb.find("font-family"), std::string::npos) << fb;
}

// A body fetched for a reply is HTML even for a plain message (its lines
// joined by "<br>" and a line break): each line break is handed over once.
TEST_F(MailSendTest, APlainBodyMadeHtmlKeepsItsLineBreaksOnce) {
  RegisterMailClient("Eudora", recorder_);
  RespondToEmail(AddEmail("Eudora", EmailBodyToHtml("Hello\r\nWorld\nand\n\nmore", false)), 1);
  RespondToEmail(AddEmail("Eudora", "<html><body><p>one\r\ntwo</p><p>three</p></body></html>"), 1);
  const auto calls = Calls();
  ASSERT_EQ(calls.size(), 2u);
  const std::string plain = MailtoParts(calls[0][0])["body"];
  // "\r\n" and "\n" in the source both arrive as one "\r\n", and the empty line survives.
  EXPECT_NE(plain.find("Hello\r\nWorld\r\nand\r\n\r\nmore"), std::string::npos) << plain;
  const std::string html = MailtoParts(calls[1][0])["body"];
  // In real HTML a line break inside a paragraph is only a blank, and the end of the paragraph
  // makes the new line.
  EXPECT_NE(html.find("one two\r\n"), std::string::npos) << html;
  EXPECT_NE(html.find("three"), std::string::npos) << html;
}

TEST_F(MailSendTest, OutlookExpressHtmlRepliesGoAsDefaultHtm) {
  RegisterMailClient("Outlook Express", recorder_);
  // The rows say "OE" while the registry entry is "Outlook Express", so the reply has to translate
  // the name.
  const int32_t html = AddEmail("OE", "<html><body><p>Hi</p></body></html>");
  const int32_t plain = AddEmail("OE", "Hi");
  RespondToEmail(html, 2);
  RespondToEmail(plain, 1);
  const auto calls = Calls();
  ASSERT_EQ(calls.size(), 2u);
  ASSERT_EQ(calls[0].size(), 3u);
  auto parts = MailtoParts(calls[0][0]);
  EXPECT_EQ(parts["subject"], "Re: Re: Plans");
  EXPECT_EQ(parts["to"], "ann@example.org,bob@example.org,-dash@example.org");
  EXPECT_EQ(parts["cc"], "cy@example.org");
  // The HTML travels as the attached file, so the address carries no body.
  EXPECT_EQ(parts.count("body"), 0u);
  EXPECT_EQ(calls[0][1], "--attach");
  EXPECT_EQ(std::filesystem::path(calls[0][2]).filename(), "default.htm");
  // Marker and header block are inserted right after the opening body tag, and the original
  // content follows unchanged.
  EXPECT_EQ(ReadTestFile(calls[0][2]), "<html><body><br>----- Original Message -----<br>" +
                                           BuildEmailHeaderBlock(html, true) + "<br><p>Hi</p></body></html>");
  // A plain body: the text quote with the text header block, in the body.
  EXPECT_EQ(MailtoParts(calls[1][0])["body"],
            "\r\n----- Original Message -----\r\n" + BuildEmailHeaderBlock(plain, false) + "\r\nHi");
}

TEST_F(MailSendTest, ThunderbirdBodiesLoseTheirLineBreaks) {
  RegisterMailClient("Mozilla Thunderbird", recorder_);
  EXPECT_EQ(GetMozillaMailClientName(), "Mozilla Thunderbird");
  RespondToEmail(AddEmail("Mozilla", "a\r\nb"), 1);
  const auto calls = Calls();
  ASSERT_EQ(calls.size(), 1u);
  // All line breaks are removed, those around the marker too, so "a\r\nb" ends up as "ab" right
  // behind it.
  EXPECT_EQ(MailtoParts(calls[0][0])["body"], "----- Original Message -----ab");
}

TEST_F(MailSendTest, OutlookAndNotesRowsUseTheirOwnReplies) {
  const int32_t outlook = AddEmail("Outlook", "x");
  const int32_t lotus = AddEmail("Lotus", "x");
  RespondToEmail(outlook, 2);
  RespondToEmail(lotus, 3);
  // The Outlook row is located first and then answered by its ids; the Notes row is passed on as
  // tab and row number.
  EXPECT_EQ(link_.calls, (std::vector<std::string>{"locate " + std::to_string(outlook), "outlook 2 ESFP",
                                                   "lotus 3 2 " + std::to_string(lotus)}));
  // Neither row starts a mail program.
  EXPECT_TRUE(Calls().empty());
}

TEST_F(MailSendTest, NotesSendsShowTheMessageAfterThePasswordHandOver) {
  RegisterMailClient("Lotus Notes", recorder_);
  EXPECT_EQ(MailSendFlags(), platform::MAPI_LOGON_UI | platform::MAPI_DIALOG);
  EXPECT_TRUE(SendMailMessage("body", "subject", {"a@b"}, false, "Lotus Notes", {}));
  // The password is asked for before the send, then applied, and released at the end.
  EXPECT_EQ(link_.calls, (std::vector<std::string>{"ensure", "apply", "release"}));
  link_.accept = false;
  link_.calls.clear();
  EXPECT_FALSE(SendMailMessage("body", "subject", {"a@b"}, false, "Lotus Notes", {}));
  // Without the password the send stops at once: nothing is applied, so nothing has to be
  // released.
  EXPECT_EQ(link_.calls, (std::vector<std::string>{"ensure"}));
  // The one recorded start is from the first, accepted send.
  EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(MailSendTest, FilesThatExistAreSent) {
  RegisterMailClient("Eudora", recorder_);
  const std::string a = WriteTestFile("a.txt", "a");
  const std::string b = WriteTestFile("b.txt", "b");
  // The missing file is skipped, and the other two are sent in their order.
  EXPECT_TRUE(SendFilesByMail({a, TestPath("gone.txt"), b}, "Files", {"x@y"}, "Eudora", {"z@y"}));
  // Even when no file is left the message is still sent, as a bare "mailto:". Only an empty list
  // is refused, as the next line shows.
  EXPECT_TRUE(SendFilesByMail({TestPath("gone.txt")}, "", {}, "Eudora", {}));
  EXPECT_FALSE(SendFilesByMail({}, "Files", {"x@y"}, "Eudora", {}));
  const auto calls = Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], (std::vector<std::string>{"mailto:x%40y?cc=z%40y&subject=Files", "--attach", a, "--attach", b}));
  EXPECT_EQ(calls[1], (std::vector<std::string>{"mailto:"}));

  RegisterMailClient("Broken", TestPath("no-such-program"));
  EXPECT_FALSE(SendFilesByMail({a}, "Files", {}, "Broken", {}));
  EXPECT_FALSE(platform::LoadMapiLibrary(TestPath("a.txt")));  // not runnable
  RegisterMailClient("Failing", WriteRecorder("failing.sh", TestPath("failing.txt"), 3));
  EXPECT_FALSE(SendFilesByMail({a}, "Files", {}, "Failing", {}));
  // The program was started once, so the failure comes from how it ended and not from a failed
  // start.
  EXPECT_EQ(RecordedCalls(TestPath("failing.txt")).size(), 1u);
  EXPECT_EQ(platform::LoadedMapiLibrary(), "");  // unloaded after each send
}

TEST_F(MailSendTest, DefaultClientAndLibrary) {
  EXPECT_EQ(GetDefaultMailClient(true), kDesktopMailClient);
  EXPECT_EQ(GetMailClientDllPath(""), platform::DefaultMapiLibrary());
  // A client that is not registered falls back to the default library.
  EXPECT_EQ(GetMailClientDllPath("Outlook Express"), platform::DefaultMapiLibrary());
  EXPECT_EQ(GetMozillaMailClientName(), "");
  ::setenv("ONDO_TEST_MAIL_DIR", TestRoot().c_str(), 1);
  RegisterMailClient("Eudora", "%ONDO_TEST_MAIL_DIR%/recorder.sh");
  // The reference is expanded when the path is read, which gives the same path as the fixture's
  // recorder.
  EXPECT_EQ(GetMailClientDllPath("Eudora"), recorder_);
  platform::TRegistry reg;
  reg.SetRootKey(platform::HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Clients\\Mail", true));
  // The unnamed value of the user's key holds the name of the default client.
  reg.WriteString("", "Eudora");
  EXPECT_EQ(GetDefaultMailClient(true), "Eudora");
  // An empty client name stands for the default client, so it now leads to the Eudora entry.
  EXPECT_EQ(GetMailClientDllPath(""), recorder_);
  EXPECT_TRUE(SendMailMessage("b", "s", {}, false, "", {}));
  EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(MailSendTest, NoClientAndNoDesktopMailProgram) {
  // Has to live for the whole test, since the program is searched for again on each call.
  WithoutDesktopMail none;
  EXPECT_EQ(platform::DefaultMapiLibrary(), "");
  EXPECT_EQ(GetDefaultMailClient(true), "");
  EXPECT_FALSE(SendMailMessage("b", "s", {"a@b"}, false, "", {}));
  EXPECT_FALSE(SendFilesByMail({recorder_}, "s", {}, "", {}));
  EXPECT_EQ(GetMailClientDllPath("Eudora"), "");
  // The failed sends also leave a message in the event log, not just a false result.
  EXPECT_NE(ReadTestFile(platform::EventLogPath()).find("Either there is no default mail client or the current"),
            std::string::npos);
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
}  // namespace ondo::test

namespace ondo::test {
namespace {

TEST_F(MailSendTest, AHandOffProgramStillRunningCountsAsDone) {
  // A mail program that stays in the foreground longer than the wait.
  RegisterMailClient("Eudora", WriteRecorder("slow.sh", TestPath("slow.txt"), 3, 8));
  // The recorder gets the same 3 that made failing.sh fail, but it has not ended when the wait is
  // over, so the send counts as done.
  EXPECT_TRUE(SendMailMessage("b", "s", {"a@b"}, false, "Eudora", {}));
}

}  // namespace
}  // namespace ondo::test
