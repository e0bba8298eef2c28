#pragma once
// Per-test environment: every test runs with its own fresh temp folder behind
// XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_STATE_HOME, XDG_RUNTIME_DIR, TMPDIR and
// ONDO_REGISTRY_DIR, so no test touches the real home folder and test
// processes can run side by side.
#include <string>

namespace ondo::test {

// The current test's private root folder (removed after the test).
const std::string& TestRoot();

// Gives group and others the search right on the test root and on every
// folder below it down to `folder` (a folder inside the test root), so that
// files there may be read by other users where their own modes allow.
void LetOthersPass(const std::string& folder);

// Path of a helper program built under tests/helpers.
std::string HelperPath(const std::string& name);

// Path of a file below the build folder.
std::string BuildPath(const std::string& relative);

// Path of a file below the source folder.
std::string SourcePath(const std::string& relative);

// A sample document of the shared fixtures: $ONDO_FIXTURES_DIR, else
// "../shared/fixtures/documents" beside the source tree, else the workplace's
// /work/shared/fixtures/documents (a clone made elsewhere).
std::string FixturePath(const std::string& name);

// The file's bytes; "" when it cannot be read.
std::string ReadAll(const std::string& path);

// The script that runs a command on a private Xvfb display of its own
// (tests/support/run_under_xvfb.sh: run it with the command and its
// arguments; it passes the command's exit code on), and whether Xvfb is
// there to run it.
std::string XvfbRunScript();
bool HaveXvfb();

}  // namespace ondo::test
