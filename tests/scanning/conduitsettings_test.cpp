/*
 * Drives settings between the ini file, the UI copy and the two credential files, and checks each
 * direction. Tests write ini values or change the UI copy through a view, call Load or Save, and
 * compare the settings, the scan states or the raw file text. Tests that load or save install the
 * scanning links first, and add their scan states before loading, because the postpone values are
 * read back from those states. Between a Save and a Load, Restart replaces the UI copy, so a value
 * found afterwards comes from storage and not from memory.
 */
#include "scanning/conduitsettings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "scanning/credentials.h"
#include "scanning/files/filetypes.h"
#include "scanning/files/indexedfolders.h"
#include "store/indexbinding.h"
#include "store/scannerkeys.h"
#include "tests/scanning/filesource_fixture.h"

namespace ondo {
namespace {

// Fixture that clears the content formats on both sides of each test, since a load fills them in
// and they are reached through a global function.
class ConduitSettingsTest : public test::FileSourceTest {
 protected:
  void SetUp() override {
    FileSourceTest::SetUp();
    ResetContentFormats();
    // The settings keys are named by the database, which the library holds.
    ASSERT_TRUE(BindIndexLibraryFrom(test::BuildPath("lib/ondo")));
  }
  void TearDown() override {
    ResetContentFormats();
    FileSourceTest::TearDown();
  }
  // States are filed under the number 100, which Postpone and State also use; all three must agree
  // or a test would look at a different state.
  static void AddStates(std::initializer_list<std::int32_t> kinds) {
    auto view = GetScannerVarConduit(true);
    for (auto kind : kinds) view->AddCurScanState(100, kind, -1);
  }
  // The view is a temporary that ends with the statement. Tests that change settings through a
  // view of their own close its block before they call this or Save.
  static void Load() { GetScannerVarConduit(true)->LoadSettings(); }
  static void Save() { GetScannerVarConduit(true)->SaveSettings(); }
  // A fresh UI copy, as after a restart; the scan states come back.
  void Restart(std::initializer_list<std::int32_t> kinds) {
    CreateVarConduits();
    AddStates(kinds);
  }
  // Builds the ini key of one postpone setting: a fixed prefix, the scanner's part for the kind,
  // then the setting's name. The middle part depends on the library bound in SetUp.
  static std::string Postpone(std::int32_t kind, const char* what) {
    return "Incremental" + ScannerSettingKey(100, kind) + what;
  }
  // Returns a copy, so changing the result does not change the stored state; a changed copy has to
  // go back through WriteCurScanState.
  static TCurScanState State(std::int32_t kind) { return GetScannerVarConduit(false)->GetCurScanState(100, kind); }
  // Gives the raw text of a file in the store's data folder, line end included, so tests can look
  // for secrets in what is really on disk.
  static std::string FileText(const std::string& name) {
    return ondo::test::ReadAll(platform::JoinPath(StoreDataFolder(), name));
  }

  void SetUpLinks() {
    TScanningLinks links;
    LinkConduitSettings(links);
    SetScanningLinks(links);
  }
};

TEST_F(ConduitSettingsTest, AnEmptyConfigurationGivesTheDefaults) {
  SetUpLinks();
  AddStates({1, 6, 11, 13, 42});
  // This must be a copy taken before the load. A reference would name the same object as loaded
  // below, and the comparisons would pass whatever the load did.
  const TConduitSettings fresh = UIVarConduit().settings;
  Load();
  // The expected minutes differ by kind, so a single default for all kinds would fail here.
  const struct {
    std::int32_t kind, minutes;
  } postpone[] = {{1, 30}, {6, 120}, {11, 60}, {13, 30}, {42, 120}};
  for (const auto& c : postpone) {
    EXPECT_EQ(State(c.kind).PostponeEnabled, 1) << c.kind;
    EXPECT_EQ(State(c.kind).PostponeValue, c.minutes) << c.kind;
    // The value in memory is a thousand times the stored one: StoredValuesAreLoaded writes 3 and
    // reads 3000, so this default matches a stored 20.
    EXPECT_EQ(State(c.kind).PostponeWaitTime, 20000) << c.kind;
  }
  const TConduitSettings& loaded = UIVarConduit().settings;
  EXPECT_EQ(loaded.AutoScroll, fresh.AutoScroll);
  EXPECT_EQ(loaded.CarryOverClickType, fresh.CarryOverClickType);
  EXPECT_EQ(loaded.MinimizeToSysTray, fresh.MinimizeToSysTray);
  // This is 30 * 1024 * 1024, the same number as the cap on the older size key.
  EXPECT_EQ(loaded.MaxContentIndexSize, 31457280);
  EXPECT_TRUE(loaded.IgnoreEmailPublic);
  EXPECT_TRUE(loaded.IgnoreContactsPublic);
  EXPECT_EQ(loaded.TellanUserName, "");
  EXPECT_EQ(loaded.TellanPassword, "");
  EXPECT_EQ(loaded.LotusPassword, "");
  EXPECT_EQ(loaded.TellanLastSSOTime, 0);
  auto view = GetScannerVarConduit(true);
  EXPECT_FALSE(view->IndexedFoldersMissing()) << "the folder list exists after a load";
  EXPECT_TRUE(IsListedFolder(*view, "/tmp/"));
  EXPECT_TRUE(ContentFormats().extensionList.has_value());
}

// Stored values win over the current ones; a stored postpone value of 0
// gives the kind's default.
TEST_F(ConduitSettingsTest, StoredValuesAreLoaded) {
  SetUpLinks();
  AddStates({1, 11});
  // Kind 1 falls back from 0 to its default 30, while kind 11 takes the stored 7 instead of its
  // default 60.
  ini->WriteInteger("General", Postpone(1, "PostponeValue"), 0);
  ini->WriteInteger("General", Postpone(11, "PostponeValue"), 7);
  ini->WriteInteger("General", Postpone(11, "PostponeEnabled"), 0);
  // Unlike the other postpone keys, this one has no scanner part in its name.
  ini->WriteInteger("General", "PostponeWaitTime", 3);
  ini->WriteBool("General", "m_autoScroll", false);
  ini->WriteInteger("General", "CarryOverClickType", 2);
  ini->WriteBool("General", "m_autoPlayMediaFiles", true);
  ini->WriteBool("General", "m_ignoreTasksPublic", false);
  ini->WriteInteger("DiskView", "m_indexRecycleBin", 4);
  ini->WriteBool("DiskView", "m_realTimeFileScan", false);
  ini->WriteString("General", "LotusUserName", "lou");
  // The database names are read from consecutive indexes, starting at 0, and keep that order in
  // the loaded list.
  ini->WriteString(LotusDbOptionsSection(), IndexedKeyName(0, "Name"), "mail.nsf");
  ini->WriteString(LotusDbOptionsSection(), IndexedKeyName(1, "Name"), "names.nsf");
  ini->WriteBool(LotusDbOptionsSection(), "isEmpty", true);
  Load();
  EXPECT_EQ(State(1).PostponeValue, 30);
  EXPECT_EQ(State(11).PostponeValue, 7);
  EXPECT_EQ(State(11).PostponeEnabled, 0);
  EXPECT_EQ(State(11).PostponeWaitTime, 3000);
  const TConduitSettings& loaded = UIVarConduit().settings;
  EXPECT_FALSE(loaded.AutoScroll);
  EXPECT_EQ(loaded.CarryOverClickType, 2);
  EXPECT_TRUE(loaded.AutoPlayMediaFiles);
  EXPECT_FALSE(loaded.IgnoreTasksPublic);
  EXPECT_EQ(loaded.IndexRecycleBin, 5) << "a stored 4 is everything";
  EXPECT_FALSE(loaded.RealTimeFileScan);
  EXPECT_EQ(loaded.LotusUserName, "lou");
  EXPECT_EQ(loaded.LotusDatabases, (std::vector<std::string>{"mail.nsf", "names.nsf"}));
  EXPECT_TRUE(loaded.LotusDatabasesEmptied);
  // The save has to turn the 5 in memory back into 4, or the stored number would not survive a
  // load followed by a save.
  Save();
  EXPECT_NE(IniText().find("m_indexRecycleBin=4\n"), std::string::npos);
}

// The older size key is capped at 30 MiB; the newer one is taken as stored
// and is the only one a save writes.
TEST_F(ConduitSettingsTest, TheContentSizeLimitPrefersTheNewerKey) {
  SetUpLinks();
  // 52428800 is 50 MiB. Alone under the older key it is cut to 31457280, and alone under the newer
  // key it stays whole. 1000 is below the cap and passes unchanged, and with both keys present the
  // newer 2000 wins.
  const struct {
    std::optional<int> newer, older;
    int loaded;
  } cases[] = {{std::nullopt, 52428800, 31457280}, {52428800, std::nullopt, 52428800},
               {std::nullopt, 1000, 1000},         {2000, 52428800, 2000}};
  for (const auto& c : cases) {
    // Each case needs a section without the keys of the case before, because an absent key and a
    // stored one are what the cases tell apart.
    ini->EraseSection("DiskView");
    if (c.newer) ini->WriteInteger("DiskView", "MaxContentIndexSizeA", *c.newer);
    if (c.older) ini->WriteInteger("DiskView", "MaxContentIndexSize", *c.older);
    Load();
    EXPECT_EQ(UIVarConduit().settings.MaxContentIndexSize, c.loaded);
  }
  // The last case left 2000 under the newer key, which would hide the older value that this part
  // is about.
  ini->EraseSection("DiskView");
  ini->WriteInteger("DiskView", "MaxContentIndexSize", 52428800);
  Load();
  Save();
  // The save stores the capped number, so a later load reads 30 MiB from the newer key without
  // needing the cap again.
  EXPECT_EQ(ini->ReadInteger("DiskView", "MaxContentIndexSizeA", 0), 31457280);
  EXPECT_EQ(ini->ReadInteger("DiskView", "MaxContentIndexSize", 0), 52428800) << "the older key is left alone";
}

// With no stored value the e-mail and contacts switches follow whether a
// chosen Outlook folder lies under "Public Folders".
TEST_F(ConduitSettingsTest, PublicFolderSwitchesFollowTheChosenFolders) {
  SetUpLinks();
  AddStates({1, 6});
  {
    auto view = GetScannerVarConduit(true);
    TCurScanState mail = view->GetCurScanState(100, 1);
    // The list holds one folder per line. The second line lies under "Public Folders", so the
    // e-mail switch must turn off; the contacts list has no such line, so its switch stays on.
    mail.SetIncludeFolders("Mailbox/Inbox\nPublic Folders/All Public Folders/News\n");
    view->WriteCurScanState(mail);
    TCurScanState contacts = view->GetCurScanState(100, 6);
    contacts.SetIncludeFolders("Mailbox/Contacts\n");
    view->WriteCurScanState(contacts);
  }
  Load();
  EXPECT_FALSE(UIVarConduit().settings.IgnoreEmailPublic);
  EXPECT_TRUE(UIVarConduit().settings.IgnoreContactsPublic);
  // The chosen folders still include the public one, so only the stored value can turn the switch
  // back on.
  ini->WriteBool("General", "m_ignoreEmailPublic", true);
  Load();
  EXPECT_TRUE(UIVarConduit().settings.IgnoreEmailPublic) << "a stored value wins";
}

// Both states get 99 and differ only in Disabled. Kind 1 is disabled and its key keeps 45, while
// kind 11 is enabled and its key receives 99.
TEST_F(ConduitSettingsTest, ADisabledScannerKeepsItsStoredPostponeValues) {
  SetUpLinks();
  AddStates({1, 11});
  ini->WriteInteger("General", Postpone(1, "PostponeValue"), 45);
  Load();
  for (auto& state : UIVarConduit().scanStates) {
    state->PostponeValue = 99;
    // ClientId holds the kind given to AddStates, so this disables the first state and enables the
    // other.
    state->Disabled = state->ClientId == 1;
  }
  Save();
  EXPECT_EQ(ini->ReadInteger("General", Postpone(1, "PostponeValue"), 0), 45);
  EXPECT_EQ(ini->ReadInteger("General", Postpone(11, "PostponeValue"), 0), 99);
}

// Passwords come back for their user name only, never stand in the files in
// the clear, and are blanked when they are not to be remembered.
TEST_F(ConduitSettingsTest, SavedPasswordsAreProtectedAndFollowTheirSwitches) {
  SetUpLinks();
  {
    auto view = GetScannerVarConduit(true);
    view->SetTellanUserName("tess");
    view->SetTellanPassword("portal-secret");
    view->SetTellanRemember(true);
    // A value other than zero is set here so that the 0 found after the restart shows that the
    // time was not brought back.
    view->SetTellanLastSSOTime(45000.5);
    view->SetLotusUserName("lou");
    view->SetLotusPassword("notes-secret");
    view->SetLotusAutoSignIn(true);
  }
  Save();
  EXPECT_EQ(FileText("qvd.dat").find("portal-secret"), std::string::npos);
  EXPECT_EQ(FileText("plo.dat").find("notes-secret"), std::string::npos);
  // Searching backwards from position 0 can match only at the start, so this checks that the line
  // begins with the mark of a sealed line.
  EXPECT_EQ(FileText("qvd.dat").rfind("ondo1:", 0), 0u);
  struct stat info {};
  ASSERT_EQ(stat(CredentialKeyPath().c_str(), &info), 0);
  // The mask leaves the permission bits, and 0600 lets only the owner read and write the key file.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(CredentialKeyPath().find(StoreDataFolder()), std::string::npos) << "the key is kept apart";

  Restart({});
  Load();
  EXPECT_EQ(UIVarConduit().settings.TellanPassword, "portal-secret");
  EXPECT_EQ(UIVarConduit().settings.LotusPassword, "notes-secret");
  EXPECT_EQ(UIVarConduit().settings.TellanLastSSOTime, 0) << "never loaded";

  // Only the user name in the ini file changes. The sealed line still belongs to "tess", so it
  // must not open for the new name.
  ini->AdminWriteString("General", "TellanUserName", "someone else", true, "GeneralTellanOptions", "UserName");
  Load();
  EXPECT_EQ(UIVarConduit().settings.TellanPassword, "") << "bound to the user name";

  {
    auto view = GetScannerVarConduit(true);
    view->SetTellanUserName("tess");
    view->SetTellanRemember(false);
    // The Notes password is still loaded at this point, so its absence after the next restart
    // comes from this switch.
    view->SetLotusAutoSignIn(false);
  }
  Save();
  Restart({});
  Load();
  EXPECT_EQ(UIVarConduit().settings.TellanPassword, "");
  EXPECT_EQ(UIVarConduit().settings.LotusPassword, "");
  EXPECT_FALSE(FileText("qvd.dat").empty()) << "an empty protected line";
}

// "plo.dat": no password is one empty line; a line of the older form is read
// and written sealed at the next save; a sealed line that does not open
// gives no password.
TEST_F(ConduitSettingsTest, TheNotesPasswordFileKeepsItsFormsApart) {
  SetUpLinks();
  {
    auto view = GetScannerVarConduit(true);
    view->SetLotusUserName("lou");
    view->SetLotusPassword("notes-secret");
    view->SetLotusAutoSignIn(false);
  }
  Save();
  EXPECT_EQ(FileText("plo.dat"), "\n");

  const std::string older = ScrambleLotusPassword("Notes-Secret 9", "anyone");
  EXPECT_NE(older, "Notes-Secret 9");
  EXPECT_EQ(ScrambleLotusPassword(older, "lou"), "Notes-Secret 9") << "its own inverse, whatever the user";
  // The credential file holds a single line, so a line break in the scrambled text would cut the
  // password short.
  EXPECT_EQ(older.find_first_of("\r\n"), std::string::npos);
  // Writes the scrambled text as it is, without sealing, to put the file in its older form.
  SaveCredentialLine(TCredentialKind::Notes, older);
  // The save above stored this switch as off; it has to be on for the password to be kept.
  ini->AdminWriteBool("General", "LotusAutoSignIn", true, true, "GeneralLotusOptions", "Auto Login");
  Restart({});
  Load();
  EXPECT_EQ(UIVarConduit().settings.LotusPassword, "Notes-Secret 9");
  Save();
  const std::string sealed = FileText("plo.dat");
  EXPECT_EQ(sealed.rfind("ondo1:", 0), 0u);
  EXPECT_EQ(sealed.find("Notes-Secret"), std::string::npos);
  EXPECT_EQ(sealed.find(older), std::string::npos);

  // The file text ends with a line break, which is dropped to get back the bare line.
  std::string broken = sealed.substr(0, sealed.size() - 1);
  // Choosing between A and B makes sure the character really changes. The mark at the start stays
  // intact, so the line still counts as sealed and must fail as one.
  broken[broken.size() - 3] = broken[broken.size() - 3] == 'A' ? 'B' : 'A';
  SaveCredentialLine(TCredentialKind::Notes, broken);
  Restart({});
  Load();
  EXPECT_EQ(UIVarConduit().settings.LotusPassword, "") << "a sealed line is never read as the older form";
}

// Calls the credential functions directly, without settings or links. Each refused case changes
// one thing, and the answer to a line that does not open is an empty string. The user name is
// compared with its case: "U" does not open a line made for "u".
TEST_F(ConduitSettingsTest, ProtectedLinesOpenOnlyForTheirKindUserAndKey) {
  const std::string line = ProtectCredential(TCredentialKind::Portal, "pw", "u");
  EXPECT_EQ(UnprotectCredential(TCredentialKind::Portal, line, "u"), "pw");
  EXPECT_NE(ProtectCredential(TCredentialKind::Portal, "pw", "u"), line) << "a fresh nonce each time";
  EXPECT_EQ(UnprotectCredential(TCredentialKind::Notes, line, "u"), "");
  EXPECT_EQ(UnprotectCredential(TCredentialKind::Portal, line, "U"), "");
  std::string changed = line;
  changed[changed.size() - 3] = changed[changed.size() - 3] == 'A' ? 'B' : 'A';
  EXPECT_EQ(UnprotectCredential(TCredentialKind::Portal, changed, "u"), "");
  EXPECT_EQ(UnprotectCredential(TCredentialKind::Portal, "pw", "u"), "") << "a clear line is never taken";
  // This has to come last: without the old key the line opens for nobody, and the refusals above
  // would then prove nothing.
  std::remove(CredentialKeyPath().c_str());
  EXPECT_EQ(UnprotectCredential(TCredentialKind::Portal, line, "u"), "") << "a new key opens nothing old";
}

// What the user sets comes back after a restart.
TEST_F(ConduitSettingsTest, SettingsRoundTripAcrossARestart) {
  SetUpLinks();
  // The state must exist both here and after the restart, as the postpone values are saved from it
  // and loaded into it. The 15 and 0 set below differ from the defaults of kind 11, which are 60
  // and 1.
  AddStates({11});
  {
    auto view = GetScannerVarConduit(true);
    view->SetHighlightRes(false);
    view->SetCarryOverClickType(3);
    view->SetIndexBattery(true);
    view->SetIndexRecycleBin(2);
    view->SetMaxContentIndexSize(1234);
    view->SetTellanAutoSignIn(false);
    TCurScanState files = view->GetCurScanState(100, 11);
    files.SetPostponeValue(15);
    files.SetPostponeEnabled(0);
    view->WriteCurScanState(files);
  }
  Save();
  Restart({11});
  Load();
  const TConduitSettings& loaded = UIVarConduit().settings;
  EXPECT_FALSE(loaded.HighlightRes);
  EXPECT_EQ(loaded.CarryOverClickType, 3);
  EXPECT_TRUE(loaded.IndexBattery);
  EXPECT_EQ(loaded.IndexRecycleBin, 2);
  EXPECT_EQ(loaded.MaxContentIndexSize, 1234);
  EXPECT_FALSE(loaded.TellanAutoSignIn);
  EXPECT_EQ(State(11).PostponeValue, 15);
  EXPECT_EQ(State(11).PostponeEnabled, 0);
}

}  // namespace
}  // namespace ondo
