// The installed program, started with an index library that has no search
// class, tells the user and ends with exit code 11.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>

#include "platform/eventlog.h"
#include "platform/folders.h"
#include "tests/store/store_test_util.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

TEST(StartupSearchTest, WithoutASearchClassTheProgramTellsTheUserAndEndsWith73) {
  const std::string prefix = TestPath("prefix");
  QProcess install;
  install.start("cmake", {"--install", QString::fromStdString(BuildPath("")), "--prefix",
                          QString::fromStdString(prefix)});
  ASSERT_TRUE(install.waitForFinished(60000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
  const std::string library = platform::JoinPath(prefix, "lib/ondo/libondolib.so");
  fs::copy_file(BuildPath("tests/nosearchlib/libondolib.so"), library, fs::copy_options::overwrite_existing);

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("ONDO_REGISTRY_DIR");  // the installation's own registry, as installed
  env.insert("ONDO_HEADLESS", "1");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  QProcess program;
  program.setProcessEnvironment(env);
  program.start(QString::fromStdString(platform::JoinPath(prefix, "bin/ondo")), {});
  ASSERT_TRUE(program.waitForFinished(60000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 73);  // code 11 as the system sees it
  const std::string events = ReadTestFile(platform::EventLogPath());
  EXPECT_NE(events.find("An error occurred while trying to create the Ondo search."), std::string::npos)
      << events;
  EXPECT_NE(events.find("Please reinstall Ondo and try again."), std::string::npos) << events;
}

}  // namespace
}  // namespace ondo::test
