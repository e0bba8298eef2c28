// The Notes program folder: notes.ini edits, the names a database or server
// may have, the add-in list, the ID file's check and the password hand-over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/notes/notesapi.h"
#include "platform/notes/notesfolder.h"
#include "tests/platform/notes/notes_fixture.h"
#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;
using namespace platform::notes;

// The fixture's folder, first on PATH while it lives.
class NotesFolder : public TestNotesFolder {
 public:
  NotesFolder() { PutOnPath(); }
};

TEST(NotesIni, KeepsOtherLinesAndFindsKeysWithoutCase) {
  const std::string path = TestRoot() + "/notes.ini";
  std::ofstream(path) << "; kept\n[Notes]\nKitType=1\nmailfile=mail\\u1.nsf\n\n[Other]\nA=1\n";
  TNotesIni ini(path);
  EXPECT_EQ(ini.Get("notes", "MailFile"), "mail\\u1.nsf");
  ini.Set("Notes", "EXTMGR_ADDINS", "lnpass");
  ini.Set("Notes", "MAILFILE", "mail\\u2.nsf");
  ini.Set("Layer", "Init", "hang");
  ini.Remove("Other", "A");
  ASSERT_TRUE(ini.Save());
  EXPECT_EQ(ReadAll(path),
            "; kept\n[Notes]\nKitType=1\nMAILFILE=mail\\u2.nsf\nEXTMGR_ADDINS=lnpass\n\n[Other]\n[Layer]\nInit=hang\n");
}

TEST(NotesFolderNames, DatabasesAndServersStayInsideTheDataFolder) {
  const std::string root = TestRoot() + "/nf";
  fs::create_directories(root);
  const std::string data = root + "/data";
  struct Case {
    const char* server;
    const char* path;
    std::optional<std::string> file;
  };
  const Case cases[] = {
      {"", "names.nsf", data + "/names.nsf"},
      {"", "mail\\u1.nsf", data + "/mail/u1.nsf"},
      {"CN=S1/O=G1", "mail/u1.nsf", data + "/servers/S1/G1/mail/u1.nsf"},
      {"S1/G1", "mail\\u1.nsf", data + "/servers/S1/G1/mail/u1.nsf"},
      {"", "..\\outside.nsf", std::nullopt},
      {"", "/etc/passwd", std::nullopt},
      {"", "mail\\\\u1.nsf", std::nullopt},
      {"", "", std::nullopt},
      {"CN=../O=G1", "a.nsf", std::nullopt},
      {"CN=S1/O=..", "a.nsf", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(NotesDatabaseFile(root, c.server, c.path), c.file) << c.server << " " << c.path;
}

TEST(NotesAddins, ListedOnceWhateverTheCase) {
  EXPECT_EQ(WithAddin("", "lnpass"), "lnpass");
  EXPECT_EQ(WithAddin("other", "lnpass"), "other,lnpass");
  EXPECT_EQ(WithAddin("other, LNPASS ", "lnpass"), "other, LNPASS ");
  EXPECT_FALSE(AddinListed("lnpassx,other", "lnpass"));
}

TEST(NotesIdFile, ChecksThePasswordAndStoresNoClearText) {
  const std::string file = TestRoot() + "/user.id";
  ASSERT_TRUE(WriteNotesIdFile(file, "Secret-Pass1"));
  EXPECT_EQ(ReadAll(file).find("Secret-Pass1"), std::string::npos);
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(CheckNotesIdFile(file, "Secret-Pass1"), 1);
  EXPECT_EQ(CheckNotesIdFile(file, "secret-pass1"), 0);
  EXPECT_EQ(CheckNotesIdFile(TestRoot() + "/missing.id", "x"), -1);
}

TEST(NotesLayer, BindsTheFolderOnPathAndHonoursTheTestSwitches) {
  {
    std::unique_ptr<INotesApi> api = NewFileNotesApi();
    const char* path = std::getenv("PATH");
    const std::string old = path ? path : "";
    ::setenv("PATH", (TestRoot() + "/nothing:" + old).c_str(), 1);
    EXPECT_FALSE(api->Bind());
    ::setenv("PATH", old.c_str(), 1);
  }
  NotesFolder folder;
  std::unique_ptr<INotesApi> api = NewFileNotesApi();
  ASSERT_TRUE(api->Bind());
  EXPECT_EQ(api->ProgramFolder(), folder.Path());
  folder.Set("Layer", "Missing", "NSFDbOpen");
  EXPECT_FALSE(api->Bind());
  EXPECT_EQ(api->LastBindError(), "entry point NSFDbOpen not found");
  EXPECT_FALSE(api->IsBound());
  folder.Set("Layer", "Missing", "");
  folder.Set("Layer", "Bind", "fail");
  EXPECT_FALSE(api->Bind());
}

TEST(NotesLayer, InstallsTheAddinOnceAndFailsWithoutACopy) {
  NotesFolder folder;
  const std::string ours = TestRoot() + "/program";
  fs::create_directories(ours);
  std::unique_ptr<INotesApi> api = NewFileNotesApi();
  ASSERT_TRUE(api->Bind());
  EXPECT_FALSE(api->InstallPasswordAddin(ours));
  std::ofstream(ours + "/lnpass") << "add-in\n";
  folder.Set("Notes", "EXTMGR_ADDINS", "other");
  EXPECT_TRUE(api->InstallPasswordAddin(ours));
  EXPECT_TRUE(api->InstallPasswordAddin(ours));
  EXPECT_EQ(ReadAll(folder.Path() + "/lnpass"), "add-in\n");
  EXPECT_EQ(folder.Get("Notes", "EXTMGR_ADDINS"), "other,lnpass");
}

TEST(NotesLayer, HandsPasswordsOverPerHolderAfterTheCheck) {
  NotesFolder folder;
  folder.SetIdPassword("right");
  folder.Set("Notes", "EXTMGR_ADDINS", "lnpass");
  std::unique_ptr<INotesApi> api = NewFileNotesApi();
  ASSERT_TRUE(api->Bind());
  EXPECT_EQ(api->HandOverPassword("wrong", true), 0u);
  EXPECT_FALSE(api->PasswordAvailable());
  const std::uint64_t first = api->HandOverPassword("right", true);
  const std::uint64_t second = api->HandOverPassword("right", true);
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, first);
  EXPECT_TRUE(api->PasswordAvailable());
  api->ReleasePassword(first);
  api->ReleasePassword(first);  // a second release of the same token takes nothing
  EXPECT_TRUE(api->PasswordAvailable());
  api->ReleasePassword(second);
  EXPECT_FALSE(api->PasswordAvailable());
  // The hand-over reaches the runtime only while the add-in is listed.
  const std::uint64_t third = api->HandOverPassword("right", true);
  folder.Set("Notes", "EXTMGR_ADDINS", "other");
  EXPECT_FALSE(api->PasswordAvailable());
  api->ReleasePassword(third);
  // An ID file that cannot be read is an error, not a refusal.
  folder.Set("Notes", "KeyFilename", "gone.id");
  EXPECT_THROW(api->HandOverPassword("right", true), ENotesError);
}

}  // namespace
}  // namespace ondo::test
