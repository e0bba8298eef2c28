#pragma once
// Small helpers shared by the store tests: files in the test's own folder and
// the text of a raised exception.
#include <exception>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/folders.h"
#include "tests/support/test_env.h"

namespace ondo::test {

inline std::string TestPath(const std::string& name) { return platform::JoinPath(TestRoot(), name); }

// Writes bytes to a file of the test folder (or to a full path) and returns its path.
inline std::string WriteTestFile(const std::string& name, const std::string& bytes) {
  const std::string path = name.starts_with('/') ? name : TestPath(name);
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

inline std::string ReadTestFile(const std::string& path) {
  return ondo::test::ReadAll(path);
}

// The message of the exception the call raises; empty when it raises none.
template <typename F>
std::string ErrorOf(F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

}  // namespace ondo::test
