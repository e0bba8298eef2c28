#include "scanning/scanlog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "core/text/dates.h"
#include "core/logs/usagelog.h"
#include "platform/folders.h"
#include "scanning/scanclock.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

namespace fs = std::filesystem;

class ScanLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = platform::JoinPath(test::TestRoot(), "data");
    fs::create_directories(folder);
    UsageLogContext context;
    context.dataFolder = [this] { return folder; };
    SetUsageLogContext(context);
    SetScanClock(&clock);
    ResetScanLogDetails();
  }
  void TearDown() override {
    SetScanClock(nullptr);
    SetUsageLogContext({});
    ResetScanLogDetails();
  }
  std::string Read(const std::string& name) {
    return test::ReadAll(platform::JoinPath(folder, name));
  }
  void WriteDbIni(const std::string& lines) {
    std::ofstream(platform::JoinPath(folder, "db.ini")) << "[General]\n" << lines;
  }
  static TDateTime At(int y, int mo, int d, int h, int mi, int s, int ms) {
    TDateTime t = 0;
    EncodeDateTime(y, mo, d, h, mi, s, ms, t);
    return t;
  }

  std::string folder;
  TManualScanClock clock;
};

TEST_F(ScanLogTest, LineIsStampedWithTimeAndThread) {
  struct Case {
    TDateTime at;
    const char* stamp;
  };
  const Case cases[] = {
      {At(2006, 3, 7, 9, 5, 31, 42), "3/07/2006 9:05:31:042 AM"},
      {At(2006, 3, 12, 13, 2, 3, 4), "3/12/2006 1:02:03:004 PM"},
  };
  for (const auto& c : cases) {
    fs::remove(platform::JoinPath(folder, "filescan.log"));
    clock.SetNow(c.at);
    LogFileScan("hello");
    EXPECT_EQ(Read("filescan.log"), std::string(c.stamp) + " (" + std::to_string(::gettid()) + ") - hello\r\n");
  }
}

TEST_F(ScanLogTest, LogAboveOneMegabyteStartsAgain) {
  struct Case {
    std::size_t size;
    bool kept;
  };
  for (const Case c : {Case{1048577, false}, Case{1048576, true}}) {
    const std::string path = platform::JoinPath(folder, "imscan.log");
    std::ofstream(path, std::ios::binary) << std::string(c.size, '#');
    LogIMScan("next");
    const std::string text = Read("imscan.log");
    EXPECT_EQ(text.size() > c.size, c.kept) << c.size;
    EXPECT_TRUE(text.ends_with(") - next\r\n"));
    if (!c.kept) {
      EXPECT_EQ(text.find('#'), std::string::npos);
    }
  }
}

TEST_F(ScanLogTest, DetailLevelsFromDbIni) {
  WriteDbIni("JournalLogDetail=2\nEmailLogDetail=0\n");
  for (const char* kind : {"Email", "Contact", "Calendar", "Notes", "Journal", "Tasks", "email"}) {
    ReadScanLogDetail(kind);
  }
  EXPECT_EQ(ScanLogDetail("Journal"), 2);
  EXPECT_EQ(ScanLogDetail("Email"), 0);
  EXPECT_EQ(ScanLogDetail("Contact"), 1);

  LogAllPimScans("detail", 2);
  LogEmailScan("plain", 1);
  for (const char* name : {"emailscan.log", "contactscan.log", "calendarscan.log", "notescan.log", "otaskscan.log"}) {
    EXPECT_FALSE(fs::exists(platform::JoinPath(folder, name))) << name;
  }
  EXPECT_NE(Read("journalscan.log").find(" - detail\r\n"), std::string::npos);
}

TEST_F(ScanLogTest, LowerCaseKindChangesNoLevel) {
  WriteDbIni("emailLogDetail=5\n");
  LoadScanLogDetail(folder, "email");
  EXPECT_EQ(ScanLogDetail("Email"), 1);
  WriteDbIni("EmailLogDetail=oops\n");
  LoadScanLogDetail(folder, "Email");
  EXPECT_EQ(ScanLogDetail("Email"), 1);
}

TEST_F(ScanLogTest, OutsideKindNamesStayInTheFolder) {
  struct Case {
    const char* kind;
    const char* file;
  };
  const Case cases[] = {
      {"Acme Notes-2_x", "Acme Notes-2_xscan.log"},
      {"../../escape", "______escapescan.log"},
      {"/etc/passwd", "_etc_passwdscan.log"},
      {"a\\b:c", "a_b_cscan.log"},
  };
  for (const auto& c : cases) {
    LogScanKind(c.kind, "record");
    EXPECT_TRUE(fs::exists(platform::JoinPath(folder, c.file))) << c.kind;
  }
  std::size_t outside = 0;
  for (const auto& entry : fs::recursive_directory_iterator(test::TestRoot())) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with("scan.log") && entry.path().parent_path() != fs::path(folder)) ++outside;
  }
  EXPECT_EQ(outside, 0u);
}

TEST_F(ScanLogTest, UnwritableFolderLosesTheLineQuietly) {
  EXPECT_NO_THROW(WriteScanLog(platform::JoinPath(folder, "missing/deeper"), "file", "lost"));
}

}  // namespace
}  // namespace ondo
