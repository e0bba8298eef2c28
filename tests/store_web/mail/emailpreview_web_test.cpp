// The written e-mail preview in a real browser engine: a probe loads the page
// (and the body file alone) in a Qt WebEngine page under xvfb-run while a
// loopback HTTP server watches for the requests a hostile message would make.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QUrl>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/settings/adminini.h"
#include "store/alldatabase.h"
#include "store/datafolder.h"
#include "store/mail/emailbody.h"
#include "store/mail/emailpreview.h"
#include "store/tabs/previewtemplate.h"
#include "tests/core/loopback_http.h"
#include "tests/store/index_test_util.h"

namespace ondo::test {
namespace {

// What a script on the page or in the body does once it runs.
std::string Ran(const std::string& base) {
  // Leaves three traces: an attribute, a title and a request. The text holds single quotes and no
  // double quote, so it fits into the double-quoted attributes of the body unchanged.
  return "document.documentElement.setAttribute('data-ran','1');document.title='ran';"
         "new Image().src='" + base + "/ran'";
}

// A META refresh is a navigation, which no content policy stops: only the
// cleaner (which drops META) keeps it from reaching the network.
std::string HostileBody(const std::string& base, bool withRefresh) {
  // The addresses have paths of their own, so a stray request names the element it came from.
  // Those beginning with "/pic" (the body background, the img and the div background) are the ones
  // a message with images allowed may fetch; "/svg-image" is not among them and must stay silent
  // in every case.
  const std::string ran = Ran(base);
  return "<html><head><base href=\"" + base + "/base/\">" +
         (withRefresh ? "<meta http-equiv=\"refresh\" content=\"0;url=" + base + "/refresh\">" : "") +
         "<link rel=\"stylesheet\" href=\"" + base + "/style.css\">"
         "<style>@import url(" + base + "/import.css); body { background: url(" + base + "/pic-bg.png) }</style>"
         "<script>" + ran + ";fetch('" + base + "/fetch')</script></head>"
         "<body onload=\"" + ran + "\">"
         "<p title='it\"s'>Hello \"body\" text</p>"
         "<img src=\"" + base + "/pic.png\" onerror=\"" + ran + "\" onload=\"" + ran + "\">"
         "<svg onload=\"" + ran + "\"><script>" + ran + "</script><image href=\"" + base + "/svg-image\"/></svg>"
         "<iframe src=\"" + base + "/frame\"></iframe>"
         "<object data=\"" + base + "/object\"></object><embed src=\"" + base + "/embed\">"
         "<a id=\"j\" href=\"javascript:" + ran + "\">j</a><a href=\"&#106;ava&#x73;cript:" + ran + "\">e</a>"
         "<form action=\"" + base + "/form\"><input autofocus onfocus=\"" + ran + "\"></form>"
         "<div onmouseover=\"" + ran + "\" style=\"background-image:url(" + base + "/pic-div.png)\">d</div>"
         "\"<script>" + ran + "</script>"
         "<img src=\"data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7\" onload=\"" +
         ran + "\">"
         "</body></html>";
}

const char kGif[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00\x00\x00\x00"
                    ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x01D\x00;";

// Needs the template in the program folder and the state ini in the data folder before a page is
// written. The browser runs as a separate process and shares nothing with the test but the files
// and the loopback server.
class EmailPreviewWebTest : public IndexLibraryTest {
 protected:
  void SetUp() override {
    IndexLibraryTest::SetUp();
    all_ = std::make_unique<TAllDatabase>(100, "All", "all", Folder());
    // The template comes from the source tree, and an earlier copy is overwritten so that a stale
    // one is never tested.
    std::filesystem::copy_file(SourcePath("store/data/email_pane.html"),
                               platform::JoinPath(platform::ProgramFolder(), "email_pane.html"),
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::create_directories(StoreDataFolder());
    ini_ = std::make_unique<TAdminIni>(platform::JoinPath(StoreDataFolder(), "state.ini"));
    SetStateIni(ini_.get());
  }
  // The settings pointer is withdrawn before ini_ is destroyed with the fixture.
  void TearDown() override { SetStateIni(nullptr); }

  // The writer is a temporary and is given up at the end of the AddItem statement. The returned
  // number is the row that WriteEmailPreviewPage takes.
  int32_t AddRow(std::map<int32_t, std::string> fields) {
    TestItem item(std::move(fields));
    EXPECT_EQ(all_->AddItem(all_->GetWriter(), item, false), kTaken);
    return all_->LastAddedItem();
  }

  // The probe's report for a file, run under xvfb-run.
  static std::string Probe(const std::string& path) {
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An inherited platform choice would reach the probe and could keep it off the virtual display
    // that xvfb-run provides.
    env.remove("QT_QPA_PLATFORM");
    if (geteuid() == 0) env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");  // the engine refuses root otherwise
    probe.setProcessEnvironment(env);
    const QString url = QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded);
    probe.start(QString::fromStdString(XvfbRunScript()),
                {QString::fromStdString(BuildPath("tests/store_web/email_web_probe")), url});
    // Waits up to 100 seconds, and must come before the output and exit code are read. A timeout
    // fails the test but still goes on to report what was printed.
    EXPECT_TRUE(probe.waitForFinished(100000));
    const std::string out = probe.readAllStandardOutput().toStdString();
    EXPECT_EQ(probe.exitCode(), 0) << out << probe.readAllStandardError().toStdString();
    return out;
  }

  std::unique_ptr<TAllDatabase> all_;
  std::unique_ptr<TAdminIni> ini_;
};

TEST_F(EmailPreviewWebTest, HostileMessageRunsNoScriptAndLoadsNothingRemote) {
  if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  // Pictures get an image and other paths a default answer; either way the request is recorded,
  // and the record is what the test judges.
  LoopbackHttpServer server([](const HttpSeen& seen) {
    HttpAnswer answer;
    if (seen.path.starts_with("/pic")) {
      answer.headers = {{"Content-Type", "image/gif"}};
      // The length is passed because the bytes contain zeros, which would end a C string early;
      // the 1 taken off is the literal's terminator.
      answer.body.assign(kGif, sizeof kGif - 1);
    }
    return answer;
  });
  const std::string base = "http://127.0.0.1:" + std::to_string(server.Port());
  const std::string headerImage = "<img src=\"" + base + "/header\" onerror=\"" + Ran(base) + "\">";
  // Each header attacks a different way of embedding text. Fields 76 and 77 are shown joined as
  // the subject, 15 is the sender with both kinds of line break, 16 is shown under "to" and 17
  // under "cc", where a quote and a backslash try to end a script string.
  const int32_t row = AddRow({{76, "Re: "},
                              {77, "say \"hi\" </script><script>" + Ran(base) + "</script>"},
                              {15, "line1\r\nline2\nline3"},
                              {16, headerImage},
                              {17, "'\\\"; " + Ran(base) + "; //"}});
  std::string pagePath;
  ASSERT_TRUE(PreviewPagePath(2, pagePath));
  const std::string bodyPath = platform::JoinPath(StoreDataFolder(), "emailbody.html");

  struct Case {
    const char* name;
    bool cleaned;  // the body through the cleaner, as the preview passes it; else raw (no refresh)
    bool images;   // General "AllowEmailImages"
  };
  // The raw case bypasses the cleaner, so there the written page and body file alone have to stop
  // the scripts and requests. The last case shows that allowing images lets in pictures and
  // nothing more.
  for (const Case& c : {Case{"cleaned", true, false}, Case{"raw", false, false}, Case{"images on", true, true}}) {
    SCOPED_TRACE(c.name);
    ini_->AdminWriteBool("General", "AllowEmailImages", c.images, false);
    // The server keeps its record across the cases, so each one starts looking at the first
    // request made after this point.
    const int before = static_cast<int>(server.Requests().size());
    ASSERT_TRUE(WriteEmailPreviewPage(row, false, c.cleaned ? EmailBodyToHtml(HostileBody(base, true), true)
                                                             : HostileBody(base, false)));

    const std::string page = Probe(pagePath);
    EXPECT_NE(page.find("loaded=1\n"), std::string::npos) << page;
    // The title would read "ran" if any copy of the script had run.
    EXPECT_NE(page.find("title=\n"), std::string::npos) << page;
    EXPECT_NE(page.find("marked=0\n"), std::string::npos) << page;
    // Header values are text (no elements but the line breaks).
    EXPECT_NE(page.find("subject=\"Re: say \\\"hi\\\" </script><script>"), std::string::npos) << page;
    EXPECT_NE(page.find("</script>\"|\n"), std::string::npos) << page;
    // After the bar come the elements found inside the value. The CR LF pair counts as one break
    // and the lone LF as another, so three lines give two BRs, and the text reads as joined.
    EXPECT_NE(page.find("from=\"line1line2line3\"|BR,BR\n"), std::string::npos) << page;
    EXPECT_NE(page.find("to=\"<img src="), std::string::npos) << page;
    // The value starts with an apostrophe, a backslash and a quote. The report escapes the last
    // two, giving two backslashes and then a backslash and quote; the literal here doubles that
    // once more for C++.
    EXPECT_NE(page.find("cc=\"'\\\\\\\"; document."), std::string::npos) << page;

    // The body file is also opened by itself, so its protection cannot depend on the pane page
    // around it.
    const std::string body = Probe(bodyPath);
    EXPECT_NE(body.find("loaded=1\n"), std::string::npos) << body;
    EXPECT_NE(body.find("Hello \\\"body\\\" text"), std::string::npos) << body;
    EXPECT_NE(body.find("title=\n"), std::string::npos) << body;
    EXPECT_NE(body.find("marked=0\n"), std::string::npos) << body;

    const std::vector<HttpSeen> seen = server.Requests();
    int pictures = 0;
    for (std::size_t i = static_cast<std::size_t>(before); i < seen.size(); ++i) {
      // With images off, one request of whatever kind fails the case; with images on, the path
      // must begin with "/pic".
      EXPECT_TRUE(c.images && seen[i].path.starts_with("/pic")) << seen[i].path;
      if (seen[i].path == "/pic.png") ++pictures;
    }
    if (c.images) {
      // Also vouches for the other cases: it proves that the browser can reach the server and that
      // requests are seen, so their silence means something.
      EXPECT_GT(pictures, 0);
    }
  }
}

}  // namespace
}  // namespace ondo::test
