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

// The value `name` = `value` (a DWORD) of `key` in `root`.
void WriteDword(platform::RegRoot root, const std::string& key, const std::string& name, int value) {
  platform::TRegistry reg;
  reg.SetRootKey(root);
  ASSERT_TRUE(reg.OpenKey(key, true));
  reg.WriteInteger(name, value);
}

TEST(OutlookProbesTest, MailSupportFromTheMachinesSetupKey) {
  EXPECT_FALSE(ReadOutlookMailSupport());  // no Outlook
  MakeUserKey(SetupKey("11.0"));
  EXPECT_FALSE(ReadOutlookMailSupport());  // no machine key
  platform::TRegistry reg;
  reg.SetRootKey(platform::HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.CreateKey(SetupKey("11.0")));
  EXPECT_TRUE(ReadOutlookMailSupport());  // no value
  for (const auto& [value, supported] : {std::pair{0, false}, std::pair{2, false}, std::pair{1, true}}) {
    WriteDword(platform::HKEY_LOCAL_MACHINE, SetupKey("11.0"), "MailSupport", value);
    EXPECT_EQ(ReadOutlookMailSupport(), supported) << value;
  }
  SetProfilesSupported(false);
  InstallOutlookProbes();
  EXPECT_TRUE(IsOutlookMailSupportOn());
  SetProfilesSupported(false);
  SetOutlookInstalledProbe(nullptr);
  SetSetupClientLink({});
}

TEST(OutlookProbesTest, OptionsOfTheInstalledVersion) {
  const std::string options = "\\Software\\Microsoft\\Office\\11.0\\Outlook\\Options\\";
  EXPECT_FALSE(IsWordMailEditor());
  EXPECT_EQ(GetOutlookSaveLocation(), 16);
  EXPECT_EQ(GetOutlookInstallRoot(), "Unknown");
  EXPECT_EQ(GetOutlookExeVersion(), "Unknown");
  MakeUserKey(SetupKey("11.0"));
  MakeUserKey(options + "Mail");
  EXPECT_TRUE(IsWordMailEditor());  // no value: true above version 9
  WriteDword(platform::HKEY_CURRENT_USER, options + "Mail", "EditorPreference", 0x20000);
  EXPECT_FALSE(IsWordMailEditor());
  WriteDword(platform::HKEY_CURRENT_USER, options + "Mail", "EditorPreference", 0x20001);
  EXPECT_TRUE(IsWordMailEditor());
  WriteDword(platform::HKEY_CURRENT_USER, options + "General", "SAVE_LOC", 3);
  EXPECT_EQ(GetOutlookSaveLocation(), 3);
  EXPECT_FALSE(HasOmiAccounts());
  MakeUserKey("\\Software\\Microsoft\\Office\\Outlook\\OMI Account Manager\\Accounts");
  EXPECT_FALSE(HasOmiAccounts());
  MakeUserKey("\\Software\\Microsoft\\Office\\Outlook\\OMI Account Manager\\Accounts\\00000001");
  EXPECT_TRUE(HasOmiAccounts());
}

TEST(OutlookProbesTest, MailClientLibraryNamesTheActualFile) {
  EXPECT_EQ(GetOutlookMailClientDll(), "Unknown");
  platform::TRegistry reg;
  reg.SetRootKey(platform::HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Clients\\Mail\\Microsoft Outlook", true));
  reg.WriteString("DLLPath", "mapi32.dll");
  EXPECT_EQ(GetOutlookMailClientDll(), "mapi32.dll");
  reg.WriteString("DLLPathEx", "C:\\Office\\MSMAPI32.DLL");
  EXPECT_EQ(GetOutlookMailClientDll(), "mapi32.dll (actual: MSMAPI32.DLL)");
  reg.WriteString("DLLPath", "MSMAPI32.DLL");
  EXPECT_EQ(GetOutlookMailClientDll(), "MSMAPI32.DLL");
}

TEST(OutlookProbesTest, OutlookRunsWhenAProcessNamesIt) {
  for (const auto& [names, running] :
       {std::pair{std::vector<std::string>{"bash", "ondo"}, false},
        std::pair{std::vector<std::string>{"bash", "OUTLOOK.EXE"}, true},
        std::pair{std::vector<std::string>{"wine-outlook.exe-helper"}, true}}) {
    SetProcessNameSource([names] { return names; });
    EXPECT_EQ(IsOutlookRunning(), running);
  }
  SetProcessNameSource(nullptr);
  EXPECT_FALSE(IsOutlookRunning());  // nothing of the kind runs here
}

}  // namespace
}  // namespace ondo::test
