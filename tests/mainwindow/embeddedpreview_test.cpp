// The preview of the results window inside the mail client: it has its own
// file viewer (and no e-mail browser), a file row listed on its e-mail tab
// is shown from the All database whatever the desktop window shows, and
// an e-mail row writes no page there.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <fstream>

#include "mainwindow/window/mainform.h"
#include "mainwindow/preview/previewupdate.h"
#include "mainwindow/window/viewrefresh.h"
#include "panes/preview/fileviewer.h"
#include "store/database.h"
#include "tests/mainwindow/window_fixture.h"

namespace ondo {
namespace {

using test::kEmailTab;

class EmbeddedPreviewTest : public test::WindowTest {
 protected:
  void TearDown() override {
    ClearTabTable(1);
    WindowTest::TearDown();
  }
};

TEST_F(EmbeddedPreviewTest, TheEmbeddedWindowPreviewsItsRowsWithItsOwnTabAndViewer) {
  Open();
  // Files of the data folder are not shown: the data in a folder of its own.
  ProcessIdentity identity = Identity();
  identity.dataFolder = test::TestRoot() + "/data";
  std::filesystem::create_directories(identity.dataFolder);
  SetIdentity(identity);
  const std::string folder = test::TestRoot() + "/docs/";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "plan.txt") << "the glimmerwort plan";
  int32_t file = -1, email = -1;
  {
    TDatabase* all = FindDatabase(100);
    Writer writer = all->GetWriter();
    ASSERT_TRUE(writer);
    test::TestItem row({{1, "Text Document"}, {2, "plan.txt"}, {3, folder}, {11, "00"}});
    ASSERT_EQ(all->AddItem(writer, row, false), kTaken);
    file = all->LastAddedItem();
    test::TestItem mail({{0, "Eudora Email"}, {1, "Email"}, {2, "glimmerwort"}, {6, "the glimmerwort memo"}});
    ASSERT_EQ(all->AddItem(writer, mail, false), kTaken);
    email = all->LastAddedItem();
  }
  window_->show();
  Select(kEmailTab);  // the desktop window shows its e-mail
  TOutlookMainForm embedded{TStartupFacts{}};
  TPreviewUpdate* preview = embedded.Preview();
  ASSERT_NE(preview, nullptr);
  ASSERT_NE(embedded.FileViewer(), nullptr);
  EXPECT_EQ(embedded.EmailBrowser(), nullptr) << "the mail client's pane shows the mail";
  ASSERT_NE(embedded.FileViewer(), window_->FileViewer());
  EXPECT_TRUE(embedded.ViewPanePanel()->isAncestorOf(embedded.FileViewer()->Panel()));
  embedded.resize(700, 450);
  embedded.show();
  QApplication::processEvents();

  // A file row listed on the embedded window's e-mail tab (it has no files
  // tab), in its own viewer.
  ASSERT_EQ(CurrentTabInfo(1)->TabId, kEmailTab);
  preview->ShowFileItem(file);
  EXPECT_EQ(embedded.FileViewer()->CurrentFile(), folder + "plan.txt");
  EXPECT_TRUE(embedded.FileViewerShown());
  EXPECT_TRUE(window_->FileViewer()->CurrentFile().empty()) << "the desktop window's preview is not touched";

  // An e-mail row: no page anywhere, the preview marked deferred; nothing
  // reaches a browser the window lacks.
  preview->ShowPimDocument(email, false);
  EXPECT_TRUE(preview->State().pimDeferred);
  preview->ShowPreviewError("gone", true);
  preview->ClearEmailBrowser();
  RepaintViews(embedded);
  // The highlighting switched in the options rebuilds every window's
  // preview: the embedded e-mail tab has no row, so its viewer is cleared.
  preview->ShowFileItem(file);
  UpdateEveryPreview();
  EXPECT_TRUE(embedded.FileViewer()->CurrentFile().empty()) << "the embedded window's preview was not rebuilt";
}

}  // namespace
}  // namespace ondo
