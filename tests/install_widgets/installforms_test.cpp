// The installer's forms in a real window (a private Xvfb server): their
// texts, pictures and buttons, and what each button ends with.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "core/graphicsmodule.h"
#include "core/messages.h"
#include "install/widgets/installnoteform.h"
#include "install/widgets/postinstalldialog.h"
#include "install/widgets/rebootform.h"
#include "install/widgets/upgradeform.h"
#include "tests/support/test_env.h"

namespace {

using namespace ondo;

// Acts on the form once its modal loop runs, after a picture of the screen
// when ONDO_TEST_SHOTS names a folder.
void WhenShown(QWidget& form, const char* shot, std::function<void()> act) {
  QTimer::singleShot(200, [&form, shot, act] {
    ASSERT_TRUE(form.isVisible());
    if (const char* folder = std::getenv("ONDO_TEST_SHOTS"))
      form.screen()->grabWindow(0).save(QString(folder) + "/" + shot + ".png");
    act();
  });
}

class InstallForms : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadGraphicsModule(test::BuildPath("lib/ondo/ondographics.rcc")));
    setenv("ONDO_HEADLESS", "0", 1);
  }
  void TearDown() override {
    UnloadGraphicsModule();
    setenv("ONDO_HEADLESS", "1", 1);
    unsetenv("ONDO_REBOOT_TOOL");
  }
};

TEST_F(InstallForms, TheNoteShowsItsTextAndClosesWithCancel) {
  TInstallNoteForm form;
  WhenShown(form, "install-note", [&] {
    EXPECT_EQ(form.windowTitle(), "Error");
    EXPECT_EQ(form.Text()->text(), "Tellan is installed.");
    EXPECT_EQ(form.Button()->text(), "Cancel Install");
    form.Button()->click();
  });
  EXPECT_EQ(form.ShowNote("Tellan is installed.", "Cancel Install"), mrCancel);
}

TEST_F(InstallForms, RestartNowAsksForTheRestartAndRestartLaterDoesNot) {
  const std::string folder = test::TestRoot() + "/reboot";
  std::filesystem::create_directories(folder);
  const std::string tool = folder + "/reboot.sh";
  std::ofstream(tool) << "#!/bin/sh\necho reboot >>'" << folder << "/reboots'\n";
  ::chmod(tool.c_str(), 0755);
  setenv("ONDO_REBOOT_TOOL", tool.c_str(), 1);
  {
    TRebootForm form;
    WhenShown(form, "reboot-form", [&] {
      EXPECT_EQ(form.windowTitle(), "Ondo Installer");
      EXPECT_EQ(form.Text()->text(), "The computer must be restarted in order to complete installation of Ondo.");
      form.LaterButton()->click();
    });
    EXPECT_EQ(form.exec(), mrCancel);
  }
  EXPECT_FALSE(std::filesystem::exists(folder + "/reboots"));
  TRebootForm form;
  WhenShown(form, "reboot-now", [&] { form.NowButton()->click(); });
  EXPECT_EQ(form.exec(), mrOk);
  EXPECT_EQ(test::ReadAll(folder + "/reboots"), "reboot\n");
}

TEST_F(InstallForms, TheUpgradeNoticeShowsThePicturesAndTheHomePage) {
  {
    TWexUpgradeForm form("http://home.example/");
    WhenShown(form, "upgrade-notice", [&] {
      EXPECT_EQ(form.windowTitle(), "Tellan Desktop Search Upgrade ");
      EXPECT_TRUE(form.PageText()->text().endsWith("are provided once this installation is complete and at "
                                                   "http://home.example/"));
      EXPECT_FALSE(form.StartButton()->icon().isNull());
      EXPECT_FALSE(form.CancelButton()->icon().isNull());
      EXPECT_TRUE(form.StartButton()->text().isEmpty());
      form.StartButton()->click();
    });
    EXPECT_EQ(form.exec(), mrOk);
  }
  TWexUpgradeForm form("http://home.example/");
  WhenShown(form, "upgrade-closed", [&] { form.close(); });
  EXPECT_NE(form.exec(), mrOk);
}

TEST_F(InstallForms, TheWaitDialogCannotBeClosed) {
  TPostInstallDialog dialog;
  dialog.show();
  QApplication::processEvents();
  EXPECT_FALSE(dialog.close());
  EXPECT_TRUE(dialog.isVisible());
  dialog.hide();
}

}  // namespace
