#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/logs/assertion.h"
#include "core/settings/safeini.h"
#include "search/saved/searchlocator.h"
#include "search/saved/searchstatefile.h"
#include "tests/search/searchscreen_fixture.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

TEST(SearchLocatorTest, TextFormRoundTripsAndComparesIgnoringCase) {
  const TSearchLocator local("Mail", true, "");
  const TSearchLocator remote("Mail", false, "srv1");
  EXPECT_EQ(SearchLocatorText(local), "l//Mail");
  EXPECT_EQ(SearchLocatorText(remote), "nl/srv1/Mail");
  EXPECT_EQ(TSearchLocator::CreateFromText("l//Mail"), local);
  EXPECT_EQ(TSearchLocator::CreateFromText("nl/srv1/Mail\r\nrest"), remote);
  EXPECT_THROW(TSearchLocator::CreateFromText("l/Mail"), AssertionFailure);

  EXPECT_TRUE(SameSearchLocator(local, TSearchLocator("MAIL", true, ""), false));
  EXPECT_FALSE(SameSearchLocator(local, remote, false));
  EXPECT_FALSE(SameSearchLocator(local, remote, true));
  EXPECT_TRUE(SameSearchLocator(remote, TSearchLocator("mail", false, "SRV1"), false));
  EXPECT_TRUE(SameSearchLocator(remote, TSearchLocator("mail", false, "other"), true));

  EXPECT_EQ(EscapeMenuAmpersands("Q&A"), "Q&&A");
  EXPECT_EQ(UnescapeMenuAmpersands("Q&&A"), "Q&A");
}

TEST_F(SearchScreenTest, SelectionKeysRoundTripAndOldKeysLoad) {
  TSafeIni ini(platform::JoinPath(dataFolder_, "state.ini"));
  TCurSearchSelectionInfo info;
  info.place = kSelectionFavorites;
  info.SetLocator(TSearchLocator("Mail", false, "srv1"));
  info.path = "/ignored/unless/opened.Ondo";
  info.Save(ini);
  EXPECT_EQ(ini.ReadString("General", "CurSearchSelectionInfo.m_searchLocator", ""), "nl/srv1/Mail");
  EXPECT_EQ(ini.ReadString("General", "CurSearchSelectionInfo.m_path", "x"), "");
  TCurSearchSelectionInfo back;
  back.Load(ini);
  EXPECT_EQ(back.place, kSelectionFavorites);
  EXPECT_EQ(back.locator, info.locator);
  EXPECT_EQ(back.GetFilePath(), folder_ + "/srv1/Mail.Ondo");

  info.place = kSelectionOpenedFile;
  info.path = "/tmp/opened.Ondo";
  info.Save(ini);
  back.Load(ini);
  EXPECT_EQ(back.GetFilePath(), "/tmp/opened.Ondo");

  TSafeIni old(platform::JoinPath(dataFolder_, "old.ini"));
  old.WriteString("General", "CurSearchSelectionInfo.m_name", "Files");
  old.WriteString("General", "CurSearchSelectionInfo.m_server", "");
  old.WriteInteger("General", "CurSearchSelectionInfo.m_location", 1);
  back.Load(old);
  EXPECT_EQ(back.locator, TSearchLocator("Files", true, ""));
  EXPECT_EQ(back.place, kSelectionSavedTree);
  EXPECT_EQ(back.GetFilePath(), folder_ + "/Files.Ondo");

  // A locator text that is no locator counts as absent: the old keys hold.
  old.WriteString("General", "CurSearchSelectionInfo.m_searchLocator", "l/Broken");
  EXPECT_NO_THROW(back.Load(old));
  EXPECT_EQ(back.locator.name, "Files");
}

TEST_F(SearchScreenTest, UnusableFilesWriteTheirBlocks) {
  EXPECT_EQ(LoadSearchStateFile(platform::JoinPath(folder_, "missing.Ondo")), nullptr);

  const std::string text = Write("notes.txt", "hello");
  try {
    LoadSearchStateFile(text);
    ADD_FAILURE() << "a .txt file loaded";
  } catch (const ESearchStateFile& error) {
    EXPECT_STREQ(error.what(), "Attempting to load invalid save file.");
  }
  const std::string stars(20, '*');
  EXPECT_NE(UsageLog().find(stars + "\r\nAttempting to load non-ondo saved search file.\r\nFilename: " + text +
                            "\r\n" + stars + "\r\n"),
            std::string::npos)
      << UsageLog();

  const std::string noTab = Write("NoTab.Ondo", "<?xml version=\"1.0\"?>\r\n<SearchState Version=\"1\">\r\n"
                                                "\t<Search>x</Search>\r\n</SearchState>\r\n");
  try {
    LoadSearchStateFile(noTab);
    ADD_FAILURE() << "a state without a tab loaded";
  } catch (const ESearchStateFile& error) {
    EXPECT_STREQ(error.what(), "Error loading search state from XML.");
  }
  const std::string log = UsageLog();
  EXPECT_NE(log.find(stars + "\r\nError loading XML file.\r\nFilename: " + noTab + "\r\nFile size: " +
                     std::to_string(fs::file_size(noTab)) +
                     "\r\nCreateFile successful\r\n-- XML Dump --\r\n<?xml version=\"1.0\"?>\r\n<SearchState Version=\"1\">\r\n"
                     "\t<Search>x</Search>\r\n</SearchState>\r\n-- End of XML Dump --\r\n" + stars),
            std::string::npos)
      << log;
}

TEST_F(SearchScreenTest, LocalSearchesLoadInKindOrderAndSkipUnreadableFiles) {
  for (const char* name : {"Mine", "All", "Contacts", "Files", "Attachments", "Email"}) {
    SaveSearch(name, "Files", "", {{"Name", ""}});
  }
  Write(".Hidden.Ondo", "<?xml version=\"1.0\"?>\r\n");
  Write("Other.ondo", "<?xml version=\"1.0\"?>\r\n");  // another spelling: not a saved search
  Write("Cut.Ondo", "<?xml version=\"1.0\"?>\r\n<SearchState");
  const std::string dotted = platform::JoinPath(TestRoot(), "a.b");
  const std::string plan = SaveSearch(dotted, "Plan 2.5", "Email", "", {{"From", "x"}});

  LoadLocalSearches(folder_, true, LocalSearches());
  std::vector<std::string> names;
  for (const auto& data : LocalSearches()) names.push_back(data->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"Email", "Attachments", "Files", "Contacts", "All", "Mine"}));
  EXPECT_NE(UsageLog().find("Filename: " + platform::JoinPath(folder_, "Cut.Ondo")), std::string::npos);

  auto data = CreateSearchNodeData(plan, true);
  EXPECT_EQ(data->GetName(), "Plan 2.5");
  EXPECT_EQ(data->GetFilePath(), plan);
  EXPECT_EQ(data->GetWorkingCopyPath(), platform::JoinPath(dotted, "Plan 2.5.OndoB"));
  EXPECT_EQ(data->imageIndex, 1);
  EXPECT_EQ(data->GetCaption(), "Plan 2.5");

  TSearchNodeData* mine = FindSearchNodeData(TSearchLocator("MINE", true, ""));
  ASSERT_NE(mine, nullptr);
  mine->deleted = true;
  EXPECT_EQ(FindSearchNodeData(TSearchLocator("Mine", true, "")), nullptr);
  EXPECT_EQ(LocalSearches().size(), 6u);
  FreeLocalSearches();
  EXPECT_TRUE(LocalSearches().empty());
}

}  // namespace
}  // namespace ondo::test
