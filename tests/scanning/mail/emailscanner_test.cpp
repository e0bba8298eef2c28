// The e-mail scanner base: the full-scan policy and its marker, the end of a
// pass and its message to the main window, the source-use check, the folder
// scan times and the body fetch through a client's extractor.
#include "scanning/mail/emailscanner.h"

#include <QCoreApplication>

#include "core/settings/adminini.h"
#include "core/mainwindowhandlers.h"
#include "core/settings/productregistry.h"
#include "scanning/mail/attachments.h"
#include "scanning/mail/emailbodyextractor.h"
#include "store/mail/emailmessage.h"
#include "tests/scanning/scanner_fixture.h"
#include "tests/store/index_test_util.h"
#include "tests/store/store_test_util.h"

namespace ondo::test {
namespace {

class FakeEmailScanner : public TEmailScanner {
 public:
  using TEmailScanner::TEmailScanner;
  bool IsClientInstalled() override { return installed; }
  bool installed = true;
};

class EmailScannerTest : public ScannerTest {
 protected:
  void SetUp() override {
    ScannerTest::SetUp();
    ResetEmailFolderScanTimes();
    SetMainWindowHandler(WM_EMAIL_SOURCE_CHECK, [this](platform::Msg& msg) {
      posted.push_back({static_cast<int>(msg.wParam), static_cast<int>(msg.lParam)});
      return true;
    });
    window = std::make_unique<platform::MessageWindow>([](platform::Msg& msg) { return DispatchMainWindowMessage(msg); });
    SetDesktopMainWindow(window->Handle());
  }
  void TearDown() override {
    SetDesktopMainWindow(0);
    window.reset();
    SetMainWindowHandler(WM_EMAIL_SOURCE_CHECK, {});
    SetEmailScanScheduling({});
    OnScanner([this] { email.reset(); });
    ResetEmailFolderScanTimes();
    ScannerTest::TearDown();
  }
  FakeEmailScanner& MakeEmail(int32_t kind) {
    OnScanner([&] { email = std::make_unique<FakeEmailScanner>(kind); });
    return *email;
  }
  std::string EmailLog() { return ReadTestFile(platform::JoinPath(dataFolder, "emailscan.log")); }
  void AddRow(std::map<int32_t, std::string> fields) {
    TestItem item(std::move(fields));
    ASSERT_EQ(database->AddItem(database->GetWriter(), item, false), kTaken);
  }

  std::unique_ptr<FakeEmailScanner> email;
  std::unique_ptr<platform::MessageWindow> window;
  std::vector<std::pair<int, int>> posted;
};

TEST_F(EmailScannerTest, FullScanPolicyWritesTheMarkerAndItsReason) {
  FakeEmailScanner& s = MakeEmail(4);
  EXPECT_EQ(s.GetSourceName(), "Mozilla Email");
  const std::string marker = "all-fullscan-Mozilla.dat";
  clock.SetNow(45000.0);
  OnScanner([&] {
    s.GetState().SetLastFullTime(45000.0 - 25.0 / 24);
    s.ResetScanProgress();
  });
  EXPECT_TRUE(Exists(marker));
  EXPECT_NE(EmailLog().find("Forcing full scan after at least 24 hours"), std::string::npos);
  std::filesystem::remove(platform::JoinPath(dataFolder, marker));
  OnScanner([&] {
    s.GetState().SetLastFullTime(45000.0 - 1.0 / 24);
    s.ResetScanProgress();
  });
  EXPECT_FALSE(Exists(marker));
  OnScanner([&] {
    s.SetFullScanRequested(1);
    s.ResetScanProgress();
  });
  EXPECT_TRUE(Exists(marker));
  EXPECT_FALSE(s.GetFullScanRequested());
  EXPECT_NE(EmailLog().find("Forcing full scan at user request"), std::string::npos);
  int32_t parent = -1, child = -1;
  s.GetChildLinkFields(parent, child);
  EXPECT_EQ(parent * 100 + child, 6869);
}

TEST_F(EmailScannerTest, PassEndsPostTheSourceCheckUntilItRan) {
  FakeEmailScanner& s = MakeEmail(2);
  OnScanner([&] {
    s.StartScan();
    s.BeginFullScan(false);
  });
  EXPECT_EQ(s.State(), kScanComplete);
  // A pass that ends without a full scan records none.
  EXPECT_EQ(s.GetState().GetLastFullTime(), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(posted, (std::vector<std::pair<int, int>>{{100, 2}}));
  std::ofstream(platform::JoinPath(dataFolder, "all-fullscan-OE.dat"));
  OnScanner([&] {
    s.StartScan();
    s.BeginFullScan(true);
    s.EndFullScan();
  });
  EXPECT_FALSE(Exists("all-fullscan-OE.dat"));
  // The full pass is recorded: its time, and the marker of a full scan done.
  EXPECT_GT(s.GetState().GetLastFullTime(), 0);
  EXPECT_TRUE(s.GetState().IsFullScanComplete());
  QCoreApplication::processEvents();
  EXPECT_EQ(posted.size(), 2u);
  s.SetEndReported();
  OnScanner([&] {
    s.StartScan();
    s.BeginFullScan(false);
  });
  QCoreApplication::processEvents();
  EXPECT_EQ(posted.size(), 2u);
  EXPECT_TRUE(IsClientInstalled(2));
  EXPECT_FALSE(IsClientInstalled(3));  // no scanner of that kind
  EXPECT_EQ(ErrorOf([] { IsClientInstalled(6); }), "BUG: Unknown email client passed to IsClientInstalled");
}

TEST_F(EmailScannerTest, SourceUseCheckLowersTheFrequencyOfAnUnusedClientOnce) {
  TAdminIni ini(platform::JoinPath(dataFolder, "state.ini"));
  SetStateIni(&ini);
  WriteProductRegString("InitialInstallVersion", "1.0", true);
  std::vector<std::string> calls;
  SetEmailScanScheduling({[&](int32_t db, int32_t type, int32_t kind) {
                            calls.push_back("type " + std::to_string(db) + " " + std::to_string(type) + " " +
                                            std::to_string(kind));
                          },
                          [&](int32_t type, int32_t kind, double time) {
                            calls.push_back("daily " + std::to_string(type) + " " + std::to_string(kind) + " " +
                                            std::to_string(time));
                          }});
  clock.SetNow(45100.0);
  AddRow({{0, "Mozilla Email"}, {4, "45069.0"}});  // 31 days old
  AddRow({{0, "Mozilla Email"}, {4, "45060.0"}});
  AddRow({{0, "Eudora Email"}, {4, "45099.0"}});  // yesterday
  FakeEmailScanner& s = MakeEmail(4);
  CheckEmailSourceUse(s);
  EXPECT_TRUE(s.EndReported());
  EXPECT_EQ(calls, (std::vector<std::string>{"type 100 2 4", "daily 2 4 0.125000"}));
  EXPECT_TRUE(ini.ReadBool("General", "Mozilla EmailUnusedCheck", false));
  EXPECT_NE(EmailLog().find("Most recent email for Mozilla Email: 2023-05-23 12:00 AM"), std::string::npos) << EmailLog();
  calls.clear();
  CheckEmailSourceUse(s);  // a restart finds the check done
  EXPECT_TRUE(calls.empty());

  FakeEmailScanner& e = MakeEmail(3);
  CheckEmailSourceUse(e);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(ini.ReadBool("General", "Eudora EmailUnusedCheck", false));

  FakeEmailScanner& o = MakeEmail(2);  // no items at all
  CheckEmailSourceUse(o);
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_NE(EmailLog().find("No items found for OE Email - setting update frequence to once per day."),
            std::string::npos);
  SetStateIni(nullptr);
}

TEST_F(EmailScannerTest, FolderScanTimesKeepTheirSections) {
  EXPECT_EQ(EmailFolderSection("Personal [Inbox]"), "Personal <Inbox>");
  EXPECT_EQ(EmailFolderSection("a\r\n[b]=c"), "a%0D%0A<b>=c");
  const std::time_t when = 1700000000;
  SaveEmailFolderScanTime("Personal [Inbox]", when);
  SaveEmailFolderScanTime("evil\r\n[General]", when);
  EXPECT_EQ(LoadEmailFolderScanTime("Personal [Inbox]"), when);
  EXPECT_EQ(LoadEmailFolderScanTime("missing"), 0);
  FlushEmailFolderScanTimes();
  const std::string path = platform::JoinPath(dataFolder, "all-email-inc.ini");
  const std::string text = ReadTestFile(path);
  EXPECT_NE(text.find("[Personal <Inbox>]"), std::string::npos) << text;
  EXPECT_NE(text.find("[evil%0D%0A<General>]"), std::string::npos) << text;
  ResetEmailFolderScanTimes();
  EXPECT_EQ(LoadEmailFolderScanTime("Personal [Inbox]"), when);  // read back from the file
  EraseEmailFolderScanTime("Personal [Inbox]");
  EXPECT_EQ(LoadEmailFolderScanTime("Personal [Inbox]"), 0);
  ResetEmailFolderScanTimes();
  WriteTestFile(path, "[x]\nDateTime=not a date\n");
  EXPECT_EQ(LoadEmailFolderScanTime("x"), 0);
}

class FakeExtractor : public TEmailBodyExtractor {
 public:
  using TEmailBodyExtractor::TEmailBodyExtractor;
  void Start() override { SetState(kLocate); }
  void Locate() override { SetState(kFound); }
  std::string GetBodyText() override { return "<html><body>from the client</body></html>"; }
  bool IsBodyHtml() override { return true; }
};

TEST_F(EmailScannerTest, BodiesThroughTheClientsExtractor) {
  SetBodyExtractorFactory("Eudora", [](int32_t row) { return std::make_unique<FakeExtractor>(row); });
  AddRow({{8, "Eudora"}, {77, "subject one"}, {16, "you"}});
  AddRow({{8, "Files"}, {77, "a file"}});
  std::string html;
  GetEmailBodyHtml(0, false, html);
  EXPECT_EQ(html, "<html><body>from the client</body></html>");
  GetEmailBodyHtml(0, true, html);
  EXPECT_TRUE(html.starts_with("<html><body><style")) << html;
  EXPECT_NE(html.find("subject one</span>"), std::string::npos);
  EXPECT_TRUE(html.ends_with("</table>from the client</body></html>"));
  GetEmailBodyHtml(1, true, html);  // no extractor: the header block alone
  EXPECT_TRUE(html.starts_with("<html><body><style"));
  EXPECT_TRUE(html.ends_with("</table></body></html>"));
  GetEmailBodyHtml(1, false, html);
  EXPECT_EQ(html, "");
  SetBodyExtractorFactory("Eudora", {});
  EXPECT_EQ(CreateBodyExtractor(0, "Eudora"), nullptr);
}

// A client learns whether the body is HTML only while it reads the body (as
// the mbox clients do): the flag is asked after the text.
class ReadingExtractor : public TEmailBodyExtractor {
 public:
  using TEmailBodyExtractor::TEmailBodyExtractor;
  void Start() override { SetState(kLocate); }
  void Locate() override { SetState(kFound); }
  std::string GetBodyText() override {
    read_ = true;
    return "<html><body><b>bold</b></body></html>";
  }
  bool IsBodyHtml() override { return read_; }

 private:
  bool read_ = false;
};

TEST_F(EmailScannerTest, TheHtmlFlagIsAskedAfterTheBodyIsRead) {
  ReadingExtractor extractor(0);
  extractor.RunToEnd();
  EXPECT_TRUE(extractor.Found());
  EXPECT_NE(extractor.BodyHtml().find("<b>bold</b>"), std::string::npos) << extractor.BodyHtml();
  EXPECT_EQ(extractor.BodyHtml().find("&lt;"), std::string::npos) << extractor.BodyHtml();
}

// A reloaded database drops the queued attachments: they name its old items.
TEST_F(EmailScannerTest, AReloadedDatabaseEmptiesTheAttachmentQueue) {
  TAttachmentQueueHooks hooks;
  hooks.attachmentsTab = [] { return true; };
  SetAttachmentQueueHooks(hooks);
  FakeEmailScanner& scanner = MakeEmail(2);
  OnScanner([&] {
    auto attachment = std::make_unique<TAttachment>();
    attachment->fileName = "notes.txt";
    TAttachment::Enqueue(std::move(attachment));
  });
  ASSERT_EQ(AttachmentQueueLength(), 1u);
  OnScanner([&] { scanner.OnDatabaseReloaded(); });
  EXPECT_EQ(AttachmentQueueLength(), 0u);
  SetAttachmentQueueHooks({});
}

}  // namespace
}  // namespace ondo::test
