// The close's rules: tray or close, its first lines, and the build markers
// of the tabs' indexes.
#include "mainwindow/window/closing.h"

#include <gtest/gtest.h>

#include "core/settings/buildidentity.h"
#include "core/settings/productregistry.h"
#include "core/startmodes.h"
#include "store/tabs/tabtable.h"

namespace ondo {
namespace {

TEST(ClosingTest, TrayOnlyWhenNothingAsksForTheRealClose) {
  struct Case {
    TCloseFacts facts;
    bool toTray;
  };
  // The fields are minimise on close, session end, restart and tray icon, in the order of the
  // lines expected below. Only the first and last set with both middle ones clear leads to the
  // tray.
  const Case cases[] = {
      {{true, false, false, true}, true},
      {{true, false, false, false}, false},  // tray icon off
      {{true, true, false, true}, false},   // the session ends
      {{true, false, true, true}, false},   // a restart
      {{false, false, false, true}, false},  // "WM_CLOSE_VANTREL" cleared minimise on close
  };
  for (const Case& c : cases) EXPECT_EQ(MinimizesToTray(c.facts), c.toTray);
  EXPECT_EQ(CloseFactLines({true, false, true, false}),
            (std::vector<std::string>{"MinOnClose: True", "WinShutDown: False", "Restart: True", "IconInTray: False"}));
}

TEST(ClosingTest, IconInSystemTrayIsAPerUserYes) {
  // A missing value counts as no.
  EXPECT_FALSE(IconInSystemTray());
  WriteProductRegString("IconInSystemTray", "Yes", true);
  EXPECT_TRUE(IconInSystemTray());
  // The comparison is exact, so a lower-case "yes" is a no.
  WriteProductRegString("IconInSystemTray", "yes", true);
  EXPECT_FALSE(IconInSystemTray());
}

TEST(ClosingTest, BuildMarkers) {
  EXPECT_EQ(ScannedMarkerToRead(3, "Attachment"), "ScannedEmailAtVer");  // follows the e-mail marker
  // The attachments index reads the e-mail marker but writes one of its own, so the names for
  // reading and writing differ for this tab.
  EXPECT_EQ(ScannedMarkerToWrite(3, "Attachment"), "ScannedAttachmentAtVer");
  EXPECT_EQ(ScannedMarkerToRead(6, "People"), "ScannedContactsAtVer");
  EXPECT_EQ(ScannedMarkerToRead(10, "OTasks"), "ScannedOTasksAtVer");
  // The name "Mine" plays no part: a tab without a marker name of its own uses its number, here
  // 1004 and below 4.
  EXPECT_EQ(ScannedMarkerToRead(1004, "Mine"), "Scanned1004AtVer");
  EXPECT_EQ(ScannedMarkerToWrite(0, ""), "ScannedFilesAtVer");
  EXPECT_EQ(ScannedMarkerToWrite(4, "Other"), "Scanned4AtVer");
  // "1846" is due for the e-mail and the attachments index, "1847" for neither.
  for (int tab : {2, 3}) {
    EXPECT_TRUE(MarkerBelowBuild("1846", tab));
    EXPECT_FALSE(MarkerBelowBuild("1847", tab));
  }
  EXPECT_TRUE(MarkerBelowBuild("0", 7));  // a missing marker reads "0"
  // The limit differs by tab: "1503" is old enough to be due for tabs 2 and 3 but not for tab 8.
  EXPECT_FALSE(MarkerBelowBuild("1503", 8));
  MarkScannedAtVersion(0);
  EXPECT_EQ(ReadProductRegString("ScannedFilesAtVer", "", true), VersionText());
}

TEST(ClosingTest, ANewerInstalledBuildRescansEveryTab) {
  // Both rows go into the shared tab table, which the rescan check looks tabs up in.
  const TabInfoPtr files = AppendTabInfo(0);
  files->TabId = 0;
  files->Name = "Files";
  const TabInfoPtr web = AppendTabInfo(0);
  web->TabId = 1;
  // Marked at the current build first, so that the flag set below is the only reason left for a
  // rescan.
  MarkScannedAtVersion(0);
  EXPECT_FALSE(RescanNeededForVersion(0)) << "marked at this build";
  StartValues().newerVersionInstalled = true;
  EXPECT_TRUE(RescanNeededForVersion(0));
  EXPECT_FALSE(RescanNeededForVersion(1)) << "the web tab has no index";
  EXPECT_FALSE(RescanNeededForVersion(77)) << "no such tab";
  // The start values and the tab table outlast this test, so the flag and both rows are put back.
  StartValues().newerVersionInstalled = false;
  RemoveTabInfo(0, *files);
  RemoveTabInfo(0, *web);
}

}  // namespace
}  // namespace ondo
