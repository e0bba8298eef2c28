#pragma once
// For tests of what an ordinary user meets (folders that may not be read):
// root reads every folder, so such a test runs as user nobody in a child
// process when the tests run as root: a death test of the "fast" style,
// whose child has the test's own folders (the "threadsafe" style runs the
// child without them).
#include <grp.h>
#include <unistd.h>

#include <filesystem>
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

}  // namespace ondo::test
