#include "core/settings/adminini.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "core/logs/assertion.h"
#include "core/processstate.h"
#include "platform/eventlog.h"
#include "platform/folders.h"
#include "platform/registry.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

using platform::HKEY_CURRENT_USER;
using platform::HKEY_LOCAL_MACHINE;
using platform::RegRoot;
using platform::TRegistry;

class AdminIniTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProcessIdentity identity = Identity();
    identity.baseName = "Ondo";
    SetIdentity(identity);
  }
  void TearDown() override { SetScannerThreadId({}); }

  static std::string IniPath() { return platform::JoinPath(test::TestRoot(), "state.ini"); }

  static void Put(RegRoot root, const std::string& path, const std::function<void(TRegistry&)>& write) {
    TRegistry reg;
    reg.SetRootKey(root);
    ASSERT_TRUE(reg.OpenKey(path, true));
    write(reg);
  }
  static void PutString(RegRoot root, const std::string& section, const std::string& name, const std::string& v) {
    Put(root, AdminKeyPath(section), [&](TRegistry& reg) { reg.WriteString(name, v); });
  }
  static void Lock(const std::string& section, int value = 1) {
    Put(HKEY_LOCAL_MACHINE, AdminLocksKeyPath(), [&](TRegistry& reg) { reg.WriteInteger(section, value); });
  }
  static std::optional<std::string> UserValue(const std::string& section, const std::string& name) {
    TRegistry reg(platform::KEY_READ);
    if (!reg.OpenKeyReadOnly(AdminKeyPath(section)) || !reg.ValueExists(name)) return std::nullopt;
    return reg.ReadString(name);
  }
};

TEST_F(AdminIniTest, KeyPathsAndIndexedKeyNames) {
  EXPECT_EQ(AdminKeyPath(), "\\Software\\Ondo\\Admin");
  EXPECT_EQ(AdminKeyPath("General"), "\\Software\\Ondo\\Admin\\General");
  EXPECT_EQ(AdminLocksKeyPath(), "\\Software\\Ondo\\AdminLocks");
  EXPECT_EQ(IndexedKeyName(7, "Inbox"), "000007.Inbox");
  EXPECT_EQ(IndexedKeyName(1234567, "x"), "1234567.x");
  EXPECT_EQ(IndexedKeyName(0, ""), "000000.");
}

TEST_F(AdminIniTest, ReadOrderIsUserAdminThenMachineAdminThenIni) {
  TAdminIni ini(IniPath());
  ini.WriteString("General", "Color", "ini");
  ini.WriteString("General", "Size", "ini-size");
  EXPECT_EQ(ini.AdminReadString("General", "Color", "def", true), "ini");
  PutString(HKEY_LOCAL_MACHINE, "General", "Color", "machine");
  EXPECT_EQ(ini.AdminReadString("General", "Color", "def", true), "machine");
  EXPECT_EQ(ini.AdminReadString("General", "Color", "def", false), "ini");
  PutString(HKEY_CURRENT_USER, "General", "Color", "user");
  EXPECT_EQ(ini.AdminReadString("General", "Color", "def", true), "user");
  // An administrator key of the section without the value hides nothing: the ini.
  EXPECT_EQ(ini.AdminReadString("General", "Size", "def", true), "ini-size");
  EXPECT_TRUE(ini.AdminValueExists("General", "Size", true));
  EXPECT_FALSE(ini.AdminValueExists("General", "Absent", true));
  EXPECT_TRUE(ini.AdminValueExists("General", "Size", false));
  EXPECT_TRUE(ini.AdminValueExists("General", "Color", true));
  // Registry names can differ from the ini's.
  PutString(HKEY_LOCAL_MACHINE, "Policy", "Tint", "renamed");
  EXPECT_EQ(ini.AdminReadString("General", "Color", "def", true, "Policy", "Tint"), "renamed");
  // Registry only.
  EXPECT_EQ(ini.AdminReadString("", "Tint", "def", true, "Policy"), "renamed");
  EXPECT_EQ(ini.AdminReadString("", "Missing", "def", true, "Nowhere"), "def");
}

TEST_F(AdminIniTest, TypedValuesAndWrongTypesCountAsMissing) {
  TAdminIni ini(IniPath());
  ini.WriteInteger("N", "count", 3);
  ini.WriteString("N", "when", "1/2/2026 3:04:05 AM");
  Put(HKEY_LOCAL_MACHINE, AdminKeyPath("N"), [](TRegistry& reg) {
    reg.WriteInteger("limit", 42);
    reg.WriteBool("flag", true);
    reg.WriteFloat("ratio", 2.5);
    reg.WriteString("count", "not a number");
    reg.WriteString("stamp", "12/27/2026 4:01:40 PM");
  });
  Put(HKEY_CURRENT_USER, AdminKeyPath("N"), [](TRegistry& reg) {
    reg.WriteString("stamp", "garbled");
    reg.WriteInteger("text", 5);
  });
  EXPECT_EQ(ini.AdminReadInteger("N", "limit", 0, true), 42);
  EXPECT_TRUE(ini.AdminReadBool("N", "flag", false, true));
  EXPECT_EQ(ini.AdminReadFloat("N", "ratio", 0, true), 2.5);
  EXPECT_EQ(ini.AdminReadDateTime("N", "stamp", {}, true), QDateTime(QDate(2026, 12, 27), QTime(16, 1, 40)));
  // An unusable administrator value hides nothing: the ini's value.
  EXPECT_EQ(ini.AdminReadInteger("N", "count", -1, true), 3);
  EXPECT_EQ(ini.AdminReadInteger("N", "count", -1, true), 3);
  EXPECT_EQ(ini.AdminReadString("N", "text", "def", true), "def");
  std::ifstream log(platform::EventLogPath());
  std::stringstream text;
  text << log.rdbuf();
  std::string s = text.str();
  size_t first = s.find("count has the wrong type");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(s.find("count has the wrong type", first + 1), std::string::npos);
}

TEST_F(AdminIniTest, WritesGoToTheIniAndNeverUnderTheUserAdminKey) {
  TAdminIni ini(IniPath());
  ini.AdminWriteString("General", "Color", "blue", true);
  EXPECT_EQ(UserValue("General", "Color"), std::nullopt);
  EXPECT_FALSE(TRegistry(platform::KEY_READ).KeyExists(AdminKeyPath("General")));
  EXPECT_EQ(TAdminIni(IniPath()).ReadString("General", "Color", ""), "blue");
  ini.AdminWriteString("General", "Plain", "x", false);
  EXPECT_EQ(UserValue("General", "Plain"), std::nullopt);
  ini.AdminWriteString("", "RegOnly", "r", true, "GeneralOptions");
  EXPECT_EQ(UserValue("GeneralOptions", "RegOnly"), "r");
  EXPECT_FALSE(ini.SectionExists("GeneralOptions"));
  ini.AdminWriteDateTime("", "When", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), true, "General");
  EXPECT_EQ(UserValue("General", "When"), "1/2/2026 3:04:05 AM");

  // A value written there by an older copy goes with the user's delete.
  PutString(HKEY_CURRENT_USER, "General", "Color", "old");
  ini.AdminDeleteKey("General", "Color", true);
  EXPECT_EQ(UserValue("General", "Color"), std::nullopt);
  EXPECT_FALSE(ini.ValueExists("General", "Color"));
  ini.AdminEraseSection("General", true);
  EXPECT_FALSE(TRegistry(platform::KEY_READ).KeyExists(AdminKeyPath("General")));
  EXPECT_FALSE(ini.SectionExists("General"));
}

// The folder list of the ini survives a close that saves other values of the
// same administrator section.
TEST_F(AdminIniTest, AnotherValueOfTheSectionKeepsTheUsersEntries) {
  {
    TAdminIni ini(IniPath());
    ini.AdminWriteString("Folders", "000000.Name", "/home/me/docs", true);
    ini.AdminWriteInteger("Disk", "m_indexRecycleBin", 1, true, "Folders", "RecycleBin.State");
  }
  TAdminIni again(IniPath());
  EXPECT_EQ(again.AdminReadString("Folders", "000000.Name", "", true), "/home/me/docs");
  PutString(HKEY_CURRENT_USER, "Folders", "Other", "x");
  PutString(HKEY_LOCAL_MACHINE, "Folders", "Other", "y");
  EXPECT_EQ(again.AdminReadString("Folders", "000000.Name", "", true), "/home/me/docs");
  PutString(HKEY_LOCAL_MACHINE, "Folders", "000000.Name", "/srv/policy");
  EXPECT_EQ(again.AdminReadString("Folders", "000000.Name", "", true), "/srv/policy");
}

TEST_F(AdminIniTest, ALockedSectionKeepsThePolicy) {
  TAdminIni ini(IniPath());
  PutString(HKEY_LOCAL_MACHINE, "General", "Color", "policy");
  Lock("General");
  EXPECT_TRUE(TAdminIni::SectionLocked("general"));
  EXPECT_TRUE(ini.AdminSectionReadOnly("General", true));
  EXPECT_FALSE(ini.AdminSectionReadOnly("General", false));

  ini.AdminWriteString("General", "Color", "mine", true);
  EXPECT_EQ(UserValue("General", "Color"), std::nullopt);
  EXPECT_EQ(ini.ReadString("General", "Color", ""), "mine");
  EXPECT_EQ(ini.AdminReadString("General", "Color", "def", true), "policy");

  // A value the user put into his own root by other means does not win either.
  PutString(HKEY_CURRENT_USER, "General", "Color", "sneaky");
  EXPECT_EQ(ini.AdminReadString("General", "Color", "def", true), "policy");
  ini.AdminDeleteKey("General", "Color", true);
  ini.AdminEraseSection("General", true);
  EXPECT_EQ(UserValue("General", "Color"), "sneaky");

  Lock("General", 0);
  EXPECT_FALSE(TAdminIni::SectionLocked("General"));
  EXPECT_FALSE(ini.AdminSectionReadOnly("General", true));
  EXPECT_EQ(ini.AdminReadString("General", "Color", "def", true), "sneaky");
  EXPECT_FALSE(TAdminIni::SectionLocked("Other"));
}

TEST_F(AdminIniTest, FillAdminLocksAddsZeroLocksAndKeepsExistingOnes) {
  PutString(HKEY_CURRENT_USER, "General", "a", "1");
  PutString(HKEY_CURRENT_USER, "Colors", "b", "2");
  Lock("Colors", 1);
  FillAdminLocks();
  TRegistry reg(platform::KEY_READ);
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKeyReadOnly(AdminLocksKeyPath()));
  EXPECT_EQ(reg.ReadInteger("General"), 0);
  EXPECT_EQ(reg.ReadInteger("Colors"), 1);
}

TEST_F(AdminIniTest, TheScannerThreadIsRefusedBeforeAnythingHappens) {
  TAdminIni ini(IniPath());
  std::vector<std::string> problems;
  std::thread scanner([&] {
    SetScannerThreadId(std::this_thread::get_id());
    auto expectRefused = [&](auto&& call) {
      try {
        call();
        problems.push_back("no assertion");
      } catch (const AssertionFailure& e) {
        if (e.Source() != "AdminIni") problems.push_back(e.what());
      }
    };
    expectRefused([&] { ini.AdminReadString("", "k", "", true, "S"); });
    expectRefused([&] { ini.AdminWriteString("", "k", "v", true, "S"); });
    expectRefused([&] { ini.AdminValueExists("", "k", true, "S"); });
    expectRefused([&] { ini.AdminEraseSection("", true, "S"); });
    expectRefused([&] { FillAdminLocks(); });
  });
  scanner.join();
  SetScannerThreadId({});  // a later thread may get the finished one's id
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_EQ(UserValue("S", "k"), std::nullopt);
  // Registry-only calls pass from other threads; ini calls still need the owner.
  std::thread worker([&] {
    ini.AdminWriteString("", "k", "v", true, "S");
    EXPECT_THROW(ini.AdminWriteString("S", "k2", "v", true), AssertionFailure);
  });
  worker.join();
  EXPECT_EQ(UserValue("S", "k"), "v");
  EXPECT_EQ(UserValue("S", "k2"), std::nullopt);
}

}  // namespace
}  // namespace ondo
