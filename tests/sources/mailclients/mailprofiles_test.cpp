// Profile discovery over files in the test's HOME, and the prefs.js reader.
#include <gtest/gtest.h>

#include <filesystem>

#include "sources/mailclients/mailprofiles.h"
#include "store/datafolder.h"
#include "tests/sources/mailclients/profile_fixture.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

std::string Names(const TMBoxProfileList& profiles) {
  std::string out;
  for (const TMBoxProfile& p : profiles) out += (out.empty() ? "" : ",") + p.Name + "=" + p.Kind;
  return out;
}

TEST(MailProfilesTest, ThunderbirdRootsRelativeAbsoluteSnapAndSkips) {
  const std::string tb = platform::JoinPath(Home(), ".thunderbird");
  const std::string snap = platform::JoinPath(Home(), "snap/thunderbird/common/.thunderbird");
  const std::string elsewhere = platform::JoinPath(Home(), "elsewhere/prof");
  for (const std::string& dir : {tb + "/rel.default", elsewhere, snap + "/s.default", tb + "/noprefs"})
    fs::create_directories(dir);
  for (const std::string& dir : {tb + "/rel.default", elsewhere, snap + "/s.default"})
    WriteFile(dir + "/prefs.js", "");
  WriteFile(tb + "/profiles.ini",
            "[Profile0]\nName=default\nPath=rel.default\n\n[Profile1]\nName=abs\nPath=" + elsewhere +
                "\n\n[Profile2]\nName=nop\nPath=noprefs\n\n[Profile3]\nName=\nPath=x\n\n"
                "[Profile12]\nName=late\nPath=rel.default\n");
  // The snap root lists its own profile (a clashing name) and one already listed.
  WriteFile(snap + "/profiles.ini", "[Profile0]\nName=default\nPath=s.default\n\n[Profile1]\nName=again\nPath=" +
                                        tb + "/rel.default\n");
  const TMBoxProfileList profiles = ListMailProfiles();
  EXPECT_EQ(Names(profiles),
            "Thunderbird\\default=Thunderbird,Thunderbird\\abs=Thunderbird,Thunderbird\\default (snap)=Thunderbird");
  ASSERT_EQ(profiles.size(), 3u);
  EXPECT_EQ(profiles[0].Directory, tb + "/rel.default");
  EXPECT_EQ(profiles[1].Directory, elsewhere);
}

TEST(MailProfilesTest, NetscapeListOnlyWithoutOtherProfiles) {
  WriteFile(platform::JoinPath(StoreDataFolder(), "netscapeprofiles.txt"), "/old/ns/joe\n/old/ns/ann\n");
  EXPECT_EQ(Names(ListMailProfiles()), "joe=Netscape,ann=Netscape");
  const std::string seamonkey = platform::JoinPath(Home(), ".mozilla/seamonkey");
  fs::create_directories(seamonkey + "/x.default");
  WriteFile(seamonkey + "/x.default/prefs.js", "");
  WriteFile(seamonkey + "/profiles.ini", "[Profile0]\nName=suite\nPath=x.default\n");
  EXPECT_EQ(Names(ListMailProfiles()), "Mozilla\\suite=Mozilla");
}

TEST(MailProfilesTest, PrefLinesAndServersGroupedByNumber) {
  struct Case {
    const char* line;
    bool ok;
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {"user_pref(\"mail.server.server1.name\", \"Home\");", true, "mail.server.server1.name", "Home"},
      {"user_pref(\"mail.server.server1.port\", 993);", false, "", ""},
      {"user_pref(\"mail.server.server1.ok\", true);", false, "", ""},
      {"user_pref(\"a\", \"C:\\\\Mail\\\\x\");", true, "a", "C:\\\\Mail\\\\x"},
      {"garbage", false, "", ""},
  };
  for (const Case& c : cases) {
    std::string key, value;
    EXPECT_EQ(ParsePrefLine(c.line, key, value), c.ok) << c.line;
    if (c.ok) {
      EXPECT_EQ(key + "|" + value, std::string(c.key) + "|" + c.value);
    }
  }
  std::vector<TestServer> servers;
  for (int n = 1; n <= 12; ++n) servers.push_back({n, "s" + std::to_string(n)});
  servers[4].deferred = true;
  servers[5].type = "nntp";
  servers[6].type = "rss";
  const TServerInfoArray infos = ParseServerInfos(PrefsJs(servers) + "user_pref(\"mail.server.server3.directory-rel\", \"[ProfD]Mail/x\");\n" +
                                                  "user_pref(\"mail.server.server2.directory\", \"a\\\\\\\\b\");\n");
  ASSERT_EQ(infos.size(), 12u);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(infos[static_cast<std::size_t>(i)].Name, "s" + std::to_string(i + 1));
  EXPECT_TRUE(infos[4].Deferred);
  EXPECT_EQ(infos[5].ServerType, "nntp");
  EXPECT_EQ(infos[0].UserName, "nobody");
  EXPECT_EQ(infos[2].DirectoryRel, "[ProfD]Mail/x");
  EXPECT_EQ(infos[1].Directory, "a\\\\b");  // each pair made one
}

TEST(MailProfilesTest, PrefsFileInSaltFolderAndStaleDirectoryFallsBackToRelative) {
  const std::string profile = platform::JoinPath(Home(), "p");
  fs::create_directories(profile + "/xy.slt");
  EXPECT_EQ(FindPrefsFile(profile), "");
  WriteFile(profile + "/xy.slt/prefs.js", "");
  EXPECT_EQ(FindPrefsFile(profile), profile + "/xy.slt/prefs.js");
  fs::create_directories(profile + "/Mail/Local Folders");
  TServerInfo server;
  server.Directory = "/gone/Mail/Local Folders";
  server.DirectoryRel = "[ProfD]Mail/Local Folders";
  EXPECT_EQ(AccountDirectory(server, profile), profile + "/Mail/Local Folders");
  server.DirectoryRel = "[ProfD]../../etc";
  EXPECT_EQ(AccountDirectory(server, profile), "");
}

}  // namespace
}  // namespace ondo::test
