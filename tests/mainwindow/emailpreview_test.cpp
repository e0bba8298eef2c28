// The e-mail preview of a client whose bodies are not kept in the index: the
// client's body extractor runs in the window's idle passes and the page shows
// the body it fetched; an extractor that does not find the message shows the
// error page instead. An attachment of such a client is fetched the same way
// and shown in the file viewer.
#include <gtest/gtest.h>

#include <QTextBrowser>
#include <QTextDocument>
#include <filesystem>

#include "mainwindow/preview/previewupdate.h"
#include "panes/preview/fileviewer.h"
#include "scanning/mail/attachments.h"
#include "scanning/mail/emailbodyextractor.h"
#include "store/tabs/previewtemplate.h"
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

class FakeAttachmentExtractor : public TAttachmentExtractor {
 public:
  FakeAttachmentExtractor(int32_t row, std::string file) : TAttachmentExtractor(row, false), file_(std::move(file)) {}

 protected:
  void Open() override { SetState(1); }
  void Extract() override { SetState(2); }
  void Close() override {
    if (!file_.empty()) WriteTestFile(file_, "the fetched attachment\n");
    SetResult(file_);
    SetState(3);
  }

 private:
  std::string file_;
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

TEST_F(EmailPreviewTest, AClientsAttachmentIsFetchedInIdlePassesAndShown) {
  // Beside the test folder: the viewer shows no file of the data folder.
  const std::string file = TestRoot() + "-fetched.txt";
  std::string produced = file;
  RegisterAttachmentExtractorFactory("OE", [&produced](int32_t row, bool) {
    return std::make_unique<FakeAttachmentExtractor>(row, produced);
  });
  Open();
  TDatabase* all = FindDatabase(100);
  TestItem item({{1, "Text Document Attached"}, {2, "notes.txt"}, {8, "OE"}, {5, "20"}});
  ASSERT_EQ(all->AddItem(all->GetWriter(), item, false), kTaken);
  const int32_t row = all->LastAddedItem();
  TFileViewer* viewer = window_->FileViewer();
  ASSERT_NE(viewer, nullptr);
  window_->Preview()->PreviewAttachmentItem(row, false);
  EXPECT_NE(viewer->CurrentFile(), file);  // nothing fetched before the idle passes
  for (int i = 0; i < 10 && viewer->CurrentFile() != file; ++i) Idle();
  EXPECT_EQ(viewer->CurrentFile(), file);
  EXPECT_FALSE(window_->Preview()->StepExtractors());
  // Nothing fetched: the error page.
  produced.clear();
  window_->Preview()->PreviewAttachmentItem(row, false);
  for (int i = 0; i < 10; ++i) Idle();
  EXPECT_NE(viewer->CurrentFile(), file);
  EXPECT_NE(viewer->CurrentFile().find("error"), std::string::npos) << viewer->CurrentFile();
  RegisterAttachmentExtractorFactory("OE", {});
  std::filesystem::remove(file);
}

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
  EXPECT_FALSE(window_->Preview()->StepExtractors());  // done and freed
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
