#pragma once
// Shared set-up of the dialog tests in a real window: the options fixture
// with message boxes answered by the test (their texts kept), and helpers to
// wait for a window and to click in it.
#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/messagebox.h"
#include "scanning/conduitsettings.h"
#include "scanning/scanlinks.h"
#include "store/indexbinding.h"
#include "tests/panes/options_fixture.h"

namespace ondo::test {

class DialogTest : public OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    // Settings keys are named by their database, which the library holds.
    ASSERT_TRUE(BindIndexLibraryFrom(BuildPath("lib/ondo")));
    TScanningLinks links;
    LinkConduitSettings(links);  // the conduit's settings save into state.ini
    SetScanningLinks(links);
    setenv("ONDO_HEADLESS", "0", 1);
    platform::SetMessageBoxDisplay([this](const platform::MessageBoxRequest& request) {
      messages.push_back(request.text);
      return platform::MessageBoxReply{answer ? answer : request.defaultAnswer, false};
    });
  }
  void TearDown() override {
    platform::SetMessageBoxDisplay({});
    setenv("ONDO_HEADLESS", "1", 1);
    OptionsTest::TearDown();
  }
  // Stored schedules of the test's own: manual, every 30 minutes.
  static TScanSchedulingLinks Scheduling() {
    TScanSchedulingLinks links;
    links.getScanType = [](int, int) { return 0; };
    links.getIntervalMs = [](int, int) { return 30 * 60000; };
    return links;
  }
  static void ShowAndWait(QWidget& window) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  // With ONDO_DIALOG_SHOTS naming a folder: a picture of the screen there,
  // for a person to look at.
  static void ScreenPicture(const char* name) {
    const char* folder = std::getenv("ONDO_DIALOG_SHOTS");
    if (!folder) return;
    QTest::qWait(200);
    const QString path = QString("%1/%2.png").arg(folder, name);
    QProcess::execute("sh", {"-c", QString("xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > '%1'").arg(path)});
  }

  std::vector<std::string> messages;
  int answer = 0;  // 0: the box's default answer
};

}  // namespace ondo::test
