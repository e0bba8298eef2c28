// Replies handed to the desktop's mail program through the real xdg-email,
// as a new user would have it: no mail client registered, and a mail handler
// named for "x-scheme-handler/mailto" in the user's "mimeapps.list".
#include <gtest/gtest.h>

#include <QStandardPaths>
#include <cstdlib>
#include <filesystem>

#include "platform/folders.h"
#include "platform/simplemapi.h"
#include "store/mail/mailsend.h"
#include "tests/store/mail_test_util.h"
#include "tests/store/tabtable_test_util.h"

namespace ondo::test {
namespace {

// Environment variables set (or removed, for a null value) for one test.
class ScopedEnv {
 public:
  // The old value is copied into a string before the change, since the pointer from getenv may not
  // survive a setenv of the same name.
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    // Restoring runs backwards so that a name set twice ends at its first saved value: saved "a"
    // then "b", it gets "b" and finally "a".
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        ::unsetenv(it->first.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class MailDesktopTest : public TabTableTest {
 protected:
  void SetUp() override {
    TabTableTest::SetUp();
    // The skip leaves SetUp here, with all_ still null. The test body does not run, but TearDown
    // does, so TearDown must not use all_.
    if (platform::DefaultMapiLibrary().empty()) GTEST_SKIP() << "xdg-email is not installed";
    // A desktop without a desktop environment of its own: xdg-email asks
    // the user's mailto handler.
    for (const char* name : {"XDG_CURRENT_DESKTOP", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                             "MATE_DESKTOP_SESSION_ID", "DESKTOP_SESSION", "MAILER", "BROWSER"})
      env_.Set(name, nullptr);
    if (!std::getenv("DISPLAY")) env_.Set("DISPLAY", ":0");
    record_ = TestPath("handler.txt");
    const std::string handler = WriteRecorder("mail-handler.sh", record_);
    const std::string applications = platform::JoinPath(platform::DataRoot(), "applications");
    std::filesystem::create_directories(applications);
    // The "%u" makes the handler receive the address as one argument. The file's base name must
    // match the entry written to "mimeapps.list" below.
    WriteTestFile(platform::JoinPath(applications, "ondo-test-mail.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Test Mail\nExec=" + handler +
                      " %u\nMimeType=x-scheme-handler/mailto;\n");
    std::filesystem::create_directories(platform::ConfigHome());
    WriteTestFile(platform::JoinPath(platform::ConfigHome(), "mimeapps.list"),
                  "[Default Applications]\nx-scheme-handler/mailto=ondo-test-mail.desktop\n");
    LoadTabTable(0);
    all_ = FindDatabase(kAllDatabaseId);
    ASSERT_TRUE(all_->Load());
  }
  void TearDown() override {
    // The reader installed by AddEmail captures this fixture, so it is removed before the fixture
    // goes away.
    SetEmailBodyReader(nullptr);
    TabTableTest::TearDown();
  }

  int32_t AddEmail(const std::string& body) {
    // The texts hold "&", "?" and a leading "-" on purpose: unescaped, they would add parameters
    // to the address or read as an option of the mail program. Fields 15 and 16 come back as "to",
    // 17 as "cc" and 77 as the subject.
    TestItem item({{1, "Email"}, {8, "Eudora"}, {77, "Totals &body=injected&cc=x@y"},
                   {15, "Ann [ann?cc=evil@example.org]"}, {16, "Bob [-bob@example.org]"}, {17, "cy@example.org"}});
    EXPECT_EQ(all_->AddItem(all_->GetWriter(), item, false), 0);
    body_ = body;
    // The reader ignores the item number and returns the latest body_, so a test can have one
    // e-mail with a known body at a time.
    SetEmailBodyReader([this](int32_t) { return body_; });
    return all_->LastAddedItem();
  }

  // Restored when the fixture is destroyed, which is after TearDown has run.
  ScopedEnv env_;
  std::string record_;
  std::string body_;
  TDatabase* all_ = nullptr;
};

TEST_F(MailDesktopTest, TheHandlerGetsExactlyTheReply) {
  EXPECT_EQ(GetDefaultMailClient(true), kDesktopMailClient);
  RespondToEmail(AddEmail("Line \"one\"\r\n--attach /etc/passwd\r\n100% & more"), 2);
  const auto calls = RecordedCalls(record_);
  ASSERT_EQ(calls.size(), 1u) << ReadTestFile(record_);
  // One argument means that the body's "--attach" line stayed inside the address instead of
  // becoming an option.
  ASSERT_EQ(calls[0].size(), 1u) << ReadTestFile(record_);
  auto parts = MailtoParts(calls[0][0]);
  EXPECT_EQ(parts["subject"], "Re: Totals &body=injected&cc=x@y");
  EXPECT_EQ(parts["to"], "ann?cc=evil@example.org,-bob@example.org");
  EXPECT_EQ(parts["cc"], "cy@example.org");
  EXPECT_EQ(parts["body"], "\r\n----- Original Message -----\r\nLine \"one\"\r\n--attach /etc/passwd\r\n100% & more");
  // Indexing the map adds a missing name with an empty text, so the value checks above catch a
  // lost part. The count then catches an extra name that came in through the subject or an
  // address.
  EXPECT_EQ(parts.size(), 4u) << calls[0][0];
}

TEST_F(MailDesktopTest, AReplyToALongBodyStillReachesTheHandler) {
  // Lines of 34 bytes up to 300 KiB give 9036 lines, 307224 bytes. Linux takes at most 128 KiB in
  // one program argument, so the whole body cannot be passed on.
  std::string body;
  while (body.size() < 300 * 1024) body += "A quoted line of a long message.\r\n";
  RespondToEmail(AddEmail(body), 1);
  const auto calls = RecordedCalls(record_);
  ASSERT_EQ(calls.size(), 1u) << ReadTestFile(record_).substr(0, 500);
  const std::string shown = MailtoParts(calls[0][0])["body"];
  EXPECT_GT(shown.size(), 30000u);
  // The body may be cut at its end but not changed: what arrives must be a prefix of the full
  // quoted text.
  EXPECT_EQ(shown, ("\r\n----- Original Message -----\r\n" + body).substr(0, shown.size()));
}

}  // namespace
}  // namespace ondo::test
