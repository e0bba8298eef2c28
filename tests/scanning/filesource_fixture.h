#pragma once
// Shared set-up of the file-source tests: the scanning fixture with a
// settings store in the test's root, a mount table of its own and default
// file-source services.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/settings/adminini.h"
#include "platform/folders.h"
#include "scanning/files/filesourceservices.h"
#include "scanning/files/mounts.h"
#include "store/datafolder.h"
#include "tests/scanning/scanning_fixture.h"

namespace ondo::test {

// A local root, a home partition, a network share, a fuse mount and pseudo
// file systems.
inline constexpr const char* kMountTableFixture =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "23 22 0:5 / /proc rw,nosuid shared:12 - proc proc rw\n"
    "24 22 0:6 / /sys rw shared:2 - sysfs sysfs rw\n"
    "25 22 8:2 / /home rw,relatime shared:3 - xfs /dev/sda2 rw\n"
    "26 22 0:40 / /mnt/share rw shared:4 - nfs4 server:/export rw,vers=4.2\n"
    "27 22 0:41 / /mnt/ssh\\040box rw,nosuid shared:5 master:1 - fuse.sshfs me@box:/ rw\n"
    "28 22 0:42 / /run rw - tmpfs tmpfs rw\n"
    "29 22 8:17 / /media/me/STICK rw - vfat /dev/sdb1 rw\n"
    "30 26 8:3 / /mnt/share/local rw - ext4 /dev/sda3 rw\n"
    "not a mount line\n";

class FileSourceTest : public ScanningTest {
 protected:
  void SetUp() override {
    ScanningTest::SetUp();
    ini = std::make_unique<TAdminIni>(IniPath());
    SetStateIni(ini.get());
    const std::string table = platform::JoinPath(TestRoot(), "mountinfo");
    std::ofstream(table) << kMountTableFixture;
    SetMountTablePath(table);
    SetFileSourceServices({});
    std::filesystem::create_directories(StoreDataFolder());
  }
  void TearDown() override {
    SetFileSourceServices({});
    SetMountTablePath("");
    SetStateIni(nullptr);
    ini.reset();
    ScanningTest::TearDown();
  }

  static std::string IniPath() { return platform::JoinPath(TestRoot(), "state.ini"); }
  // The settings file as written out.
  std::string IniText() {
    ini->UpdateFile();
    std::stringstream text;
    text << std::ifstream(IniPath()).rdbuf();
    return text.str();
  }

  std::unique_ptr<TAdminIni> ini;
};

}  // namespace ondo::test
