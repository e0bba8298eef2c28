#pragma once
// For tests of what an ordinary user meets (folders that may not be read):
// root reads every folder, so such a test runs as user nobody in a child
// process when the tests run as root: a death test of the "fast" style,
// whose child has the test's own folders (the "threadsafe" style runs the
// child without them).
#include <gtest/gtest.h>
#include <grp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "tests/support/test_env.h"

namespace ondo::test {

// As root: gives the test's root folder, with all in it, to user nobody and
// becomes that user for the rest of the process (so only in a child). False
// when nobody cannot then reach the folder. Not root: nothing, true.
inline bool BecomeOrdinaryUser() {
  if (geteuid() != 0) return true;
  constexpr uid_t kNobody = 65534;
  const std::string& root = TestRoot();
  if (root.empty()) return false;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (lchown(it->path().c_str(), kNobody, kNobody) != 0) return false;
  }
  if (lchown(root.c_str(), kNobody, kNobody) != 0) return false;
  if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) return false;
  return access(root.c_str(), R_OK | W_OK | X_OK) == 0;
}

// Runs `body` as an ordinary user: directly when not root, else in a child
// process that has become user nobody (the child's failures fail the test;
// a child that cannot become nobody runs nothing).
inline void RunAsOrdinaryUser(const std::function<void()>& body) {
  if (geteuid() != 0) {
    body();
    return;
  }
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        if (!BecomeOrdinaryUser()) {
          std::fprintf(stderr, "user nobody cannot reach the test folder: not run\n");
          std::_Exit(0);
        }
        body();
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace ondo::test
