// The installed program indexes a Thunderbird profile written into the
// test's HOME: every made-up body word finds exactly its message, the
// folders and positions are the profile's, the body comes back from the
// mbox, the profile's files stay byte for byte as they were; appends,
// deletions, copies, a status flip and a compaction at the next starts.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <filesystem>
#include <map>

#include "core/processstate.h"
#include "core/settings/adminini.h"
#include "core/text/crc32.h"
#include "platform/winbus.h"
#include "sources/mailclients/netscapesource.h"
#include "store/database.h"
#include "store/indexbinding.h"
#include "store/tabs/tabtable.h"
#include "tests/sources/mailclients/profile_fixture.h"
#include "tests/support/index_search.h"
#include "tests/support/installed_tables.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

struct Found {
  std::int32_t item;
  std::string subject, folder, position, state, client;
};

class MailClientInstalledTest : public InstalledProgramTest {
 protected:
  void SetUp() override {
    InstalledProgramTest::SetUp();
    if (HasFatalFailure()) return;
    WriteProfiles();
    fs::create_directories(DataFolder());
    // The file source indexes nothing, so the mail source has its turn at once;
    // after the first start's full scan its incremental scans follow every
    // two seconds.
    std::ofstream(IniPath(), std::ios::app) << "\n[LocalFilesIndexingOptions]\n000000.Name=/\n000000.State=1\n"
                                            << "\n[General]\nIncrementalAllMozillaInterval=2000\n";
  }

  std::string IniPath() const { return platform::JoinPath(DataFolder(), "state.ini"); }
  std::string Tb() const { return platform::JoinPath(Home(), ".thunderbird"); }
  std::string Mail() const { return Tb() + "/r.default/Mail/Local Folders"; }
  std::string Imap() const { return Tb() + "/r.default/ImapMail/imap.example.org"; }

  void WriteProfiles() {
    const std::string abs = platform::JoinPath(Home(), "elsewhere/abs.profile");
    const std::string snap = platform::JoinPath(Home(), "snap/thunderbird/common/.thunderbird");
    WriteFile(Tb() + "/profiles.ini", "[General]\nStartWithLastProfile=1\n\n[Profile0]\nName=default\nIsRelative=1\n"
                                      "Path=r.default\nDefault=1\n\n[Profile1]\nName=other\nIsRelative=0\nPath=" +
                                          abs + "\n");
    WriteFile(snap + "/profiles.ini", "[Profile0]\nName=default\nPath=s.default\n");
    WriteFile(abs + "/prefs.js", PrefsJs({{1, "Local Folders", "none", abs + "/Mail/Local Folders"}}));
    WriteFile(abs + "/Mail/Local Folders/Trash", "");
    WriteFile(snap + "/s.default/prefs.js", "");
    std::vector<TestServer> servers;
    servers.push_back({1, "Local Folders", "none", Mail()});
    servers.push_back({2, "me@example.org", "imap", "/stale/ImapMail/imap.example.org"});
    servers.push_back({3, "pop", "pop3", Mail()});
    servers[2].deferred = true;
    servers.push_back({4, "news", "nntp", "/nowhere"});
    servers.push_back({5, "feeds", "rss", "/nowhere"});
    for (int n = 6; n <= 12; ++n) servers.push_back({n, "gone" + std::to_string(n), "pop3", "/gone"});
    WriteFile(Tb() + "/r.default/prefs.js",
              PrefsJs(servers) + "user_pref(\"mail.server.server2.directory-rel\", \"[ProfD]ImapMail/imap.example.org\");\n");
    WriteFile(Mail() + "/Inbox", Mbox(InboxMessages()));
    WriteFile(Mail() + "/Inbox.msf", "// summary\n");
    WriteFile(Mail() + "/Inbox.sbd/Work", Mbox({{"work", "the wombatword note"}, PdfMessage()}));
    WriteFile(Imap() + "/INBOX", Mbox({{"imap", "an ibexword here"}}));
  }

  static std::vector<TestMessage> InboxMessages() {
    return {{"plain", "a zebrafishword line", "0000"},
            {"qp", "quoted quokka=\nword", "0001", "Content-Transfer-Encoding: quoted-printable\n"},
            {"html", "PGh0bWw+PGJvZHk+bmFyd2hhbHdvcmQ8L2JvZHk+PC9odG1sPg==", "0001",
             "Content-Type: text/html\nContent-Transfer-Encoding: base64\n"}};
  }
  static TestMessage PdfMessage() {
    return {"pdf", "--b1\nContent-Type: text/plain\n\nsee the pdfmsgword file\n--b1\nContent-Type: application/pdf; "
                   "name=\"doc.pdf\"\nContent-Transfer-Encoding: base64\n\nJVBERi0xLjQgcGRmd29yZA==\n--b1--",
            "0001", "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b1\"\n"};
  }

  // CRC of every file of the profiles.
  std::map<std::string, std::uint32_t> ProfileFiles() {
    std::map<std::string, std::uint32_t> files;
    for (const auto& entry : fs::recursive_directory_iterator(Home()))
      if (entry.is_regular_file()) files[entry.path().string()] = StringCrc32(ReadFileText(entry.path().string()));
    return files;
  }

  // Starts the program, waits until a scan of the mail source ended after `runs` earlier ones, closes it.
  void RunUntilScanned() {
    const std::string log = platform::JoinPath(DataFolder(), "emailscan.log");
    const std::string before = ReadFileText(log);
    QProcess program;
    ASSERT_TRUE(Launch(program));
    platform::HWND window = 0;
    bool done = false;
    for (int i = 0; i < 2400 && !done; ++i) {
      if (!window) window = platform::FindWindow("TDesktopMainForm", "");
      const std::string text = ReadFileText(log);
      done = text.size() > before.size() &&
             text.find("Done Incrementally Scanning Netscape", before.size()) != std::string::npos;
      if (!done) QThread::msleep(50);
    }
    EXPECT_TRUE(done) << ReadFileText(log).substr(before.size());
    CloseWindow(program, window);
  }

  // Opens the program's index in this process for `check`.
  void WithIndex(const std::function<void(TDatabase&)>& check) {
    WithInstalledTables([&] {
      if (TDatabase* database = LoadedDatabase(100))
        check(*database);
      else
        ADD_FAILURE() << "no All database";
    });
  }

  static std::vector<Found> Items(TDatabase& database, const std::string& words = "") {
    std::vector<std::int32_t> items;
    if (words.empty()) {
      std::shared_ptr<IItemResults> all = database.FindByField(2, "", -1);
      std::shared_ptr<IItemList> list = all ? all->Sort(nullptr) : nullptr;
      for (std::int32_t i = 0; list && i < list->Count(); ++i) items.push_back(list->ItemAt(i));
    } else {
      items = SearchItems(database.Library(), words);
    }
    std::vector<Found> found;
    for (const std::int32_t item : items) {
      if (database.GetFieldText(8, item) != "Mozilla" || !database.GetFieldText(2, item).empty()) continue;
      found.push_back({item, database.GetFieldText(77, item), database.GetFieldText(10, item),
                       database.GetFieldText(78, item), database.GetFieldText(22, item),
                       database.GetFieldText(8, item)});
    }
    return found;
  }

  static std::string BodyOf(std::int32_t item) {
    TNetscapeEmailBodyExtractor extractor(item);
    extractor.RunToEnd();
    return extractor.BodyHtml();
  }

};

TEST_F(MailClientInstalledTest, AThunderbirdProfileIsIndexedAndFollowed) {
  const auto files = ProfileFiles();
  RunUntilScanned();
  EXPECT_EQ(ProfileFiles(), files);
  const std::string inbox = "Local Folders\\Inbox";
  struct Word {
    const char* word;
    const char* subject;
    std::string folder;
  };
  const Word words[] = {{"zebrafishword", "plain", inbox},
                        {"quokkaword", "qp", inbox},
                        {"narwhalword", "html", inbox},
                        {"wombatword", "work", inbox + "\\Work"},
                        {"pdfmsgword", "pdf", inbox + "\\Work"},
                        {"ibexword", "imap", "me@example.org\\INBOX"}};
  std::map<std::string, std::int32_t> items;
  WithIndex([&](TDatabase& database) {
    for (const Word& w : words) {
      const std::vector<Found> found = Items(database, w.word);
      ASSERT_EQ(found.size(), 1u) << w.word;
      EXPECT_EQ(found[0].subject, w.subject);
      EXPECT_EQ(found[0].folder, w.folder);
      EXPECT_EQ(found[0].client, "Mozilla");
      EXPECT_NE(BodyOf(found[0].item).find(w.word), std::string::npos) << w.word;
      items[w.subject] = found[0].item;
    }
    // The PDF's row gives the PDF, taken out of its message in the mbox.
    InstallNetscapeEmailSource();
    std::int32_t pdfRow = -1;
    std::shared_ptr<IItemResults> all = database.FindByField(2, "", -1);
    std::shared_ptr<IItemList> list = all ? all->Sort(nullptr) : nullptr;
    for (std::int32_t i = 0; list && i < list->Count(); ++i)
      if (database.GetFieldText(2, list->ItemAt(i)) == "doc.pdf") pdfRow = list->ItemAt(i);
    ASSERT_GE(pdfRow, 0);
    bool temporary = false;
    std::string pdf;
    GetAttachmentFilePath(pdfRow, false, temporary, pdf);
    EXPECT_EQ(ReadFileText(pdf), "%PDF-1.4 pdfword");
    const std::string text = ReadFileText(Mail() + "/Inbox");
    for (const Found& f : Items(database)) {
      if (f.folder != inbox) continue;
      EXPECT_EQ(text.rfind("From - ", text.find("Subject: " + f.subject + "\n")), std::stoull(f.position)) << f.subject;
    }
  });

  // Three appended (one deleted, one a second copy), one status flipped in place.
  std::string text = ReadFileText(Mail() + "/Inbox");
  text.replace(text.find("X-Mozilla-Status: 0000"), 22, "X-Mozilla-Status: 0001");
  WriteFile(Mail() + "/Inbox", text + Mbox({{"added", "a newword line"}, {"deleted", "a goneword", "0009"},
                                            InboxMessages()[1]}));
  RunUntilScanned();
  WithIndex([&](TDatabase& database) {
    EXPECT_EQ(Items(database, "newword").size(), 1u);
    EXPECT_EQ(Items(database, "goneword").size(), 0u);
    EXPECT_EQ(Items(database, "quokkaword").size(), 2u);
    const std::vector<Found> plain = Items(database, "zebrafishword");
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].state, "Read");
    EXPECT_NE(plain[0].item, items["plain"]);
    EXPECT_EQ(Items(database, "narwhalword")[0].item, items["html"]);
  });

  // Compaction: the file rewritten without two messages and renamed over.
  std::vector<TestMessage> kept = InboxMessages();
  kept[0].status = "0001";
  WriteFile(Mail() + "/Inbox.tmp", Mbox({kept[0], kept[2], {"added", "a newword line"}}));
  fs::rename(Mail() + "/Inbox.tmp", Mail() + "/Inbox");
  RunUntilScanned();
  WithIndex([&](TDatabase& database) {
    EXPECT_EQ(Items(database, "quokkaword").size(), 0u);
    EXPECT_EQ(Items(database, "narwhalword")[0].item, items["html"]);
    EXPECT_NE(BodyOf(Items(database, "narwhalword")[0].item).find("narwhalword"), std::string::npos);
    const std::string text = ReadFileText(Mail() + "/Inbox");
    int inInbox = 0;
    for (const Found& f : Items(database)) {
      if (f.folder != inbox) continue;
      ++inInbox;
      EXPECT_EQ(text.rfind("From - ", text.find("Subject: " + f.subject + "\n")), std::stoull(f.position)) << f.subject;
    }
    EXPECT_EQ(inInbox, 3);
  });
}

}  // namespace
}  // namespace ondo::test
