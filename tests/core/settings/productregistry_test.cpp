#include "core/settings/productregistry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <fstream>
#include <sstream>

#include "core/processstate.h"
#include "platform/eventlog.h"
#include "platform/registry.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

using platform::HKEY_CURRENT_USER;
using platform::HKEY_LOCAL_MACHINE;
using platform::TRegistry;

class ProductRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProcessIdentity identity = Identity();
    identity.baseName = "OndoTest";
    SetIdentity(identity);
  }
};

TEST_F(ProductRegistryTest, ValuesLiveUnderSoftwareAndTheBaseName) {
  EXPECT_EQ(ProductKeyPath(), "\\Software\\OndoTest");
  WriteProductRegString("Greeting", "hello", true);
  WriteProductRegInteger("Count", 7, false);
  TRegistry reg(platform::KEY_READ);
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\OndoTest"));
  EXPECT_EQ(reg.ReadString("Greeting"), "hello");
  EXPECT_EQ(ReadProductRegString("Greeting", "def", true), "hello");
  EXPECT_EQ(ReadProductRegString("Greeting", "def", false), "def");
  EXPECT_EQ(ReadProductRegInteger("Count", -1, false), 7);
  EXPECT_EQ(ReadProductRegInteger("Count", -1, true), -1);
  // A value of another type reads as the default.
  EXPECT_EQ(ReadProductRegInteger("Greeting", -1, true), -1);
  EXPECT_EQ(ReadProductRegString("Count", "def", false), "def");
  DeleteProductRegValue("Greeting", true);
  EXPECT_EQ(ReadProductRegString("Greeting", "def", true), "def");
  EXPECT_FALSE(IsAdminInstall());
  WriteProductRegString("AdminInstall", "Yes", false);
  EXPECT_TRUE(IsAdminInstall());
}

TEST_F(ProductRegistryTest, ASecondProcessSeesTheValue) {
  WriteProductRegString("Shared", "from the first", true);
  QProcess reader;
  reader.start(QString::fromStdString(test::HelperPath("product_reg")), {"OndoTest", "read", "Shared"});
  ASSERT_TRUE(reader.waitForFinished(10000));
  EXPECT_EQ(reader.readAllStandardOutput().toStdString(), "from the first");

  QProcess writer;
  writer.start(QString::fromStdString(test::HelperPath("product_reg")), {"OndoTest", "write", "Back", "second"});
  ASSERT_TRUE(writer.waitForFinished(10000));
  EXPECT_EQ(writer.exitCode(), 0);
  EXPECT_EQ(ReadProductRegString("Back", "def", true), "second");
}

TEST_F(ProductRegistryTest, MultiStringListsKeepRenamesWhole) {
  const std::string key = "\\SYSTEM\\CurrentControlSet\\Control\\Session Manager";
  std::vector<std::string> list{"junk"};
  EXPECT_FALSE(ReadRegMultiString(HKEY_LOCAL_MACHINE, key, "PendingFileRenameOperations", list));
  EXPECT_FALSE(WriteRegMultiString(HKEY_LOCAL_MACHINE, key, "PendingFileRenameOperations", {"/a"}));
  {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(key, true));
    reg.WriteMultiString("PendingFileRenameOperations", {"/del/one", "", "/from", "/to", "/del/two", ""});
    reg.WriteString("NotMulti", "x");
  }
  ASSERT_TRUE(ReadRegMultiString(HKEY_LOCAL_MACHINE, key, "PendingFileRenameOperations", list));
  EXPECT_EQ(list, (std::vector<std::string>{"/del/one", std::string("/from\0/to", 9), "/del/two"}));
  list.push_back("/del/three");
  ASSERT_TRUE(WriteRegMultiString(HKEY_LOCAL_MACHINE, key, "PendingFileRenameOperations", list));
  TRegistry reg(platform::KEY_READ);
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKeyReadOnly(key));
  EXPECT_EQ(reg.ReadMultiString("PendingFileRenameOperations"),
            (std::vector<std::string>{"/del/one", "", "/from", "/to", "/del/two", "", "/del/three", ""}));
  list = {"junk"};
  EXPECT_FALSE(ReadRegMultiString(HKEY_LOCAL_MACHINE, key, "NotMulti", list));
  EXPECT_TRUE(list.empty());
}

TEST_F(ProductRegistryTest, UninstallEntryGivesTheProgramFolder) {
  EXPECT_EQ(InstallFolderFromUninstallEntry(), "");
  const std::string key = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\OndoTest";
  const std::pair<const char*, const char*> cases[] = {
      {"\"/opt/Ondo Test/lib/ondo/ondo\" -uninstall", "/opt/Ondo Test/lib/ondo/"},
      {"/usr/lib/ondo/ondo -uninstall -quiet", "/usr/lib/ondo/"},
      {"/usr/lib/ondo/ondo", "/usr/lib/ondo/"},
  };
  for (const auto& [command, folder] : cases) {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(key, true));
    reg.WriteString("UninstallString", command);
    EXPECT_EQ(InstallFolderFromUninstallEntry(), folder) << command;
  }
  EXPECT_EQ(IEMajorVersion(), 0);
}

TEST_F(ProductRegistryTest, RefusedMachineWritesAreKeptForTheRun) {
  // Make the machine root unwritable: a folder where its file should be.
  const std::string hive = platform::RegistryHivePath(HKEY_LOCAL_MACHINE);
  ASSERT_FALSE(hive.empty());
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(hive)));
  EXPECT_THROW(WriteProductRegString("LogId", "x", false), platform::ERegistryException);
  EXPECT_FALSE(WriteMachineProductRegString("LogId", "abc123"));
  EXPECT_FALSE(WriteMachineProductRegInteger("Seed", 5));
  EXPECT_EQ(ReadProductRegString("LogId", "def", false), "abc123");
  EXPECT_EQ(ReadProductRegInteger("Seed", 0, false), 5);
  EXPECT_EQ(ReadProductRegString("LogId", "def", true), "def");
  std::ifstream log(platform::EventLogPath());
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_NE(text.str().find("LogId=abc123"), std::string::npos);
}

}  // namespace
}  // namespace ondo
