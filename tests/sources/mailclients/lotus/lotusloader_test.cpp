// The Notes loader over registered Notes folders of the layer: locating
// through the classes root and PATH, the one load attempt and its messages,
// the trial that hangs, the password add-in, and two first calls at once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/eventlog.h"
#include "sources/mailclients/lotus/lotusloader.h"
#include "tests/platform/notes/notes_fixture.h"
#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;
using namespace platform::notes;

constexpr const char* kLoadFailed = "Could Not Load Lotus Notes Integration. Please reboot computer and try again.";
constexpr const char* kTimeOut = "Time out! Could Not Load Lotus Notes Integration.";
constexpr const char* kAddinFailed = "Could Not Load Lotus Notes Password Integration.";

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class LotusLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = notes_.Path();
    program_ = TestRoot() + "/program";
    fs::create_directories(program_);
    std::ofstream(program_ + "/lnpass") << "add-in\n";
    ResetLotusLoaderForTest();
    SetLotusAddinSourceFolder(program_);
    SetLotusLoaderWaitForTest(10000);
  }
  void TearDown() override { ResetLotusLoaderForTest(); }
  void Register() { notes_.Register(); }
  void Layer(const std::string& key, const std::string& value) { notes_.Set("Layer", key, value); }
  std::string Events() const { return ReadAll(platform::EventLogPath()); }
  std::string Addins() const { return notes_.Get("Notes", "EXTMGR_ADDINS"); }

  TestNotesFolder notes_;
  std::string folder_, program_;
};

TEST_F(LotusLoaderTest, WithoutARegisteredClientEveryCallIsFalseAndSilent) {
  EXPECT_FALSE(LoadLotusNotes());
  EXPECT_FALSE(LoadLotusNotes());
  EXPECT_EQ(std::getenv("PATH"), notes_.OldPath());
  EXPECT_EQ(Events().find("Lotus"), std::string::npos);
  // A later call locates the client once it is registered.
  Register();
  EXPECT_TRUE(LoadLotusNotes());
}

TEST_F(LotusLoaderTest, PutsTheFolderOnPathUnlessItIsThereAlready) {
  Register();
  ::setenv("PATH", ("/x" + folder_ + "/y:/usr/bin").c_str(), 1);
  ASSERT_TRUE(LocateLotusNotes());
  EXPECT_STREQ(std::getenv("PATH"), ("/x" + folder_ + "/y:/usr/bin").c_str());
  ResetLotusLoaderForTest();
  ::setenv("PATH", "/usr/bin", 1);
  ASSERT_TRUE(LocateLotusNotes());
  EXPECT_STREQ(std::getenv("PATH"), ("/usr/bin:" + folder_).c_str()) << "after the system's folders";
}

TEST_F(LotusLoaderTest, LoadsOnceAndInstallsTheAddinListedOnce) {
  Register();
  notes_.Set("Notes", "EXTMGR_ADDINS", "other");
  EXPECT_TRUE(LoadLotusNotes());
  EXPECT_TRUE(LoadLotusNotes());
  EXPECT_EQ(ReadAll(folder_ + "/lnpass"), "add-in\n");
  EXPECT_EQ(Addins(), "other,lnpass");
  EXPECT_EQ(Events().find("Lotus"), std::string::npos);
}

TEST_F(LotusLoaderTest, AFailedLoadIsToldOnceAndNotRetried) {
  struct Case {
    const char* key;
    const char* value;
  };
  for (const Case c : {Case{"Bind", "fail"}, Case{"Missing", "NSFNoteOpen"}}) {
    ResetLotusLoaderForTest();
    Register();
    Layer("Bind", "");
    Layer("Missing", "");
    Layer(c.key, c.value);
    const int before = Count(Events(), kLoadFailed);
    EXPECT_FALSE(LoadLotusNotes()) << c.key;
    Layer(c.key, "");
    EXPECT_FALSE(LoadLotusNotes()) << c.key;  // no second attempt in this process
    EXPECT_EQ(Count(Events(), kLoadFailed), before + 1) << c.key;
  }
  EXPECT_TRUE(Addins().empty());
  // A registered folder without its notes.ini cannot be loaded at all.
  ResetLotusLoaderForTest();
  const int before = Count(Events(), kLoadFailed);
  fs::remove(folder_ + "/notes.ini");
  EXPECT_FALSE(LoadLotusNotes());
  EXPECT_EQ(Count(Events(), kLoadFailed), before + 1);
}

TEST_F(LotusLoaderTest, AHangingTrialTimesOutWithoutHoldingTheCaller) {
  Register();
  Layer("Init", "hang");
  SetLotusLoaderWaitForTest(300);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(LoadLotusNotes());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  const std::string events = Events();
  const size_t timeOut = events.find(kTimeOut);
  ASSERT_NE(timeOut, std::string::npos);
  EXPECT_NE(events.find(kLoadFailed, timeOut + 1), std::string::npos);
  EXPECT_FALSE(LoadLotusNotes());
  EXPECT_EQ(Count(Events(), kTimeOut), 1);
  Layer("Init", "");  // lets the abandoned loader end
}

TEST_F(LotusLoaderTest, AMissingAddinIsToldOnEveryCallAndNotesStaysAvailable) {
  Register();
  fs::remove(program_ + "/lnpass");
  EXPECT_TRUE(LoadLotusNotes());
  EXPECT_TRUE(LoadLotusNotes());
  EXPECT_EQ(Count(Events(), kAddinFailed), 2);
  EXPECT_EQ(Count(Events(), kLoadFailed), 0);
}

TEST_F(LotusLoaderTest, TwoFirstCallsAtOnceLoadOnce) {
  Register();
  Layer("Bind", "fail");
  bool first = true, second = true;
  std::thread other([&] { second = LoadLotusNotes(); });
  first = LoadLotusNotes();
  other.join();
  EXPECT_FALSE(first);
  EXPECT_FALSE(second);
  EXPECT_EQ(Count(Events(), kLoadFailed), 1);
}

}  // namespace
}  // namespace ondo::test
