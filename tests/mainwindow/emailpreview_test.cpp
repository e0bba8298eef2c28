// The e-mail preview of a client whose bodies are not kept in the index: the
// client's body extractor runs in the window's idle passes and the page shows
// the body it fetched; an extractor that does not find the message shows the
// error page instead.
#include <gtest/gtest.h>

#include <QTextBrowser>
#include <QTextDocument>
#include <filesystem>

#include "mainwindow/previewupdate.h"
#include "scanning/emailbodyextractor.h"
#include "store/previewtemplate.h"
#include "tests/mainwindow/window_fixture.h"
#include "tests/store/store_test_util.h"

namespace ondo::test {
namespace {

constexpr const char* kClient = "Fakemail";

class FakeBodyExtractor : public TEmailBodyExtractor {
 public:
  FakeBodyExtractor(int32_t row, bool found, int& steps) : TEmailBodyExtractor(row), found_(found), steps_(steps) {}

 protected:
  void Start() override {
    ++steps_;
    SetState(kLocate);
  }
  void Locate() override {
    ++steps_;
    SetState(found_ ? kFound : kDone);
  }
  std::string GetBodyText() override { return "the fetched lanternfish body"; }
  bool IsBodyHtml() override { return false; }

 private:
  bool found_;
  int& steps_;
};

class EmailPreviewTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    std::filesystem::copy_file(SourcePath("store/data/email_pane.html"),
                               platform::JoinPath(platform::ProgramFolder(), "email_pane.html"),
                               std::filesystem::copy_options::overwrite_existing);
    SetBodyExtractorFactory(kClient, [this](int32_t row) {
      return std::make_unique<FakeBodyExtractor>(row, found_, steps_);
    });
  }
  void TearDown() override {
    SetBodyExtractorFactory(kClient, {});
    WindowTest::TearDown();
  }

  int32_t AddEmail() {
    TDatabase* all = FindDatabase(100);
    TestItem item({{0, std::string(kClient) + " Email"}, {1, "Email"}, {8, kClient}, {77, "Lanterns"},
                   {15, "Ann <ann@example.org>"}});
    EXPECT_EQ(all->AddItem(all->GetWriter(), item, false), kTaken);
    return all->LastAddedItem();
  }

  // The page the e-mail browser shows, as the text browser's base address.
  std::string ShownPage() {
    auto* browser = qobject_cast<QTextBrowser*>(window_->EmailBrowser());
    return browser ? browser->document()->baseUrl().fileName().toStdString() : std::string();
  }

  void IdleUntilExtracted() {
    for (int i = 0; i < 20 && steps_ < 2; ++i) Idle();
    Idle();
  }

  bool found_ = true;
  int steps_ = 0;
};

TEST_F(EmailPreviewTest, TheClientsBodyIsFetchedInIdlePassesAndShown) {
  Open();
  const int32_t row = AddEmail();
  window_->Preview()->PreviewEmailBody(row);
  EXPECT_EQ(steps_, 0);  // nothing fetched before the idle passes
  IdleUntilExtracted();
  EXPECT_EQ(steps_, 2);
  EXPECT_EQ(ShownPage(), "email.html");
  EXPECT_EQ(window_->Preview()->EmailPageClass(), TPageClass::kEmailPage);
  std::string page;
  ASSERT_TRUE(PreviewPagePath(kEmailTab, page));
  EXPECT_NE(ReadTestFile(page).find("Lanterns"), std::string::npos) << ReadTestFile(page);
  EXPECT_NE(ReadTestFile(platform::JoinPath(TestRoot(), "emailbody.html")).find("the fetched lanternfish body"),
            std::string::npos);
  EXPECT_FALSE(window_->Preview()->StepBodyExtractor());  // done and freed
}

TEST_F(EmailPreviewTest, AMessageTheClientCannotFindShowsTheErrorPage) {
  found_ = false;
  Open();
  window_->Preview()->PreviewEmailBody(AddEmail());
  IdleUntilExtracted();
  EXPECT_NE(ShownPage(), "email.html");
  EXPECT_EQ(window_->Preview()->EmailPageClass(), TPageClass::kInertPage);
  EXPECT_FALSE(std::filesystem::exists(platform::JoinPath(TestRoot(), "emailbody.html")));
}

}  // namespace
}  // namespace ondo::test
