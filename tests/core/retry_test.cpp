#include "core/retry.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <vector>

#include "platform/folders.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;
using ondo::platform::JoinPath;

namespace {

struct AttemptFailed {
  int attempt;
};

// Fails its first `failures` attempts (all of them when negative), raising the
// attempt's number, and records every sleep instead of sleeping.
class Flaky : public ondo::TTryTryAgain {
 public:
  Flaky(int runBudget, int totalBudget, int failures)
      : TTryTryAgain(runBudget, totalBudget), failures_(failures) {
    SetSleep([this](int ms) { sleeps.push_back(ms); });
  }
  void Execute() override {
    ++attempts;
    if (failures_ < 0 || attempts <= failures_) throw AttemptFailed{attempts};
  }
  int attempts = 0;
  std::vector<int> sleeps;

 private:
  int failures_;
};

std::vector<int> Repeat(std::initializer_list<std::pair<int, int>> runs) {
  std::vector<int> out;
  for (auto [count, ms] : runs) out.insert(out.end(), static_cast<size_t>(count), ms);
  return out;
}

int Sum(const std::vector<int>& v) { return std::accumulate(v.begin(), v.end(), 0); }

}  // namespace

TEST(RetryWithDelays, FollowsTheDelayTableWithinTheBudgets) {
  struct Case {
    const char* what;
    int runBudget, totalBudget, failures;
    std::vector<int> sleeps;
    bool succeeds;
  } cases[] = {
      {"three failures, then success", 10000, 10000, 3, Repeat({{3, 100}}), true},
      {"no budget: one attempt", 0, 0, -1, {}, false},
      {"file creator budget: 14 attempts", 10000, 10000, -1,
       Repeat({{5, 100}, {1, 500}, {5, 1000}, {2, 2000}}), false},
      {"2000 for every delay after the twelfth", 20000, 20000, -1,
       Repeat({{5, 100}, {1, 500}, {5, 1000}, {7, 2000}}), false},
      {"run budget ends the run", 1000, 100000, -1, Repeat({{5, 100}, {1, 500}}), false},
      {"total budget ends the run", 100000, 300, -1, Repeat({{3, 100}}), false},
      {"last sleep may end past the budget", 150, 150, -1, Repeat({{2, 100}}), false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Flaky op(c.runBudget, c.totalBudget, c.failures);
    if (c.succeeds) {
      ondo::RetryWithDelays(op);
      EXPECT_EQ(op.SleptTotal(), 0);
    } else {
      try {
        ondo::RetryWithDelays(op);
        ADD_FAILURE() << "no failure passed on";
      } catch (const AttemptFailed& e) {
        EXPECT_EQ(e.attempt, op.attempts) << "the last failure is passed on";
      }
      EXPECT_EQ(op.SleptTotal(), Sum(c.sleeps));
    }
    EXPECT_EQ(op.sleeps, c.sleeps);
    EXPECT_EQ(op.attempts, static_cast<int>(c.sleeps.size()) + 1);
  }
}

TEST(RetryWithDelays, FailingRunsShareTheTotalBudgetUntilASuccess) {
  Flaky op(10000, 1000, -1);
  EXPECT_THROW(ondo::RetryWithDelays(op), AttemptFailed);
  EXPECT_EQ(op.SleptTotal(), 1000);
  op.sleeps.clear();
  op.attempts = 0;
  EXPECT_THROW(ondo::RetryWithDelays(op), AttemptFailed);
  EXPECT_EQ(op.attempts, 1);
  EXPECT_TRUE(op.sleeps.empty());

  Flaky later(0, 0, 1);
  later.SetBudgets(10000, 1000);
  ondo::RetryWithDelays(later);
  EXPECT_EQ(later.SleptTotal(), 0);
  EXPECT_EQ(later.sleeps, std::vector<int>{100});
}

TEST(CreateFileWithRetry, WaitsForAFileThatIsUnavailableForAMoment) {
  std::string folder = JoinPath(ondo::test::TestRoot(), "late");
  std::string path = JoinPath(folder, "marker");
  std::vector<int> sleeps;
  auto stream = ondo::CreateFileWithRetry(path, ondo::TFileMode::Create, [&](int ms) {
    sleeps.push_back(ms);
    if (sleeps.size() == 3) fs::create_directory(folder);
  });
  ASSERT_TRUE(stream);
  EXPECT_EQ(sleeps, Repeat({{3, 100}}));
  EXPECT_TRUE(stream->Write("abc", 3));
  EXPECT_EQ(stream->Size(), 3);
  EXPECT_EQ(stream->Path(), path);
}

TEST(CreateFileWithRetry, PassesOnTheLastFailureWithItsCode) {
  std::vector<int> sleeps;
  try {
    ondo::CreateFileWithRetry(JoinPath(ondo::test::TestRoot(), "missing/x"), ondo::TFileMode::OpenRead,
                              [&](int ms) { sleeps.push_back(ms); });
    ADD_FAILURE() << "no failure passed on";
  } catch (const ondo::TFileStreamError& e) {
    EXPECT_EQ(e.ErrorCode(), 2);
    EXPECT_NE(std::string(e.what()).find("missing/x"), std::string::npos);
  }
  EXPECT_EQ(Sum(sleeps), 10000);
  EXPECT_EQ(sleeps.size(), 13u);
}

TEST(CreateEmptyFile, ReportsWhetherTheFileWasMade) {
  std::string root = ondo::test::TestRoot();
  auto noSleep = [](int) {};
  std::string existing = JoinPath(root, "full");
  std::ofstream(existing) << "old contents";
  int code = -1;
  EXPECT_TRUE(ondo::CreateEmptyFile(existing, &code, noSleep));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(fs::file_size(existing), 0u);

  struct Case { const char* what; std::string path; int code; } failures[] = {
      {"missing folder", JoinPath(root, "nowhere/file"), 2},
      {"a folder in the way", root, 5},
      {"a file as folder", JoinPath(existing, "file"), 3},
  };
  for (auto& c : failures) {
    EXPECT_FALSE(ondo::CreateEmptyFile(c.path, &code, noSleep)) << c.what;
    EXPECT_EQ(code, c.code) << c.what;
  }
}

TEST(FileOpenError, GivesTheSystemErrorOfOpeningForReading) {
  std::string root = ondo::test::TestRoot();
  std::string file = JoinPath(root, "there");
  std::ofstream(file) << "x";
  struct Case { std::string path; int code; } cases[] = {
      {file, 0}, {JoinPath(root, "absent"), 2}, {root, 5}, {JoinPath(file, "below"), 3},
  };
  for (auto& c : cases) EXPECT_EQ(ondo::FileOpenError(c.path), c.code) << c.path;
}

TEST(SystemErrorCode, MapsErrnoToTheProgramsCodes) {
  struct Case { int err; int code; } cases[] = {
      {0, 0},       {ENOMEM, 8},   {ENOSPC, 112}, {EDQUOT, 112}, {ENOENT, 2},
      {EACCES, 5},  {EBUSY, 32},   {EMFILE, 4},   {EDOM, 31},
  };
  for (auto& c : cases) EXPECT_EQ(ondo::SystemErrorCode(c.err), c.code) << c.err;
  errno = ENOSPC;
  EXPECT_EQ(ondo::LastSystemError(), 112);
}

TEST(IsLowResource, DecidesByErrorDiskAndMemory) {
  constexpr uint64_t MiB = 1 << 20;
  constexpr uint64_t plenty = 100000 * MiB;
  struct Case {
    const char* what;
    int code;
    std::optional<uint64_t> disk, memory;
    bool low;
  } cases[] = {
      {"disk full with free space", 112, plenty, plenty, true},
      {"out of memory", 8, plenty, plenty, true},
      {"100 MiB free", 5, 100 * MiB, plenty, true},
      {"free space unknown", 0, std::nullopt, plenty, true},
      {"200 MiB of memory", 0, plenty, 200 * MiB, true},
      {"exactly at both limits", 5, 128 * MiB, 256 * MiB, false},
      {"memory unknown", 0, plenty, std::nullopt, false},
      {"other error, enough of both", 5, plenty, plenty, false},
  };
  for (auto& c : cases) EXPECT_EQ(ondo::IsLowResource(c.code, c.disk, c.memory), c.low) << c.what;
}

TEST(IsLowResourceError, ReadsErrnoFirstAndGivesTheDrive) {
  std::string file = JoinPath(ondo::test::TestRoot(), "data/never-made.dat");
  for (auto [err, code] : {std::pair{ENOSPC, 112}, std::pair{EDQUOT, 112}, std::pair{ENOMEM, 8}}) {
    std::string drive;
    int lastError = -1;
    errno = err;
    EXPECT_TRUE(ondo::IsLowResourceError(file, &drive, &lastError));
    EXPECT_EQ(lastError, code);
    EXPECT_EQ(drive, ondo::DriveRootOf(ondo::test::TestRoot()));
  }
}

TEST(DriveRootOf, GivesTheMountPointWithASlash) {
  EXPECT_EQ(ondo::DriveRootOf("/"), "/");
  EXPECT_EQ(ondo::DriveRootOf("/proc/self/status"), "/proc/");
  std::string root = ondo::DriveRootOf(ondo::test::TestRoot());
  EXPECT_EQ(root.back(), '/');
  EXPECT_EQ((ondo::test::TestRoot() + "/").rfind(root, 0), 0u) << root;
  EXPECT_EQ(ondo::DriveRootOf(JoinPath(ondo::test::TestRoot(), "no/such/file")), root);
}
