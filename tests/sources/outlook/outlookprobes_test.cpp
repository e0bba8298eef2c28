#include "sources/outlook/outlookprobes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/registry.h"
#include "scanning/scannersetup.h"
#include "store/tabs/tabfacts.h"

namespace ondo::test {
namespace {

void MakeUserKey(const std::string& key) {
  platform::TRegistry reg;
  reg.SetRootKey(platform::HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.CreateKey(key));
}

std::string SetupKey(const std::string& version) {
  return "\\Software\\Microsoft\\Office\\" + version + "\\Outlook\\Setup";
}

TEST(OutlookProbesTest, MajorVersionFromTheNewestSetupKey) {
  struct Case {
    std::vector<std::string> versions;  // setup keys made, in this order
    int major;
  };
  // Each case adds its keys to those of the cases before it.
  for (const Case& c : {Case{{}, 0}, Case{{"6.0", "12.0"}, 0}, Case{{"7.0"}, 7}, Case{{"9.0"}, 9},
                        Case{{"11.0"}, 11}}) {
    for (const std::string& version : c.versions) MakeUserKey(SetupKey(version));
    EXPECT_EQ(GetOutlookMajorVersion(), c.major) << c.major;
    EXPECT_EQ(IsOutlookInstalled(), c.major != 0) << c.major;
  }
}

TEST(OutlookProbesTest, MailLibraryOfTheMachineRegistry) {
  EXPECT_EQ(GetOutlookMapiDllPath(), "Unknown");
  EXPECT_EQ(GetMapiDllVersion(), "Unknown");
  platform::TRegistry reg;
  reg.SetRootKey(platform::HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Clients\\Mail\\Microsoft Outlook", true));
  reg.WriteString("DLLPathEx", "/nowhere/msmapi32.dll");
  EXPECT_EQ(GetOutlookMapiDllPath(), "/nowhere/msmapi32.dll");
  // A library without a version (none has one here) finds no Outlook.
  EXPECT_EQ(GetMapiDllVersion(), "Unknown");
  EXPECT_EQ(GetOutlookMajorVersion(), 0);
}

TEST(OutlookProbesTest, InstalledProbesAnswerTheTabSwitchAndTheScannerSetUp) {
  SetSetupClientLink({nullptr, [] { return true; }});
  InstallOutlookProbes();
  // The contacts tab (on without a feature switch) follows the Outlook answer.
  EXPECT_TRUE(IsTabDisabled(6));
  EXPECT_FALSE(SetupClientLink().isOutlookInstalled());
  MakeUserKey(SetupKey("10.0"));
  EXPECT_FALSE(IsTabDisabled(6));
  EXPECT_TRUE(SetupClientLink().isOutlookInstalled());
  EXPECT_TRUE(SetupClientLink().loadLotusNotes());
  SetOutlookInstalledProbe(nullptr);
  SetSetupClientLink({});
}

}  // namespace
}  // namespace ondo::test
