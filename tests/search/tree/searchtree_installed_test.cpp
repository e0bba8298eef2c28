// The installed program with searches trees on disk: an old tree file is
// converted once and then left byte for byte as it is; a tree file that does
// not read is kept beside the rebuilt tree.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <filesystem>
#include <fstream>

#include "core/text/textfiles.h"
#include "platform/folders.h"
#include "platform/winbus.h"
#include "search/saved/savedsearch.h"
#include "tests/support/test_env.h"
#include "tests/support/installed_program.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

class SearchTreeInstalledTest : public InstalledProgramTest {
 protected:
  void SetUp() override {
    InstalledProgramTest::SetUp();
    if (HasFatalFailure()) return;
    saved_ = platform::JoinPath(Data(), "saved searches");
    fs::create_directories(saved_);
    fs::permissions(Data(), fs::perms::owner_all);
    for (const char* name : {"Mail", "Notes"}) {
      TSearchState state(7, 4, 1);
      state.TabName = "Files";
      state.SetFolder(saved_);
      state.SetBaseName(name);
      state.SaveToFile();
    }
  }

  std::string Data() const { return DataFolder(); }
  std::string TreeFile() const { return platform::JoinPath(Data(), "searchestree.ini"); }

  // Starts the program, waits for its window and closes it.
  void Run() {
    QProcess program;
    const platform::HWND window = StartInstalledProgram(program, prefix_, env_);
    ASSERT_NE(window, 0u) << ReadAll(platform::JoinPath(Data(), "usage.log"));
    CloseWindow(program, window);
  }

  std::string saved_;
};

TEST_F(SearchTreeInstalledTest, AnOldTreeIsConvertedOnceAndABrokenOneKept) {
  std::ofstream(TreeFile(), std::ios::binary)
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<searchestree version=\"1\">\n"
         " <node order=\"0\" image=\"0\" expanded=\"1\" caption=\"Mine\" values=\"\">\n"
         "  <node order=\"1\" image=\"1\" expanded=\"0\" caption=\"Mail\" values=\"s\"/>\n"
         " </node>\n"
         " <node order=\"2\" image=\"1\" expanded=\"0\" caption=\"Notes\" values=\"s\"/>\n"
         " <node order=\"3\" image=\"1\" expanded=\"0\" caption=\"Gone\" values=\"s\"/>\n"
         "</searchestree>\n";
  // The trees are checked at every change; the shipped packages count as
  // installed (a tree that reads gets them only by version).
  std::ofstream(platform::JoinPath(Data(), "state.ini"), std::ios::binary)
      << "[General]\nCheckTrees=1\nStandardSearchesVer=1685\nSampleSearchesVer=1685\n";
  Run();
  const std::string ini = ReadAll(platform::JoinPath(Data(), "state.ini"));
  EXPECT_NE(ini.find("SearchesTreeIniVer_searchestree=1773"), std::string::npos) << ini;
  const std::string converted = ReadAll(TreeFile());
  EXPECT_NE(converted.find("caption=\"Mail\" values=\"NodeType=s&#13;Name=Mail&#13;InLocalSearches=t&#13;\""),
            std::string::npos)
      << converted;
  EXPECT_NE(converted.find("caption=\"Mine\" values=\"NodeType=f&#13;\""), std::string::npos) << converted;
  EXPECT_EQ(converted.find("Gone"), std::string::npos) << "a search without its file is dropped";

  Run();
  EXPECT_EQ(ReadAll(TreeFile()), converted) << "a second start changes nothing";

  std::ofstream(TreeFile(), std::ios::binary | std::ios::trunc) << "garbage\n";
  Run();
  EXPECT_EQ(ReadAll(TreeFile() + ".bad"), "garbage\n");
  const std::string rebuilt = ReadAll(TreeFile());
  EXPECT_NE(rebuilt.find("caption=\"Mail\""), std::string::npos) << rebuilt;
  EXPECT_NE(rebuilt.find("caption=\"Notes\""), std::string::npos) << rebuilt;
  EXPECT_EQ(ReadAll(platform::JoinPath(Data(), "usage.log")).find("Saved Searches Tree Assert"), std::string::npos);
}

}  // namespace
}  // namespace ondo::test
