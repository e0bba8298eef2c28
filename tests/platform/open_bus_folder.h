#pragma once
// For tests with a peer under another user: the folder of published windows
// is normally private (0700), which would stop that user before any check of
// ours. This points ONDO_WINBUS_DIR at a folder open to all inside the test's
// own root for the lifetime of the object.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/folders.h"
#include "platform/process.h"
#include "tests/support/test_env.h"

namespace ondo::test {

class OpenBusFolder {
 public:
  OpenBusFolder() : path_(ondo::platform::JoinPath(TestRoot(), "open-bus")) {
    namespace fs = std::filesystem;
    fs::create_directories(path_);
    fs::permissions(path_, fs::perms::all);
    fs::permissions(TestRoot(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    setenv("ONDO_WINBUS_DIR", path_.c_str(), 1);
  }
  ~OpenBusFolder() { unsetenv("ONDO_WINBUS_DIR"); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

constexpr const char* kNobody[] = {"--reuid=65534", "--regid=65534", "--clear-groups"};

// Whether user "nobody" may run `program` and reach `folder` from here (a
// build below a private folder would stop it before any check of ours).
inline bool NobodyCanReach(const std::string& program, const std::string& folder) {
  std::vector<std::string> args(std::begin(kNobody), std::end(kNobody));
  for (const char* a : {"/bin/sh", "-c", "test -x \"$0\" && test -w \"$1\""}) args.push_back(a);
  args.push_back(program);
  args.push_back(folder);
  auto p = ondo::platform::StartProcess("setpriv", args);
  return p.Valid() && p.Wait(10000) && p.ExitCode() == 0;
}

}  // namespace ondo::test
