// The Notes sign-in over a registered Notes folder whose ID file takes one
// password: the check before any dialog, the (scripted) dialog when the
// stored password is missing or refused, the resume event for the scans,
// the hand-over kept and released, and no password in the event log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/eventlog.h"
#include "scanning/threadroles.h"
#include "scanning/varconduit.h"
#include "sources/mailclients/lotus/lotusloader.h"
#include "sources/mailclients/lotus/lotuspassword.h"
#include "tests/platform/notes/notes_fixture.h"
#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;
using namespace platform::notes;

constexpr const char* kRight = "Right-Pass 7";

class LotusPasswordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMainThreadId(std::this_thread::get_id());
    CreateVarConduits();
    notes_.SetIdPassword(kRight);
    notes_.MakeDatabase("mail.nsf", R"({"notes": [{"id": 1}]})");
    const std::string program = TestRoot() + "/program";
    fs::create_directories(program);
    std::ofstream(program + "/lnpass") << "add-in\n";
    notes_.Register();
    ResetLotusLoaderForTest();
    SetLotusAddinSourceFolder(program);
    ASSERT_TRUE(LoadLotusNotes());
    SetLotusPasswordPrompt([this] {
      ++prompts_;
      if (!typed_.empty()) GetScannerVarConduit(true)->SetLotusPassword(typed_);
      return !typed_.empty();
    });
  }
  void TearDown() override {
    ReleaseLotusPassword();
    SetLotusPasswordPrompt({});
    ResetLotusLoaderForTest();
  }
  void Store(const std::string& password) { GetScannerVarConduit(true)->SetLotusPassword(password); }

  TestNotesFolder notes_;
  std::string typed_;
  int prompts_ = 0;
};

TEST_F(LotusPasswordTest, AnAcceptedPasswordShowsNoDialog) {
  Store(kRight);
  EXPECT_TRUE(EnsureLotusPassword());
  EXPECT_EQ(prompts_, 0);
  EXPECT_FALSE(NotesApi().PasswordAvailable()) << "the check's hand-over is released";
}

TEST_F(LotusPasswordTest, AMissingOrRefusedPasswordAsksAndCancelAnswersFalse) {
  for (const std::string stored : {"", "wrong"}) {
    prompts_ = 0;
    Store(stored);
    typed_.clear();  // the user cancels
    EXPECT_FALSE(EnsureLotusPassword()) << stored;
    EXPECT_EQ(prompts_, 1) << stored;
    typed_ = kRight;
    EXPECT_TRUE(EnsureLotusPassword()) << stored;
    EXPECT_EQ(prompts_, 2) << stored;
  }
  typed_ = "still wrong";
  Store("");
  EXPECT_FALSE(EnsureLotusPassword());
  EXPECT_EQ(ReadAll(platform::EventLogPath()).find("wrong"), std::string::npos);
  EXPECT_EQ(ReadAll(platform::EventLogPath()).find(kRight), std::string::npos);
}

TEST_F(LotusPasswordTest, ThePromptResumesTheScansThroughAScannerThreadEvent) {
  Store(kRight);
  SetWaitingForLotusPassword(true);
  PromptLotusPasswordForScan();
  std::vector<TScannerThreadEvent>& events = UIVarConduit().events;
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(WaitingForLotusPassword()) << "only the scanner thread's event changes the flags";
  events[0].Run();
  EXPECT_TRUE(LotusPasswordAccepted());
  EXPECT_FALSE(WaitingForLotusPassword());
}

TEST_F(LotusPasswordTest, TheStoredPasswordOpensDatabasesAndIsTakenBack) {
  std::unique_ptr<INotesDatabase> db = NotesApi().NewDatabase();
  Store("wrong");
  EXPECT_FALSE(OpenDatabaseWithStoredPassword(*db, "", "mail.nsf"));
  ApplyStoredLotusPassword();
  EXPECT_FALSE(NotesApi().PasswordAvailable()) << "a refused password is not kept";
  Store(kRight);
  EXPECT_TRUE(OpenDatabaseWithStoredPassword(*db, "", "mail.nsf"));
  EXPECT_TRUE(db->IsOpen());
  EXPECT_FALSE(NotesApi().PasswordAvailable());
  ApplyStoredLotusPassword();
  EXPECT_TRUE(NotesApi().PasswordAvailable());
  ReleaseLotusPassword();
  EXPECT_FALSE(NotesApi().PasswordAvailable());
  EXPECT_THROW(OpenDatabaseWithStoredPassword(*db, "", "none.nsf"), ENotesError) << "an open error reaches the caller";
  EXPECT_FALSE(NotesApi().PasswordAvailable()) << "released after the failed open too";
}

}  // namespace
}  // namespace ondo::test
