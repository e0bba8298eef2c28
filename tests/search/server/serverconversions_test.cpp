// Document conversion of the search server: the waiting page, the wait
// image, the converted page from one conversion, the folders s1, s2, the
// time-out, orphans and the ten minutes, each reader's own records, and the
// real export program of the build over the extractor.
#include "search/server/serverconversions.h"

#include <sys/stat.h>

#include <filesystem>

#include "platform/folders.h"
#include "tests/search/server_fixture.h"
#include "tests/search/servercommands_fixture.h"
#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

class ServerConversionsTest : public ServerCommandsTest {
 protected:
  void SetUp() override {
    ServerCommandsTest::SetUp();
    temp = TestPath("temp");
    fs::create_directories(temp);
    docs = TestPath("docs") + "/";
    fs::create_directories(docs);
    browser.SetIdentity(Owner());
    imageClient.SetIdentity(Owner());
  }
  // The commands with the export program of `viewerFolder`, a clock the
  // test moves and the unique number 42.
  void UseViewer(const std::string& viewerFolder, int exportTimeoutMs = 15000) {
    TConversionSettings settings;
    settings.viewerFolder = [viewerFolder] { return viewerFolder; };
    settings.tempFolder = [this] { return temp; };
    settings.random = [](uint32_t) { return 42u; };
    settings.clock = [this] { return now; };
    commands = std::make_unique<TSearchServerCommands>(settings);
    TServerConfig config;
    config.exportTimeoutMs = exportTimeoutMs;
    StartServer(config);
  }
  // A stub export program: a shell script.
  std::string StubViewer(const std::string& script) {
    const std::string viewer = TestPath("viewer");
    fs::create_directories(viewer + "/Filters");
    WriteTestFile(viewer + "/Filters/HTMLExport", "#!/bin/sh\n" + script + "\n");
    chmod((viewer + "/Filters/HTMLExport").c_str(), 0755);
    return viewer;
  }
  void AddDocument(const std::string& name, const std::string& text) {
    WriteTestFile(docs + name, text);
    Writer writer = db_->GetWriter();
    ASSERT_TRUE(writer);
    TestItem item({{0, "Files"}, {kNameField, name}, {3, docs}, {11, "000"}, {kBodyField, text},
                   {kAllowWords, "Sx1x1x0 "}});
    ASSERT_EQ(db_->AddItem(writer, item, false), kTaken);
  }
  std::string Contents(RecordingClient& client, int item, int session = 3, const std::string& extra = "") {
    return Ask(client, "cmd=contents&tab=0&search=Files&term=report&s=" + std::to_string(session) +
                           "&item=" + std::to_string(item) + extra);
  }
  // Polls until the record of `item` has ended.
  bool PollUntilEnded(int index = 0) {
    return SpinUntil([&] {
      commands->Poll(*server);
      return commands->Conversions().ExportCount() > static_cast<std::size_t>(index) &&
             !commands->Conversions().ExportAt(static_cast<std::size_t>(index))->process;
    });
  }

  std::string temp, docs;
  qint64 now = 1000;
  RecordingClient browser{true};
  RecordingClient imageClient{true};
};

TEST_F(ServerConversionsTest, TheWaitPageThenTheImageThenTheConvertedPageOfOneConversion) {
  UseViewer(BuildPath("lib/ondo/Stellent"));
  AddDocument("notes.txt", "a report of the day\nand a second report\n");
  AddDocument("other.txt", "another report\n");
  std::string reply = Contents(browser, 0, 3, "&frag=x'%3C");
  EXPECT_EQ(reply.substr(0, 40), "HTTP/1.1 200 Conversion in progress\r\nX-O");
  EXPECT_EQ(BodyOfReply(reply),
            "<html><body><p>Document conversion in progress, please wait...<p><img onload=\"location.href='"
            "ondo?cmd=contents&amp;tab=0&amp;search=Files&amp;term=report&amp;s=3&amp;item=0&amp;frag=x%27%3C"
            "&amp;x=x#x%27%3C'\" src=\"ondo?cmd=wait&search=Files&item=0&s=3&unique=42\"></body></html>");
  EXPECT_TRUE(fs::is_directory(temp + "/s1"));
  ASSERT_EQ(commands->Conversions().ExportCount(), 1u);
  // The image is asked for on another connection; it comes once the
  // conversion has ended.
  EXPECT_EQ(Ask(imageClient, "cmd=wait&search=Files&item=0&s=3"), "");
  ASSERT_TRUE(PollUntilEnded());
  ASSERT_EQ(imageClient.replies.size(), 1u);
  EXPECT_NE(imageClient.replies[0].find("Content-Type: image/png"), std::string::npos);
  EXPECT_EQ(commands->Conversions().WaitCount(), 0u);
  EXPECT_NE(Log().find("completed.  Exit code: 0"), std::string::npos) << Log();
  // The converted page, highlighted, from the same record; the folder's
  // files for its reader only.
  for (int i = 0; i < 2; ++i) {
    const std::string page = BodyOfReply(Contents(browser, 0));
    EXPECT_NE(page.find("_ondo_m_000001\">report</a></span> of the day"), std::string::npos) << page;
    EXPECT_NE(page.find("_ondo_m_000002\">report</a></span>"), std::string::npos) << page;
  }
  EXPECT_EQ(commands->Conversions().ExportCount(), 1u);
  EXPECT_EQ(commands->ConversionFile(browser, "s1/out.html"), fs::canonical(temp + "/s1/out.html").string());
  RecordingClient someone(true);
  TRequestIdentity other = Owner();
  other.words = {"Sx1x1x0"};  // another reader
  someone.SetIdentity(other);
  EXPECT_EQ(commands->ConversionFile(someone, "s1/out.html"), "");
  EXPECT_EQ(commands->ConversionFile(browser, "s1/../s1/out.html"), fs::canonical(temp + "/s1/out.html").string());
  EXPECT_EQ(commands->ConversionFile(browser, "s1/"), "");
  // Another reader gets a conversion of its own; the next folder is s2.
  EXPECT_NE(Contents(someone, 0).find("Conversion in progress"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(temp + "/s2"));
  // Over copy-data the path, never a conversion.
  EXPECT_EQ(BodyOfReply(Request("cmd=contents&tab=0&search=Files&item=1")), docs + "other.txt");
}

// Behind the proxy the wait page leads back through the proxy's path,
// without the reader the proxy put first.
TEST_F(ServerConversionsTest, BehindTheProxyTheWaitPageLinksThroughTheProxysPath) {
  UseViewer(BuildPath("lib/ondo/Stellent"));
  AddDocument("notes.txt", "a report of the day\n");
  RecordingClient proxied(true);
  proxied.SetIdentity(Owner());
  proxied.SetLinkPrefix("/Ondo/ondoproxy.dll", true);
  EXPECT_EQ(BodyOfReply(Ask(proxied, "user=nobody&sids=Sx1x1x0&cmd=contents&tab=0&search=Files&s=4&item=0")),
            "<html><body><p>Document conversion in progress, please wait...<p><img onload=\"location.href='"
            "/Ondo/ondoproxy.dll?cmd=contents&amp;tab=0&amp;search=Files&amp;s=4&amp;item=0&amp;x=x'\" "
            "src=\"/Ondo/ondoproxy.dll?cmd=wait&search=Files&item=0&s=4&unique=42\"></body></html>");
  ASSERT_TRUE(PollUntilEnded());
}

TEST_F(ServerConversionsTest, ATimeOutAnOrphanAndTheTenMinutes) {
  UseViewer(StubViewer("exec sleep 30"), 1000);
  AddDocument("slow.pdf", "report");
  AddDocument("gone.pdf", "report");
  EXPECT_NE(Contents(browser, 0).find("Conversion in progress"), std::string::npos);
  commands->Poll(*server);
  ASSERT_TRUE(commands->Conversions().ExportAt(0)->process);
  // Still running when asked again: the waiting page again.
  EXPECT_NE(Contents(browser, 0).find("Conversion in progress"), std::string::npos);
  now += 1001;
  commands->Poll(*server);
  EXPECT_TRUE(commands->Conversions().ExportAt(0)->timedOut);
  EXPECT_NE(Log().find("Timeout waiting for export process "), std::string::npos);
  EXPECT_NE(BodyOfReply(Contents(browser, 0)).find("Sorry, this file is too large to preview."), std::string::npos);

  // A browser that goes away leaves its conversion orphaned: killed and
  // dropped with its folder at the next poll.
  RecordingClient leaving(true);
  leaving.SetIdentity(Owner());
  EXPECT_NE(Contents(leaving, 1, 9).find("Conversion in progress"), std::string::npos);
  ASSERT_TRUE(fs::is_directory(temp + "/s2"));
  commands->ClientClosed(&leaving);
  commands->Poll(*server);
  EXPECT_EQ(commands->Conversions().ExportCount(), 1u);
  EXPECT_FALSE(fs::exists(temp + "/s2"));
  EXPECT_NE(Log().find("Terminating orphaned export process "), std::string::npos);

  // Ten minutes after its start a record goes with its folder.
  now += kExportLifetimeMs;
  commands->Poll(*server);
  EXPECT_EQ(commands->Conversions().ExportCount(), 0u);
  EXPECT_FALSE(fs::exists(temp + "/s1"));
}

TEST_F(ServerConversionsTest, FailuresAndWaitsThatGetNoReply) {
  UseViewer(StubViewer("exit 3"));
  AddDocument("bad.doc", "report");
  EXPECT_NE(Contents(browser, 0).find("Conversion in progress"), std::string::npos);
  // A wait of a session nobody waits in, of another reader, or for another
  // document gets nothing.
  commands->Poll(*server);
  RecordingClient stranger(true);
  TRequestIdentity other = Owner();
  other.user = "nobody";
  stranger.SetIdentity(other);
  EXPECT_EQ(Ask(imageClient, "cmd=wait&search=Files&item=0&s=4"), "");
  EXPECT_EQ(Ask(stranger, "cmd=wait&search=Files&item=0&s=3"), "");
  EXPECT_EQ(Ask(imageClient, "cmd=wait&search=Files&item=5&s=3"), "");
  ASSERT_TRUE(PollUntilEnded());
  EXPECT_EQ(Ask(imageClient, "cmd=wait&search=Files&item=0&s=3").find("image/png") != std::string::npos, true);
  EXPECT_NE(BodyOfReply(Contents(browser, 0)).find("Sorry, this file could not be converted for display."),
            std::string::npos);

  // Two waiting pages on one connection both go when it closes.
  AddDocument("two.doc", "report");
  AddDocument("three.doc", "report");
  Contents(browser, 1, 5);
  Contents(browser, 2, 6);
  EXPECT_EQ(commands->Conversions().WaitCount(), 2u);
  commands->ClientClosed(&browser);
  EXPECT_EQ(commands->Conversions().WaitCount(), 0u);

  // No export program: the message page, nothing kept.
  UseViewer(TestPath("no viewer"));
  const std::string body = BodyOfReply(Contents(browser, 0));
  EXPECT_NE(body.find("Sorry, this file could not be converted for display."), std::string::npos) << body;
  EXPECT_EQ(commands->Conversions().ExportCount(), 0u);
  EXPECT_FALSE(fs::exists(temp + "/s1"));
}

}  // namespace
}  // namespace ondo::test
