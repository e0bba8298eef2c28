#include "core/processstate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/test_env.h"

namespace ondo {
namespace {

namespace fs = std::filesystem;

// A fake power-supply folder: one subfolder per supply with its files.
using Supply = std::map<std::string, std::string>;

std::string MakePowerSupplies(const std::map<std::string, Supply>& supplies) {
  const fs::path root = fs::path(test::TestRoot()) / "power_supply";
  fs::remove_all(root);
  fs::create_directories(root);
  for (const auto& [name, files] : supplies) {
    fs::create_directories(root / name);
    for (const auto& [file, text] : files) std::ofstream(root / name / file) << text << "\n";
  }
  return root.string();
}

TEST(ProcessStateTest, BatteryPowerFromPowerSupplies) {
  const Supply acOn{{"type", "Mains"}, {"online", "1"}};
  const Supply acOff{{"type", "Mains"}, {"online", "0"}};
  const Supply usbOn{{"type", "USB"}, {"online", "1"}};
  const Supply discharging{{"type", "Battery"}, {"status", "Discharging"}};
  const Supply charging{{"type", "Battery"}, {"status", "Charging"}};
  struct Case {
    const char* name;
    std::map<std::string, Supply> supplies;
    bool onBattery;
  };
  const std::vector<Case> cases = {
      {"no supplies (desktop)", {}, false},
      {"line on", {{"AC", acOn}, {"BAT0", charging}}, false},
      {"line off", {{"AC", acOff}, {"BAT0", discharging}}, true},
      {"line off, no battery file", {{"ADP1", acOff}}, true},
      {"one of two lines on", {{"AC", acOff}, {"usb", usbOn}}, false},
      {"no line, battery discharging", {{"BAT0", discharging}}, true},
      {"no line, battery charging", {{"BAT0", charging}}, false},
      {"unknown line state counts as not on battery", {{"AC", {{"type", "Mains"}}}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OnBatteryPower(MakePowerSupplies(c.supplies)), c.onBattery);
  }
  EXPECT_FALSE(OnBatteryPower((fs::path(test::TestRoot()) / "missing").string()));
}

TEST(ProcessStateTest, SafeNowConvertsTheLocalClock) {
  const QDateTime now = SafeNow();
  ASSERT_TRUE(now.isValid());
  EXPECT_LE(std::abs(now.secsTo(QDateTime::currentDateTime())), 5);

  const QDateTime fixed = SafeNowWith([] { return RawLocalTime{2024, 2, 29, 13, 5, 7, 250}; });
  EXPECT_EQ(fixed, QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7, 250), Qt::LocalTime));
}

TEST(ProcessStateTest, SafeNowRereadsOnceAndLogsABrokenClockOncePerRun) {
  std::vector<std::string> lines;
  SetClockFailureLogWriter([&lines](const std::string& line) { lines.push_back(line); });

  // A bad first reading is read again.
  int reads = 0;
  const QDateTime second = SafeNowWith([&reads] {
    return ++reads == 1 ? RawLocalTime{2023, 2, 29, 0, 0, 0, 0} : RawLocalTime{2023, 3, 1, 0, 0, 0, 0};
  });
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(second.date(), QDate(2023, 3, 1));
  EXPECT_TRUE(lines.empty());

  const auto broken = [] { return RawLocalTime{2023, 13, 40, 25, 61, 61, 1000}; };
  EXPECT_TRUE(SafeNowWith(broken).isNull());
  EXPECT_TRUE(SafeNowWith(broken).isNull());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Now failed: year=2023 month=13 day=40 hour=25 min=61 sec=61 msec=1000");

  // A clock that throws is a broken clock too.
  EXPECT_TRUE(SafeNowWith([]() -> RawLocalTime { throw std::runtime_error("clock"); }).isNull());
  SetClockFailureLogWriter(nullptr);
}

TEST(ProcessStateTest, FirstLeftButtonQueryIsFalse) {
  // No GUI application here: false on every call, the first one included.
  EXPECT_FALSE(LeftButtonDown());
  EXPECT_FALSE(LeftButtonDown());
}

TEST(ProcessStateTest, PlatformAnswers) {
  EXPECT_EQ(OSPlatformId(), 2);
  EXPECT_TRUE(IsXpSp2OrLater());
  EXPECT_FALSE(IsDialUpConnection());
  PumpMessages();  // returns with nothing queued
}

}  // namespace
}  // namespace ondo
