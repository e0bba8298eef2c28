/*
 * Gives each test a private folder tree by way of a gtest listener, and finds the programs,
 * sources and sample files that tests need. InstallFreshFolders saves the outer temp folder in the
 * environment and then adds the listener, so it has to run before RUN_ALL_TESTS. At a test's start
 * the listener makes the tree, puts its path in g_root and points the environment at it; at the
 * end it clears g_root. TestRoot and LetOthersPass work from g_root, so they are of use only while
 * a test runs.
 */
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace ondo::test {
namespace {

// Empty between tests; BecomeOrdinaryUser relies on that to refuse when there is no test folder.
std::string g_root;

class FreshFolders : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    // TMPDIR points into the previous test's (removed) folder by now: start
    // from the temp folder remembered before the first test.
    const char* outer = std::getenv("ONDO_TEST_OUTER_TMP");
    // mkdtemp overwrites the six X's in place, so the string must be writable. It makes the folder
    // with mode 0700, which is why other users need LetOthersPass.
    std::string base = std::string(outer ? outer : "/tmp") + "/ondo-test-XXXXXX";
    if (!mkdtemp(base.data())) throw std::runtime_error("mkdtemp failed");
    g_root = base;
    const char* names[][2] = {
        {"XDG_DATA_HOME", "data"},       {"XDG_CONFIG_HOME", "config"},
        {"XDG_STATE_HOME", "state"},     {"XDG_RUNTIME_DIR", "runtime"},
        {"TMPDIR", "tmp"},               {"ONDO_REGISTRY_DIR", "registry"},
        {"ONDO_MACHINE_RUNTIME_DIR", "machine-runtime"}, {"HOME", "home"},
    };
    for (auto& [var, sub] : names) {
      fs::path p = fs::path(g_root) / sub;
      fs::create_directories(p);
      fs::permissions(p, fs::perms::owner_all, fs::perm_options::replace);
      // Set in the process environment, so helper programs started by the test inherit the same
      // folders.
      setenv(var, p.c_str(), 1);
    }
  }
  void OnTestEnd(const ::testing::TestInfo& info) override {
    // ONDO_TEST_KEEP keeps every test's folder; ONDO_TEST_KEEP=failed only
    // a failed test's.
    const char* keep = std::getenv("ONDO_TEST_KEEP");
    // Any value but "failed" keeps every folder, even an empty one or "0".
    const bool kept = keep && (std::string(keep) != "failed" || info.result()->Failed());
    std::error_code ec;
    if (!kept) fs::remove_all(g_root, ec);
    g_root.clear();
  }
};

}  // namespace

const std::string& TestRoot() { return g_root; }

// For root/a/b this opens root, root/a and root/a/b. Only the search right is added, so others can
// reach a known name but not list the folders.
void LetOthersPass(const std::string& folder) {
  fs::path path = fs::path(g_root);
  const fs::path relative = fs::path(folder).lexically_relative(g_root);
  std::error_code error;
  fs::permissions(path, fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add, error);
  for (const fs::path& part : relative) {
    if (part.empty() || part == "." || part == "..") continue;
    path /= part;
    fs::permissions(path, fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add, error);
  }
}

std::string HelperPath(const std::string& name) {
  return std::string(ONDO_TEST_BINARY_DIR) + "/tests/helpers/" + name;
}

std::string BuildPath(const std::string& relative) {
  return std::string(ONDO_TEST_BINARY_DIR) + "/" + relative;
}

std::string SourcePath(const std::string& relative) {
  return std::string(ONDO_TEST_SOURCE_DIR) + "/" + relative;
}

// README.md marks a fixtures folder, and the first folder that has it wins; whether `name` exists
// there is not checked. With no such folder the first candidate is returned, so a later open fails
// on the preferred path.
std::string FixturePath(const std::string& name) {
  std::vector<std::string> folders;
  if (const char* set = std::getenv("ONDO_FIXTURES_DIR"); set && *set) folders.emplace_back(set);
  folders.push_back(SourcePath("../shared/fixtures/documents"));
  folders.emplace_back("/work/shared/fixtures/documents");
  for (const std::string& folder : folders) {
    if (std::ifstream(folder + "/README.md").good()) return folder + "/" + name;
  }
  return folders.front() + "/" + name;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string XvfbRunScript() { return SourcePath("tests/support/run_under_xvfb.sh"); }

bool HaveXvfb() {
  const char* path = std::getenv("PATH");
  std::string rest = path ? path : "";
  for (std::size_t start = 0; start <= rest.size();) {
    std::size_t end = rest.find(':', start);
    if (end == std::string::npos) end = rest.size();
    const std::string dir = rest.substr(start, end - start);
    if (!dir.empty() && access((dir + "/Xvfb").c_str(), X_OK) == 0) return true;
    // The last entry sets `end` to the size, so `start` goes one past it and the loop ends:
    // "/a:/b" gives starts 0, 3 and 6.
    start = end + 1;
  }
  return false;
}

// gtest owns the appended listener and deletes it. A test program started from within a test
// inherits the saved variable and so keeps the real temp folder.
void InstallFreshFolders() {
  // Remember the real temp folder once, before TMPDIR is pointed into a test.
  if (!std::getenv("ONDO_TEST_OUTER_TMP")) {
    setenv("ONDO_TEST_OUTER_TMP", fs::temp_directory_path().c_str(), 1);
  }
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshFolders);
}

}  // namespace ondo::test
