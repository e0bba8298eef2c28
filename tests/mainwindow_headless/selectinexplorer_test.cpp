// Locating a file: the file manager on a private session bus is asked to
// show it selected; with no file manager there, its folder opens through
// the program starter.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <filesystem>
#include <fstream>

#include "core/shell.h"
#include "mainwindow/commands/itemopening.h"
#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

// Runs SelectInExplorer against a private D-Bus session, first with a helper playing the file
// manager, then without it. WaitFor polls every 20 ms for up to 20 seconds, since the other
// processes answer in their own time, and ReadAll reads what the helper recorded. A replaced
// program starter collects launches instead of running them, so the test can tell which of the two
// ways was taken.
bool WaitFor(const std::function<bool()>& done) {
  const QDeadlineTimer deadline(20000);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(20);
  }
  return true;
}

// A file that does not exist yet reads as empty, so polling may begin before the helper writes.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SelectInExplorerTest, TheFileManagerOnTheBusShowsTheFileElseItsFolderOpens) {
  const std::string root = TestRoot() + "/locate";
  fs::create_directories(root + "/bus");
  fs::create_directories(root + "/my docs");
  std::ofstream(root + "/my docs/a b.txt") << "x";
  // A bus of our own, with nothing to start on demand.
  std::ofstream(root + "/bus.conf") << "<busconfig><type>session</type><listen>unix:dir=" << root
                                    << "/bus</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                                       "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                       "<allow own=\"*\"/></policy></busconfig>";
  QProcess daemon;
  // Without forking, the daemon stays this process's child and can be killed at the end; it prints
  // its address to the output read below.
  daemon.start("dbus-daemon", {"--config-file=" + QString::fromStdString(root + "/bus.conf"), "--nofork", "--print-address"});
  ASSERT_TRUE(daemon.waitForStarted());
  ASSERT_TRUE(daemon.waitForReadyRead(10000));
  const QByteArray address = daemon.readLine().trimmed();
  ASSERT_FALSE(address.isEmpty());
  // Set before the helper starts, which inherits it, and before SelectInExplorer needs the session
  // bus.
  setenv("DBUS_SESSION_BUS_ADDRESS", address.constData(), 1);

  std::vector<ProgramLaunch> started;
  const ProgramStarter previous = SetProgramStarter([&](const ProgramLaunch& launch) {
    started.push_back(launch);
    return true;
  });
  const std::string record = root + "/shown.txt";
  QProcess manager;
  manager.start(QString::fromStdString(HelperPath("fake_filemanager")), {QString::fromStdString(record)});
  ASSERT_TRUE(manager.waitForStarted());
  // Without this wait the call could come before the helper is on the bus and open the folder
  // instead.
  ASSERT_TRUE(WaitFor([&] { return fs::exists(record + ".ready"); }));
  SelectInExplorer(root + "/my docs/a b.txt");
  EXPECT_TRUE(WaitFor([&] { return !ReadAll(record).empty(); }));
  EXPECT_EQ(ReadAll(record), "file://" + root + "/my%20docs/a%20b.txt\n");
  EXPECT_TRUE(started.empty());

  // Without the bus's file manager: the desktop's program for folders.
  manager.kill();
  // The bus drops the helper's name once the process is gone, so the next call finds no file
  // manager.
  manager.waitForFinished();
  const std::string apps = std::string(std::getenv("XDG_DATA_HOME")) + "/applications";
  fs::create_directories(apps);
  std::ofstream(apps + "/files.desktop") << "[Desktop Entry]\nType=Application\nName=Files\nExec=filemanager %U\n";
  std::ofstream(std::string(std::getenv("XDG_CONFIG_HOME")) + "/mimeapps.list")
      << "[Default Applications]\ninode/directory=files.desktop\n";
  SelectInExplorer(root + "/my docs/a b.txt");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program, "filemanager");
  // The folder arrives as a plain path in a single argument, its space intact, unlike the
  // percent-encoded URI above.
  EXPECT_EQ(started[0].arguments, (std::vector<std::string>{root + "/my docs"}));
  // The starter refers to the local list and the variable is process-wide, so both are put back
  // before the test ends.
  SetProgramStarter(previous);
  daemon.kill();
  daemon.waitForFinished();
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace
}  // namespace ondo::test
