// Mail-folder discovery of a profile's accounts, the walk's skips and the
// message status header.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "sources/mailclients/netscapefolders.h"
#include "store/mail/mailmessage.h"
#include "tests/sources/mailclients/profile_fixture.h"
#include "tests/support/ordinary_user.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

std::string Rows(const TFolderList& list) {
  std::string out;
  for (const TMBoxFolder& row : list)
    out += std::to_string(row.Level) + ":" + row.ProfileName + "|" + row.FolderName + "=" + row.DisplayName + ";";
  return out;
}

TEST(NetscapeFoldersTest, AccountFoldersSubfoldersAndTheDialogTree) {
  const std::string mail = MakeThunderbirdProfile();
  WriteFile(mail + "/Inbox", "");
  WriteFile(mail + "/Inbox.MSF", "// summary");
  WriteFile(mail + "/Inbox.sbd/Work", TestMessage{"w", "b"}.Text());
  WriteFile(mail + "/Inbox.sbd/notmail", "Subject: x\n");
  WriteFile(mail + "/filterlog.html", "");
  WriteFile(mail + "/Cache/Junk", "");
  WriteFile(mail + "/lowercase", "from - x\n");
  const TFolderList scan = DiscoverFolders(false);
  std::vector<std::string> keys;
  for (const TMBoxFolder& row : scan) keys.push_back(FolderKey(row));
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"Thunderbird\\default\\Local Folders\\Inbox",
                                            "Thunderbird\\default\\Local Folders\\Inbox\\Work",
                                            "Thunderbird\\default\\Local Folders\\lowercase"}));
  // The tree: profile, identity, the Inbox directory row standing for the file too.
  fs::remove(mail + "/lowercase");
  EXPECT_EQ(Rows(DiscoverFolders(true)),
            "0:|Thunderbird\\default=Thunderbird\\default;1:|Local Folders=Local Folders;"
            "2:Thunderbird\\default|Local Folders\\Inbox=Inbox;3:Thunderbird\\default|Local Folders\\Inbox\\Work=Work;");
  const std::vector<TFolderTreeNode> nodes =
      FillFolderTree(DiscoverFolders(true), {"Thunderbird\\default\\Local Folders\\Inbox\\Work"});
  ASSERT_EQ(nodes.size(), 4u);
  EXPECT_EQ(nodes[3].Parent, 2);
  EXPECT_EQ(nodes[2].Parent, 1);
  EXPECT_EQ(nodes[1].Parent, 0);
  EXPECT_EQ(nodes[3].StateImage, 1);
  EXPECT_EQ(nodes[2].StateImage, 2);
}

TEST(NetscapeFoldersTest, NewsAndFeedOnlyProfilesFallBackToAFolderSearch) {
  const std::string root = platform::JoinPath(Home(), ".thunderbird");
  const std::string profile = root + "/p";
  WriteFile(root + "/profiles.ini", "[Profile0]\nName=news\nPath=p\n");
  WriteFile(profile + "/prefs.js", PrefsJs({{1, "News", "nntp", profile + "/News"}, {2, "Feeds", "rss", profile + "/Feeds"},
                                            {3, "Gone", "none", "/nowhere"}}));
  WriteFile(profile + "/Mail/Local Folders/Inbox", "");
  WriteFile(profile + "/News/news.host/group", "");
  WriteFile(profile + "/session.json", "{}");
  std::vector<std::string> keys;
  for (const TMBoxFolder& row : DiscoverFolders(false)) keys.push_back(row.FolderName + "@" + std::to_string(row.Level));
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"Mail\\Local Folders\\Inbox@3", "News\\news.host\\group@3"}));
}

TEST(NetscapeFoldersTest, FifosAndLinkLoopsNeitherBlockNorRepeat) {
  const std::string mail = MakeThunderbirdProfile();
  WriteFile(mail + "/Inbox", TestMessage{"i", "b"}.Text());
  ASSERT_EQ(::mkfifo((mail + "/Pipe").c_str(), 0600), 0);
  fs::create_directories(mail + "/Loop.sbd");
  fs::create_directory_symlink(mail, mail + "/Loop.sbd/Back.sbd");
  WriteFile(mail + "/Loop.sbd/In", "");
  EXPECT_FALSE(IsMboxFile(mail + "/Pipe"));
  const TFolderList list = DiscoverFolders(false);
  std::vector<std::string> keys;
  for (const TMBoxFolder& row : list) keys.push_back(row.FolderName);
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"Local Folders\\Inbox", "Local Folders\\Loop\\In"}));
}

TEST(NetscapeFoldersTest, AnUnreadableMboxIsLeftOutAndTheOthersListed) {
  const std::string mail = MakeThunderbirdProfile();
  WriteFile(mail + "/Inbox", TestMessage{"i", "b"}.Text());
  WriteFile(mail + "/Locked", TestMessage{"l", "b"}.Text());
  RunAsOrdinaryUser([&] {
    fs::permissions(mail + "/Locked", fs::perms::none);
    std::vector<std::string> keys;
    for (const TMBoxFolder& row : DiscoverFolders(false)) keys.push_back(row.FolderName);
    EXPECT_EQ(keys, (std::vector<std::string>{"Local Folders\\Inbox"}));
    TMBoxFolder row{mail + "/Locked", "Locked", "Local Folders\\Locked", "Thunderbird\\default", 2};
    EXPECT_THROW(TNetscapeFolder folder(row), EBufferedFileError);
  });
}

TEST(NetscapeFoldersTest, SkippedFilesAndNames) {
  EXPECT_TRUE(IsSkippedFile("/p/Inbox.msf"));
  EXPECT_TRUE(IsSkippedFile("/p/x/CACHE/Inbox", "/p"));
  EXPECT_TRUE(IsSkippedFile("/p/cache.trash/Inbox", "/p"));
  EXPECT_FALSE(IsSkippedFile("/home/cache/p/Inbox", "/home/cache/p"));
  EXPECT_FALSE(IsSkippedFile("/p/Inbox"));
  EXPECT_FALSE(IsSkippedFile("/p/Sent.sbd"));
  std::string display, folder;
  MailFolderNames("Work.SBD", "Local\\Inbox", display, folder);
  EXPECT_EQ(display + "|" + folder, "Work|Local\\Inbox\\Work");
  MailFolderNames(std::string("Bad\xff", 4), "", display, folder);
  EXPECT_EQ(folder, "Bad\xef\xbf\xbd");
}

TEST(NetscapeFoldersTest, StatusValues) {
  struct Case {
    std::string headers;
    bool indexed;
    const char* state;
  };
  const Case cases[] = {
      {"X-Mozilla-Status: 0001\r\n", true, "Read"},
      {"X-Mozilla-Status: 0000\r\n", true, "Unread"},
      {"X-Mozilla-Status: 0009\r\n", false, ""},
      {"X-Mozilla-Status: 000z\r\n", false, ""},
      {"X-Mozilla-Status: 00001\r\n", true, ""},
      {"X-Mozilla-Status: 0008\r\nX-Mozilla-Status: 0001\r\n", true, "Read"},
      {"", true, ""},
  };
  for (const Case& c : cases) {
    TEmailMessage item(true);
    item.Message()->LoadFromBytes(c.headers + "Subject: s\r\n\r\nbody\r\n");
    EXPECT_EQ(ApplyMozillaStatus(item), c.indexed) << c.headers;
    if (c.indexed) {
      EXPECT_EQ(item.ReadState, c.state) << c.headers;
    }
  }
}

}  // namespace
}  // namespace ondo::test
