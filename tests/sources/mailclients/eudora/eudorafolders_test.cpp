// The Eudora mail folder's files read as untrusted: the ".toc" reader, the
// registry command line, the "descmap.pce" lines and tree, and the
// converted-attachment paths that may only name files of the attachment
// folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/settings/adminini.h"
#include "platform/registry.h"
#include "scanning/mail/attachments.h"
#include "sources/mailclients/eudora/eudoraattachments.h"
#include "sources/mailclients/eudora/eudorafolders.h"
#include "store/mail/emailmessage.h"
#include "tests/sources/mailclients/eudora/eudora_fixture.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

TEST(EudoraToc, HostileTablesGiveOnlyTheEntriesTheFileAndTheMailboxHold) {
  const std::string folder = Home();
  const auto read = [&](const std::string& bytes, std::int64_t mboxSize) {
    WriteFile(folder + "/t.toc", bytes);
    return TEudoraTOC(folder + "/t.toc").ReadEntries(mboxSize);
  };
  const TocEntry a{0, 100, 1767000000, 0}, b{100, 50, 0, 7};
  EXPECT_TRUE(read(EudoraTocBytes({a}).substr(0, 103), 1000).empty());
  EXPECT_EQ(TEudoraTOC(folder + "/missing.toc").Count(), 0);
  // The stated count is capped by the file; a cut last entry is not read.
  WriteFile(folder + "/t.toc", EudoraTocBytes({a, b}, 65535));
  EXPECT_EQ(TEudoraTOC(folder + "/t.toc").Count(), 2);
  EXPECT_EQ(read(EudoraTocBytes({a, b}, 65535), 1000).size(), 2u);
  EXPECT_EQ(read(EudoraTocBytes({a, b}).substr(0, 104 + 218 + 100), 1000).size(), 1u);

  const TEudoraEntryArray entries = read(EudoraTocBytes({a, b}), 1000);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].Offset, 100);
  EXPECT_EQ(entries[1].Length, 50);
  EXPECT_FALSE(entries[0].Read);
  EXPECT_TRUE(entries[1].Read);
  EXPECT_EQ(entries[0].Date, UnixTimeToLocalDateTime(1767000000));
  EXPECT_EQ(entries[1].Date, UnixTimeToLocalDateTime(0));

  // Past the mailbox: an offset at its end, an end beyond it.
  const TocEntry atEnd{1000, 0, 0, 1}, beyond{900, 101, 0, 1}, last{900, 100, 0, 1};
  const TEudoraEntryArray past = read(EudoraTocBytes({atEnd, beyond, last}), 1000);
  ASSERT_EQ(past.size(), 1u);
  EXPECT_EQ(past[0].Offset, 900);
  // A date from 2038 on keeps no date of the table.
  const TEudoraEntryArray late = read(EudoraTocBytes({{0, 0, 0xFFFFFFFFu, 1}, {0, 0, 0x80000000u, 1}}), 1000);
  ASSERT_EQ(late.size(), 2u);
  EXPECT_EQ(late[0].Date, 0);
  EXPECT_EQ(late[1].Date, 0);
}

TEST(EudoraCommandLine, TokensComeOffOneByOne) {
  struct Case {
    std::string text, token, rest;
  };
  const Case cases[] = {
      {"\"/opt/e/eudora\" /home/u/Mail", "/opt/e/eudora", "/home/u/Mail"},
      {"  /opt/eudora   /home/u/Mail x", "/opt/eudora", "  /home/u/Mail x"},
      {"/home/u/Mail", "/home/u/Mail", ""},
      {"\"/a b/c\"", "/a b/c", ""},
      {"\"/unterminated path", "/unterminated path", ""},
      {"   ", "", "   "},
      {"\"\" rest", "", "\"\" rest"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(NextCommandLineToken(text), c.token) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

TEST(EudoraDescmap, LinesKeepCommasInNamesAndNeedFourFields) {
  struct Case {
    std::string line;
    bool ok;
    std::string name, file, type;
  };
  const Case cases[] = {
      {"In,In.mbx,S,N", true, "In", "In.mbx", "S"},
      {"Smith, Jones, and Co,smith.mbx,S,N", true, "Smith, Jones, and Co", "smith.mbx", "S"},
      {"Sub,Sub.fol,F,Y", true, "Sub", "Sub.fol", "F"},
      {"Caf\xe9,cafe.mbx,S,N", true, "Caf\xc3\xa9", "cafe.mbx", "S"},
      {"Back\\slash,b.mbx,S,N", true, "Back\\slash", "b.mbx", "S"},
      {"Three,fields,S", false, "", "", ""},
      {"", false, "", "", ""},
  };
  for (const Case& c : cases) {
    std::string name, file, type;
    EXPECT_EQ(ParseDescmapLine(c.line, name, file, type), c.ok) << c.line;
    if (!c.ok) continue;
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(file, c.file);
    EXPECT_EQ(type, c.type);
  }
}

class EudoraFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { mail = Home() + "/Eudora"; }
  std::string mail;
};

TEST_F(EudoraFolderTest, TheDescmapTreeSkipsMissingLoopingAndEscapingEntries) {
  WriteFile(mail + "/DESCMAP.PCE",
            "In,In.mbx,S,N\r\nSub,Sub.fol,F,N\r\nGone,Gone.mbx,S,N\r\nThree,fields,S\r\n"
            "A, B and C,abc.mbx,S,N\r\nLoop,loop,F,N\r\nUp,..,F,N\r\nEtc,../../etc/passwd,S,N\r\n" +
                std::string(5000, 'x') + ",long.mbx,S,N\r\n");
  WriteFile(mail + "/in.MBX", "");
  WriteFile(mail + "/abc.mbx", "");
  WriteFile(mail + "/long.mbx", "");
  WriteFile(mail + "/Sub.fol/descmap.pce", "Box,Box.mbx,S,N\nEmpty,Empty.fol,F,N\n");
  WriteFile(mail + "/Sub.fol/Box.mbx", "");
  WriteFile(mail + "/Sub.fol/Empty.fol/descmap.pce", "Nothing,none.mbx,S,N\n");
  fs::create_directory_symlink(mail, mail + "/loop");

  const TFolderList scan = DiscoverEudoraFolders(false, mail);
  std::vector<std::string> names;
  for (const TMBoxFolder& row : scan) {
    names.push_back(row.FolderName);
    EXPECT_TRUE(row.ProfileName.empty());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"In", "Sub\\Box", "A, B and C"}));
  EXPECT_EQ(scan.Folders(0).FileName, mail + "/in.MBX");
  EXPECT_EQ(scan.Folders(1).Level, 2);

  const TFolderList tree = DiscoverEudoraFolders(true, mail);
  std::vector<std::string> rows;
  for (const TMBoxFolder& row : tree) rows.push_back(std::to_string(row.Level) + ":" + row.FolderName);
  EXPECT_EQ(rows, (std::vector<std::string>{"0:Eudora", "1:In", "1:Sub", "2:Sub\\Box", "1:A, B and C"}));
  EXPECT_TRUE(DiscoverEudoraFolders(false, Home() + "/none").Count() == 0);
}

TEST_F(EudoraFolderTest, SubfoldersAreEnteredUpTo32Levels) {
  std::string folder = mail;
  for (int level = 1; level <= kMaxEudoraDepth + 3; ++level) {
    WriteFile(folder + "/descmap.pce", "Box,box.mbx,S,N\nDeeper,d,F,N\n");
    WriteFile(folder + "/box.mbx", "");
    folder += "/d";
  }
  const TFolderList list = DiscoverEudoraFolders(false, mail);
  ASSERT_EQ(list.Count(), kMaxEudoraDepth);
  EXPECT_EQ(list.Folders(kMaxEudoraDepth - 1).Level, kMaxEudoraDepth);
}

TEST_F(EudoraFolderTest, TheMailFolderComesFromTheSettingOrTheCopiedCommandLine) {
  const std::string iniPath = Home() + "/state.ini";
  TAdminIni ini(iniPath);
  SetStateIni(&ini);
  const std::string other = Home() + "/Other";
  fs::create_directories(mail);
  EXPECT_EQ(LocateEudoraMailFolder(), "");
  {
    platform::TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kEudoraCommandLineKey, true));
    registry.WriteString("current", "\"/opt/e/eudora\" " + mail);
  }
  EXPECT_EQ(LocateEudoraMailFolder(), mail);
  EXPECT_EQ(ini.ReadString("General", "EudoraFolder", ""), mail);
  EXPECT_NE(ReadAll(iniPath).find(mail), std::string::npos);
  // A setting naming a folder wins; one that names nothing falls back.
  fs::create_directories(other);
  ini.WriteString("General", "EudoraFolder", other);
  EXPECT_EQ(LocateEudoraMailFolder(), other);
  ini.WriteString("General", "EudoraFolder", Home() + "/gone");
  EXPECT_EQ(LocateEudoraMailFolder(), mail);
  {
    platform::TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kEudoraCommandLineKey, true));
    registry.WriteString("current", "\"/opt/e/eudora\" " + Home() + "/nowhere");
  }
  ini.WriteString("General", "EudoraFolder", "");
  EXPECT_EQ(LocateEudoraMailFolder(), "");
  SetStateIni(nullptr);
}

TEST_F(EudoraFolderTest, TheAttachmentFolderIsTheIniOrAttachAndMustExist) {
  fs::create_directories(mail + "/Attach");
  EXPECT_EQ(GetEudoraAttachmentFolder(mail), mail + "/Attach");
  const std::string other = Home() + "/files";
  fs::create_directories(other);
  WriteFile(mail + "/EUDORA.INI", "[Settings]\nAutoReceiveAttachmentsDirectory=" + other + "\n");
  EXPECT_EQ(GetEudoraAttachmentFolder(mail + "/"), other);  // another folder text: found anew
  WriteFile(Home() + "/Plain/eudora.ini", "[Settings]\nAutoReceiveAttachmentsDirectory=C:\\Eudora\\attach\n");
  EXPECT_EQ(GetEudoraAttachmentFolder(Home() + "/Plain"), "");
}

TEST_F(EudoraFolderTest, ConvertedAttachmentsNameOnlyFilesOfTheAttachmentFolder) {
  const std::string attach = mail + "/attach";
  for (const char* name : {"quoted report.pdf", "plain.txt", "moved.txt", "win.txt"})
    WriteFile(attach + "/" + name, "attachment text");
  WriteFile(Home() + "/x", "outside");
  WriteFile(Home() + "/secret.txt", "outside");
  fs::create_symlink(Home() + "/secret.txt", attach + "/link.txt");
  const std::string wait = attach + "/";  // a folder text with a slash resolves the same
  struct Case {
    std::string line;
    std::string file;  // "" nothing indexed
    std::string name;
  };
  const Case cases[] = {
      {"Attachment Converted: \"" + attach + "/quoted report.pdf\"", attach + "/quoted report.pdf",
       "quoted report.pdf"},
      {"Attachment Converted: " + wait + "plain.txt", attach + "/plain.txt", "plain.txt"},
      {"Attachment Converted: /old/place/moved.txt", attach + "/moved.txt", "moved.txt"},
      {"Attachment Converted: \"C:\\Eudora\\attach\\win.txt\"", attach + "/win.txt", "win.txt"},
      {"Attachment Converted: /etc/passwd", "", "passwd"},
      {"Attachment Converted: ../../x", "", "x"},
      {"Attachment Converted: " + Home() + "/x", "", "x"},
      {"Attachment Converted: " + attach + "/link.txt", "", "link.txt"},
      {"Attachment Converted: " + attach + "/../secret.txt", "", "secret.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveEudoraAttachment(ConvertedAttachmentPaths(c.line)[0], attach), c.file) << c.line;

  // Through the walker's step, over a body with LF line ends.
  TAttachmentQueueHooks hooks;
  hooks.attachmentsTab = [] { return true; };
  SetAttachmentQueueHooks(hooks);
  TEmailMessage item(true);
  item.ClientName = kEudoraClient;
  item.Uid = 77;
  item.Position = 1234;
  item.Body = "Hello, see Attachment Converted: not at a line start\n";
  for (const Case& c : cases) item.Body += c.line + "\n";
  bool mustWait = true;
  std::string names;
  ExtractEudoraAttachments(item, mustWait, names, attach);
  std::string expectedNames;
  std::vector<std::string> queued;
  for (const Case& c : cases) {
    expectedNames += (expectedNames.empty() ? "" : ",") + c.name;
    if (!c.file.empty()) queued.push_back(c.file);
  }
  EXPECT_FALSE(mustWait);
  EXPECT_TRUE(item.AttachmentsDone());
  EXPECT_EQ(names, expectedNames);
  ASSERT_EQ(AttachmentQueueLength(), queued.size());
  for (std::size_t i = 0; i < queued.size(); ++i) {
    const TAttachment* a = AttachmentQueueItem(i);
    EXPECT_EQ(a->path, queued[i]);
    EXPECT_EQ(a->parentUid, 77u);
    EXPECT_EQ(a->position, 1234);
    EXPECT_EQ(a->clientName, "Eudora");
    EXPECT_EQ(a->size, 15);
  }
  ClearAttachmentQueue();
  SetAttachmentQueueHooks({});
}

}  // namespace
}  // namespace ondo::test
