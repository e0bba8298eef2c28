/*
 * Runs the web server functions against a small shell script that takes the service manager's
 * place through ONDO_SYSTEMCTL. The script appends its arguments to a file, so a test can compare
 * the results as well as the exact commands and their order.
 */
#include "platform/webserver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/test_env.h"

namespace {

// A service manager that records each call's arguments and answers with
// the exit code in $<folder>/answer (0 when missing).
class WebServer : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = ondo::test::TestRoot() + "/webserver";
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    const std::string fake = folder_ + "/systemctl";
    // The answer file is looked up on each run, so Answer() changes the exit code without
    // rewriting the script.
    std::ofstream(fake) << "#!/bin/sh\necho \"$@\" >>'" << folder_ << "/calls'\n"
                        << "[ -f '" << folder_ << "/answer' ] && exit $(cat '" << folder_ << "/answer')\nexit 0\n";
    ::chmod(fake.c_str(), 0755);
    setenv("ONDO_SYSTEMCTL", fake.c_str(), 1);
  }
  void TearDown() override { unsetenv("ONDO_SYSTEMCTL"); }
  void Answer(int code) { std::ofstream(folder_ + "/answer") << code; }
  std::string Calls() { return ondo::test::ReadAll(folder_ + "/calls"); }
  std::string folder_;
};

TEST_F(WebServer, AsksTheServiceManagerAboutTheProxyUnit) {
  EXPECT_TRUE(ondo::platform::IsWebServerRunning());
  EXPECT_TRUE(ondo::platform::StopWebServer());
  EXPECT_TRUE(ondo::platform::StartWebServer());
  EXPECT_EQ(Calls(), "is-active ondo-authproxy.service\nstop ondo-authproxy.service\nstart ondo-authproxy.service\n");
  // A nonzero exit code must turn both the query and the stop into false.
  Answer(3);
  EXPECT_FALSE(ondo::platform::IsWebServerRunning());
  EXPECT_FALSE(ondo::platform::StopWebServer());
}

TEST_F(WebServer, AMissingServiceManagerMeansNotRunning) {
  // This path was never created, so the command itself cannot be started.
  setenv("ONDO_SYSTEMCTL", (folder_ + "/missing").c_str(), 1);
  EXPECT_FALSE(ondo::platform::IsWebServerRunning());
  EXPECT_FALSE(ondo::platform::StartWebServer());
}

}  // namespace
