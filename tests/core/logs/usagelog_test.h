/*
 * Gives the log tests a private data folder and puts the usage log's outside needs under their
 * control. SetUp clears the writer's state, then installs a context whose callbacks read the
 * fixture's members at each call, so a test changes the clock, ticks or portal switch by assigning
 * to a member. TearDown undoes both, as the state and the context belong to the process.
 */
#pragma once
// A usage log of the test's own: the data folder in the test root, a fixed
// clock, recorded sleeps and fresh writer state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/logs/usagelog.h"
#include "platform/folders.h"
#include "tests/support/test_env.h"

namespace ondo::test {

inline std::string ReadFile(const std::string& path) { return ReadAll(path); }

// The lines of a CR LF file.
inline std::vector<std::string> CrLfLines(const std::string& text) {
  // Text after the last CR LF is left out: "a\r\nb" gives only "a", while "a\r\n\r\n" gives "a"
  // and an empty line.
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2) {
    lines.push_back(text.substr(start, at - start));
  }
  return lines;
}

class UsageLogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dataFolder = platform::JoinPath(TestRoot(), "data");
    std::filesystem::create_directories(dataFolder);
    ResetUsageLogState();
    UsageLogContext context;
    context.dataFolder = [this] { return dataFolder; };
    context.portalFeaturesOn = [this] { return portal; };
    context.versionText = [] { return std::string("1.2.3"); };
    context.now = [this] { return now; };
    context.tickCount = [this] { return tick; };
    // Notes the wait and returns at once. The hook runs after the entry is added, so it can use
    // the size of sleeps as the number of the current wait.
    context.sleep = [this](int ms) {
      sleeps.push_back(ms);
      if (onSleep) onSleep();
    };
    SetUsageLogContext(context);
    EncodeDateTime(2026, 3, 7, 14, 5, 9, 42, now);
  }
  void TearDown() override {
    ResetUsageLogState();
    // The callbacks point to this fixture and must be gone before it is destroyed.
    SetUsageLogContext({});
  }

  std::string LogPath(const std::string& name = kUsageLogName) const { return platform::JoinPath(dataFolder, name); }
  std::vector<std::string> Lines(const std::string& name = kUsageLogName) const {
    return CrLfLines(ReadFile(LogPath(name)));
  }
  // The lines after the four header lines.
  std::vector<std::string> Body() const {
    auto lines = Lines();
    // The header is the version, the id, the system and a blank line. A file with no more than
    // that has an empty body.
    return lines.size() > 4 ? std::vector<std::string>(lines.begin() + 4, lines.end()) : std::vector<std::string>{};
  }

  std::string dataFolder;
  bool portal = false;
  TDateTime now = 0;
  std::uint32_t tick = 0;
  std::vector<int> sleeps;
  std::function<void()> onSleep;
};

}  // namespace ondo::test
