// The query pop-up over a fake browser.
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <QTextBrowser>
#include <filesystem>
#include <fstream>

#include "panes/preview/zelform.h"
#include "platform/folders.h"
#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

// Records what the form asks for and loads nothing. The callbacks inherited from the base are
// fired by the tests themselves, which puts the order of page events in their hands. The widget is
// a member, so it lives exactly as long as the fake.
class TFakeZelBrowser : public TZelBrowser {
 public:
  QWidget* Widget() override { return &widget; }
  void Navigate(const std::string& url) override { navigated.push_back(url); }
  bool WriteAndSubmit(const std::string& html, const std::string& base, const std::string& form) override {
    written = html;
    baseUrl = base;
    formName = form;
    return true;
  }
  void Stop() override { ++stops; }
  QWidget widget;
  std::vector<std::string> navigated;
  std::string written, baseUrl, formName;
  int stops = 0;
};

// Fixture with a program folder holding only the template and the unavailable page. The fake
// merely notes addresses, so the offline and help pages need not exist as files.
class ZelFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = platform::JoinPath(TestRoot(), "program");
    std::filesystem::create_directories(folder_);
    std::ofstream(platform::JoinPath(folder_, "zeltemplate.html")) << "<form name=submitform>"
                                                                      "p=<!--PHERE--> c=<!--CONTEXTHERE--></form>";
    std::ofstream(platform::JoinPath(folder_, "zelunavailable.html")) << "<p>Not available</p>";
    auto fake = std::make_unique<TFakeZelBrowser>();
    // Taken before the pointer is moved into the form. The form owns the fake from then on, so
    // browser_ is valid only while form_ lives.
    browser_ = fake.get();
    form_ = std::make_unique<TZelForm>(std::move(fake), folder_);
    form_->openInDefaultBrowser = [this](const std::string& url) { opened_.push_back(url); };
  }
  std::string Page(const char* name) const {
    return "file://" + platform::JoinPath(folder_, name);
  }
  std::string folder_;
  TFakeZelBrowser* browser_ = nullptr;
  std::unique_ptr<TZelForm> form_;
  std::vector<std::string> opened_;
};

TEST_F(ZelFormTest, AQueryIsSubmittedAndItsAnswerShown) {
  // Building the form already sends the browser to a blank page, before any query.
  EXPECT_EQ(browser_->navigated, (std::vector<std::string>{"about:blank"}));
  EXPECT_EQ(form_->TimeoutTimer().interval(), 15000);
  form_->ShowQuery("one two three four", {}, {}, "main");
  // The text fills the first placeholder and the second is left empty. The template's own address
  // goes along as the base, which is how its completion is told from the answer's below.
  EXPECT_EQ(browser_->written, "<form name=submitform>p=one two three four c=</form>");
  EXPECT_EQ(browser_->formName, "submitform");
  EXPECT_EQ(browser_->baseUrl, Page("zeltemplate.html"));
  EXPECT_TRUE(form_->QuerySent());
  EXPECT_TRUE(form_->TimeoutTimer().isActive());
  EXPECT_FALSE(form_->isVisible());

  // The template reports its completion as well, and the pop-up must stay hidden then; the first
  // other address brings it up. The timer runs on until that document is complete.
  browser_->onNavigateComplete(Page("zeltemplate.html"));
  EXPECT_FALSE(form_->isVisible()) << "the template is no answer";
  browser_->onNavigateComplete("http://portal.example/answer");
  EXPECT_TRUE(form_->isVisible());
  browser_->onDocumentComplete("http://portal.example/answer", 300, 200);
  EXPECT_FALSE(form_->TimeoutTimer().isActive());
  // The window is two pixels larger each way than the size the page reports: 300 by 200 becomes
  // 302 by 202.
  EXPECT_EQ(form_->size(), QSize(302, 202));

  // Links from the answer: web addresses go to the default browser, others nowhere.
  EXPECT_FALSE(browser_->onLinkNavigate("http://elsewhere.example/"));
  EXPECT_FALSE(browser_->onLinkNavigate("file:///etc/passwd"));
  EXPECT_TRUE(browser_->onLinkNavigate(Page("zelunavailable.html")));
  EXPECT_EQ(opened_, (std::vector<std::string>{"http://elsewhere.example/"}));

  // The page's external calls.
  EXPECT_TRUE(browser_->onExternalCall("TRNS", {"50"}));
  // 50 percent of 255 is 127.5, cut to 127. The name of a call is matched without regard to case,
  // and an argument that is no number or is absent makes the call return false.
  EXPECT_DOUBLE_EQ(form_->windowOpacity(), 127 / 255.0);
  EXPECT_FALSE(browser_->onExternalCall("trns", {"half"}));
  EXPECT_TRUE(browser_->onExternalCall("trns", {"100"}));
  EXPECT_DOUBLE_EQ(form_->windowOpacity(), 1.0);
  EXPECT_FALSE(browser_->onExternalCall("bnav", {}));
  EXPECT_TRUE(browser_->onExternalCall("End", {}));
  EXPECT_FALSE(form_->isVisible());
  // "End" hides the pop-up, shrinks it and loads the blank page, so the old answer does not show
  // through at the next query.
  EXPECT_EQ(form_->size(), QSize(50, 50));
  EXPECT_EQ(browser_->navigated.back(), "about:blank");
}

TEST_F(ZelFormTest, OfflineHelpAndTimeOutPages) {
  SetPortalOfflineCheck([] { return true; });
  form_->ShowQuery("text", {}, {}, {});
  // The check is emptied at once, so the queries further down are not taken as offline.
  SetPortalOfflineCheck({});
  EXPECT_EQ(browser_->navigated.back(), Page("zeloffline.html"));
  EXPECT_TRUE(form_->isVisible());
  EXPECT_TRUE(browser_->written.empty());
  form_->ShowQuery("", {}, {}, {});
  // An empty text leads to the help page and sends nothing, which is why a link may then be
  // followed inside the pop-up.
  EXPECT_EQ(browser_->navigated.back(), Page("zelhelp.html"));
  EXPECT_FALSE(form_->QuerySent());
  EXPECT_TRUE(browser_->onLinkNavigate("http://x.example/")) << "no query sent: the pop-up follows it";

  form_->ShowQuery("some words", {}, {}, {});
  // ShowQuery has started the timer with its long interval; shortening it to 1 ms and starting it
  // again brings the time-out on at once.
  form_->TimeoutTimer().setInterval(1);
  form_->TimeoutTimer().start();
  ASSERT_TRUE(QTest::qWaitFor([this] { return browser_->navigated.back() == Page("zelunavailable.html"); }));
  // The pending load is stopped once before the unavailable page takes its place.
  EXPECT_EQ(browser_->stops, 1);
}

TEST_F(ZelFormTest, WithoutABrowserEngineTheTextBrowserSaysSo) {
  // With no browser given, the query cannot be submitted. The text browser then shows the
  // unavailable page read from folder_.
  TZelForm plain(nullptr, folder_);  // offscreen: no WebEngine view is made
  ASSERT_EQ(plain.Browser(), nullptr);
  ASSERT_NE(plain.TextBrowser(), nullptr);
  plain.ShowQuery("some words", {}, {}, {});
  EXPECT_EQ(plain.TextPage(), "zelunavailable.html");
  EXPECT_NE(plain.TextBrowser()->toPlainText().indexOf("Not available"), -1);
}

}  // namespace
}  // namespace ondo::test
