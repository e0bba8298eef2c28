#pragma once
// Per-test environment: every test runs with its own fresh temp folder behind
// XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_STATE_HOME, XDG_RUNTIME_DIR, TMPDIR and
// ONDO_REGISTRY_DIR, so no test touches the real home folder and test
// processes can run side by side.
#include <string>

namespace ondo::test {

// The current test's private root folder (removed after the test).
const std::string& TestRoot();

// Path of a helper program built under tests/helpers.
std::string HelperPath(const std::string& name);

// Path of a file below the build folder.
std::string BuildPath(const std::string& relative);

// Path of a file below the source folder.
std::string SourcePath(const std::string& relative);

}  // namespace ondo::test
