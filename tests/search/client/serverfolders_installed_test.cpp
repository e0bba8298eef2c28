// The installed program with a server folder in its saved-searches tree: the
// check timer asks the server (a test server on 127.0.0.1) for its published
// searches and stores them in "saved searches/127.0.0.1/", under the folder.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <QUrlQuery>

#include <filesystem>
#include <fstream>

#include "platform/folders.h"
#include "platform/winbus.h"
#include "tests/core/loopback_http.h"
#include "tests/search/serversearch_fixture.h"
#include "tests/support/installed_program.h"
#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

std::string Cmd(const std::string& path) {
  const std::size_t question = path.find('?');
  const QUrlQuery query(QString::fromStdString(question == std::string::npos ? "" : path.substr(question + 1)));
  return query.queryItemValue("cmd").toStdString();
}

TEST(ServerFoldersInstalled, TheCheckTimerDownloadsThePublishedSearchesIntoTheServersFolder) {
  const std::string prefix = platform::JoinPath(TestRoot(), "prefix");
  ASSERT_EQ(InstallProgram(prefix), "");
  const QProcessEnvironment env = InstalledProgramEnvironment();
  const std::string data = InstalledDataFolder();
  const std::string saved = platform::JoinPath(data, "saved searches");
  fs::create_directories(saved);
  fs::permissions(data, fs::perms::owner_all);
  {
    TSearchState mail(7, 4, 1);
    mail.TabName = "Files";
    mail.SetFolder(saved);
    mail.SetBaseName("Mail");
    mail.SaveToFile();
  }
  LoopbackHttpServer peer([](const HttpSeen& seen) {
    HttpAnswer a;
    if (Cmd(seen.path) == "publishednames") a.body = "2\r\n5,1:Reports\r\n6,1:../Escape\r\n";
    if (Cmd(seen.path) == "publishedsearches") {
      a.body = "2\r\n" + ServerSearchXml("ServerSearch3:Reports", "far.example", 1, "/x", "y", true, "Files", 5, 1) +
               ".\r\n" + ServerSearchXml("ServerSearch4:../Escape", "h", 1, "/", "c", false, "Files", 6, 1) + ".\r\n";
    }
    return a;
  });
  std::ofstream(platform::JoinPath(data, "state.ini"), std::ios::binary)
      // The shipped packages count as installed: only the server's search arrives.
      << "[General]\nCheckTrees=1\nSupportServerSearches=1\nStandardSearchesVer=1685\nSampleSearchesVer=1685\n[Servers]\nName0=127.0.0.1\nLoc0=127.0.0.1\nPort0="
      << peer.Port() << "\nRoot0=/\nCommand0=ondo\n";
  std::ofstream(platform::JoinPath(data, "searchestree.ini"), std::ios::binary)
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<searchestree version=\"1\">\n"
         " <node order=\"0\" image=\"1\" expanded=\"0\" caption=\"Mail\""
         " values=\"NodeType=s&#13;Name=Mail&#13;InLocalSearches=t&#13;\"/>\n"
         " <node order=\"1\" image=\"2\" expanded=\"1\" caption=\"127.0.0.1\""
         " values=\"NodeType=sf&#13;ServerIniIndex=0&#13;ServerStatus=nl&#13;\">\n"
         "  <node order=\"2\" image=\"-1\" expanded=\"0\" caption=\"Loading...\" values=\"NodeType=st&#13;\"/>\n"
         " </node>\n"
         "</searchestree>\n";

  QProcess program;
  const platform::HWND window = StartInstalledProgram(program, prefix, env);
  ASSERT_NE(window, 0u) << ReadTestFile(platform::JoinPath(data, "usage.log"));
  const std::string stored = platform::JoinPath(saved, "127.0.0.1/Reports.Ondo");
  for (int i = 0; i < 600 && !fs::exists(stored); ++i) QThread::msleep(100);
  EXPECT_TRUE(fs::exists(stored)) << ReadTestFile(platform::JoinPath(data, "usage.log"));
  ASSERT_TRUE(platform::PostMessage(window, platform::WM_CLOSE, 0, 0));
  ASSERT_TRUE(program.waitForFinished(60000));
  EXPECT_EQ(program.exitCode(), 64);

  // Only the good search, inside the server's folder; the tree holds it. It
  // was selected and loaded after the first check, so its working copy was
  // written at the close, as Email's (the start's search on screen: no
  // selection was stored).
  // (The factory searches the start-up copied from the program folder are
  // not counted.)
  const std::string programFolder = platform::JoinPath(prefix, "lib/ondo");
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(saved)) {
    const std::string name = fs::relative(entry.path(), saved).string();
    if (entry.is_regular_file() && !fs::exists(platform::JoinPath(programFolder, name))) files.push_back(name);
  }
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"127.0.0.1/Reports.Ondo", "127.0.0.1/Reports.OndoB", "Email.OndoB",
                                             "Mail.Ondo"}));
  const std::string tree = ReadTestFile(platform::JoinPath(data, "searchestree.ini"));
  EXPECT_NE(tree.find("caption=\"Reports\""), std::string::npos) << tree;
  EXPECT_NE(tree.find("ServerLoc=127.0.0.1"), std::string::npos) << tree;
  const std::string usage = ReadTestFile(platform::JoinPath(data, "usage.log"));
  EXPECT_EQ(usage.find("Saved Searches Tree Assert"), std::string::npos) << usage;
  EXPECT_NE(usage.find("was skipped"), std::string::npos) << usage;
  // The client's own address of the server, not the one the server wrote.
  EXPECT_NE(ReadTestFile(stored).find("<DBLocation>127.0.0.1</DBLocation>"), std::string::npos) << ReadTestFile(stored);
}

}  // namespace
}  // namespace ondo::test
