/*
 * Drives the options dialog in a shown window and checks what its widgets, stored settings and
 * scanners make of each action. Where the ini file, build flags, start values or service hooks
 * matter, a test sets them before it constructs the dialog, because the tree and the pages are
 * built from them. Widgets are then found by object name, and results are read back from the
 * widgets, files on disk, the product registry or the scanner conduit. Message boxes end up in the
 * fixture's messages list, and its answer value decides how they are closed. The edition and
 * portal flags outlive a dialog, so the tests that change them put them back at the end.
 */
#include "panes/options/optionsform.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

#include "core/settings/buildidentity.h"
#include "core/settings/productregistry.h"
#include "core/messages.h"
#include "core/startmodes.h"
#include "panes/options/filetreeform.h"
#include "panes/options/hotkeyoptions.h"
#include "sources/outlook/outlookstate.h"
#include "panes/options/selecttreeform.h"
#include "scanning/scanner.h"
#include "tests/panes_widgets/widget_fixture.h"

namespace ondo {
namespace {

class OptionsFormTest : public test::DialogTest {
 protected:
  // Replaces the whole file. The temporary stream truncates it on opening and closes, and so
  // flushes, at the end of the statement, which lets a dialog constructed on the next line read
  // the complete text. A second call in the same test leaves nothing of the first.
  void WriteAdminOptions(const std::string& text) {
    std::ofstream(platform::JoinPath(ProgramFolder(), "adminoptions.ini")) << text;
  }
  // Searches all descendants and keeps those whose object name ends in AdminCheck, such as
  // HighlightCheckAdminCheck for HighlightCheck. Hidden widgets count as well, so an empty result
  // means that no mark was created, not that the marks are out of sight.
  static std::vector<QWidget*> Marks(QWidget& dialog) {
    std::vector<QWidget*> marks;
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
      if (w->objectName().endsWith("AdminCheck")) marks.push_back(w);
    }
    return marks;
  }
};

// Other start codes open Basic Options; 15 opens Contacts - Outlook with its
// banner.
TEST_F(OptionsFormTest, StartCodesChooseThePageAndTheBanner) {
  {
    // The inner block destroys this dialog before the second one is built: the window lookup has
    // to return it while it lives and null afterwards.
    TOptionsForm2 dialog(99, 0, false, false);
    ShowAndWait(dialog);
    EXPECT_EQ(dialog.SelectedRow(), kRowBasic);
    EXPECT_EQ(dialog.Pages->currentIndex(), kPageBasic);
    EXPECT_EQ(dialog.BannerTitle->text(), "Basic Options");
    EXPECT_EQ(dialog.BannerDescription->text(), "Set general options for running Ondo");
    EXPECT_FALSE(dialog.ApplyButton->isEnabled());
    EXPECT_EQ(FindOptionsWindow(), &dialog);
    // Nodes that do not apply are left out of the tree instead of being disabled, so their absence
    // shows as a null item.
    EXPECT_EQ(dialog.NodeItem(kRowServer), nullptr) << "only the workgroup-server edition";
    EXPECT_EQ(dialog.NodeItem(kRowPortal), nullptr) << "no portal features";
  }
  EXPECT_EQ(FindOptionsWindow(), nullptr);
  TOptionsForm2 dialog(15, 0, false, false);
  ShowAndWait(dialog);
  EXPECT_EQ(dialog.SelectedRow(), kRowOutlookContacts);
  // The page index says no more than "a source page". The row is told apart by its banner and by
  // which controls on the page are visible.
  EXPECT_EQ(dialog.Pages->currentIndex(), kPageSource);
  EXPECT_EQ(dialog.BannerTitle->text(), "Indexing - Contacts - Outlook");
  EXPECT_EQ(dialog.BannerDescription->text(), "Set options for indexing Outlook Contacts");
  // isVisible is true only when all parents are shown too, so these checks need the dialog on
  // screen.
  EXPECT_TRUE(dialog.Control<QWidget>("SelectFoldersButton")->isVisible());
  EXPECT_TRUE(dialog.Control<QWidget>("OutlookOptionsGroup")->isVisible());
  EXPECT_FALSE(dialog.Control<QWidget>("LotusTxt")->isVisible());
  ScreenPicture("options-contacts-outlook");
}

TEST_F(OptionsFormTest, AnAdministratorsHiddenNodeTakesItsChildren) {
  WriteAdminOptions("[IDS_1003]\nnodeState=hidden\n");
  // Start code 3 asks for the very node that the file hides, which forces the dialog to fall back
  // to Basic Options.
  TOptionsForm2 dialog(3, 0, false, false);
  ShowAndWait(dialog);
  // The file names the parent alone. The loop runs from the parent's row through its last child,
  // so it fails if a child stays behind without its parent.
  for (int row = kRowEmail; row <= kRowLotusEmail; ++row) EXPECT_EQ(dialog.NodeItem(row), nullptr) << row;
  EXPECT_NE(dialog.NodeItem(kRowContacts), nullptr);
  EXPECT_EQ(dialog.SelectedRow(), kRowBasic) << "the start node is missing";
}

// A read-only control disables its followers; a hidden one hides them; the
// marks exist only in administrator mode.
TEST_F(OptionsFormTest, LockedControlsTakeTheirFollowers) {
  // The first name is the control that the file locks. The other four have no entry of their own
  // and must take their state from it.
  const char* chain[] = {"CarryOverCheck", "CarryOverLabel1", "CarryOverClickTypeCombo", "CarryOverLabel2",
                         "CarryOverLabel3"};
  WriteAdminOptions("[IDS_1011]\nCarryOverCheck=readonly\n");
  {
    TOptionsForm2 dialog(0, 0, false, false);
    ShowAndWait(dialog);
    ASSERT_TRUE(dialog.SelectRow(kRowSearching));
    for (const char* name : chain) EXPECT_FALSE(dialog.Control<QWidget>(name)->isEnabled()) << name;
    // A control outside the chain stays enabled, which shows that the lock does not spread over
    // the whole page.
    EXPECT_TRUE(dialog.Control<QWidget>("HighlightCheck")->isEnabled());
    ScreenPicture("options-locked-carry-over");
    EXPECT_TRUE(Marks(dialog).empty()) << "no marks outside administrator mode";
    // Leaving the page and returning must not enable the locked control again from its ordinary
    // state.
    ASSERT_TRUE(dialog.SelectRow(kRowBasic));
    ASSERT_TRUE(dialog.SelectRow(kRowSearching));
    EXPECT_FALSE(dialog.Control<QWidget>("CarryOverCheck")->isEnabled()) << "again after a page switch";
  }
  // The first dialog is gone by now, and the new text replaces the old, so the key has the single
  // value "hidden" when the next dialog reads it.
  WriteAdminOptions("[IDS_1011]\nCarryOverCheck=hidden\n");
  TOptionsForm2 dialog(0, 0, false, false);
  ShowAndWait(dialog);
  ASSERT_TRUE(dialog.SelectRow(kRowSearching));
  for (const char* name : chain) EXPECT_FALSE(dialog.Control<QWidget>(name)->isVisible()) << name;
  EXPECT_TRUE(dialog.Control<QWidget>("AutoScrollCheck")->isVisible());
}

// In administrator mode the program's own file is not applied; two clicks on
// a mark and Apply write "hidden" for the row.
TEST_F(OptionsFormTest, AdministratorModeWritesTheSetupFile) {
  WriteAdminOptions("[IDS_1011]\nHighlightCheck=readonly\n");
  // The last argument turns administrator mode on. HighlightCheck must then be enabled in spite of
  // the "readonly" entry just written.
  TOptionsForm2 dialog(0, 0, false, true);
  ShowAndWait(dialog);
  ASSERT_TRUE(dialog.SelectRow(kRowSearching));
  EXPECT_TRUE(dialog.Control<QWidget>("HighlightCheck")->isEnabled());
  auto* mark = dialog.Control<QLabel>("HighlightCheckAdminCheck");
  ASSERT_NE(mark, nullptr);
  EXPECT_TRUE(mark->isVisible());
  // A mark moves on by one state per click, and from its starting state the second click reaches
  // "hidden".
  QTest::mouseClick(mark, Qt::LeftButton);
  QTest::mouseClick(mark, Qt::LeftButton);
  ScreenPicture("options-admin-marks");
  dialog.ApplyClick();
  const std::string setup = ReadFile(platform::JoinPath(DataFolder(), "admin_setting_up_options.ini"));
  const auto section = setup.find("[IDS_1011]");
  ASSERT_NE(section, std::string::npos) << setup;
  // Cuts out the one section before searching, so that an equal key in another section cannot
  // satisfy the check. If no further bracket follows, next is npos, the length exceeds what is
  // left, and substr stops at the end of the text.
  const auto next = setup.find('[', section + 1);
  EXPECT_NE(setup.substr(section, next - section).find("HighlightCheck=hidden"), std::string::npos) << setup;
  // Rows nobody touched are written as well: the Email node was left alone, yet its state is in
  // the file as "readwrite".
  EXPECT_NE(setup.find("[IDS_1003]\nnodeState=readwrite"), std::string::npos);

  // The node's picture: a click left of the caption hides it.
  dialog.ToggleNodeAdminState(kRowEmail);
  // A single toggle takes a node from "readwrite" to "hidden", where a control's mark needed two
  // clicks. The dialog is still open, so this second Apply has to replace the state written by the
  // first.
  dialog.ApplyClick();
  EXPECT_NE(ReadFile(platform::JoinPath(DataFolder(), "admin_setting_up_options.ini")).find(
                "[IDS_1003]\nnodeState=hidden"),
            std::string::npos);
}

TEST_F(OptionsFormTest, DataFolderChoicesAndApply) {
  TOptionsForm2 dialog(1, 0, false, false);
  ShowAndWait(dialog);
  const std::string temp = platform::JoinPath(QDir::tempPath().toStdString(), "ondo-options-test");
  // The folder is created first, so that a missing folder cannot be the cause of the message.
  std::filesystem::create_directories(temp);
  dialog.StoreLocationButtonClick(temp);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "The specified path is in the TEMP folder");
  EXPECT_FALSE(dialog.ApplyButton->isEnabled());

  // Plants a pending move, so that choosing the folder in use has something to cancel. After Apply
  // the read gives back its fallback "(none)", which shows that the value is gone.
  WriteProductRegString("newDataPath", "/somewhere/else", true);
  dialog.StoreLocationButtonClick(DataFolder());
  EXPECT_EQ(messages.size(), 1u) << "the folder in use: no restart message";
  EXPECT_TRUE(dialog.ApplyButton->isEnabled());
  dialog.ApplyClick();
  EXPECT_EQ(ReadProductRegString("newDataPath", "(none)", true), "(none)");

  const std::string other = platform::JoinPath(test::TestRoot(), "other");
  std::filesystem::create_directories(other);
  dialog.StoreLocationButtonClick(other);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], "You must restart Ondo for the new storage location to take effect.");
  dialog.ApplyClick();
  // The chosen folder is not stored as it is: Apply adds "/Ondo/" and the login name, so a choice
  // ending in "other" is stored as "other/Ondo/" followed by that name.
  EXPECT_EQ(ReadProductRegString("newDataPath", "", true), other + "/Ondo/" + ProgramDataFolderEnvironment().loginName);
}

TEST_F(OptionsFormTest, CancelAfterApplyWritesNothingMore) {
  TOptionsForm2 dialog(19, 0, false, false);
  ShowAndWait(dialog);
  dialog.Control<QCheckBox>("HighlightCheck")->click();
  EXPECT_TRUE(dialog.ApplyButton->isEnabled());
  dialog.ApplyButton->click();
  EXPECT_FALSE(dialog.ApplyButton->isEnabled());
  // Taken between Apply and the next change. Cancel must leave the file exactly equal to this
  // text, so a later write of any kind fails the test.
  const std::string applied = ReadFile(IniPath());
  EXPECT_NE(applied.find("HighlightRes"), std::string::npos) << applied;
  dialog.Control<QCheckBox>("AutoScrollCheck")->click();
  dialog.CancelButton->click();
  EXPECT_EQ(ReadFile(IniPath()), applied);
  // Both settings start switched on. The applied click therefore reads back as false, and the
  // click dropped by Cancel still reads as true.
  EXPECT_FALSE(GetScannerVarConduit(true)->GetHighlightRes());
  EXPECT_TRUE(GetScannerVarConduit(true)->GetAutoScroll()) << "not applied";
}

TEST_F(OptionsFormTest, TheServerPortOutsideItsRangeIsNotStored) {
  // The flags are global to the process, so the old set is kept for the tests that follow. The
  // edition has to change before the dialog is constructed, because it decides which rows the tree
  // gets.
  const BuildFlags saved = CurrentBuildFlags();
  BuildFlags flags = saved;
  flags.edition = kEditionWorkgroupServer;
  ApplyBuildFlags(flags);
  std::vector<int> ports;
  TOptionsServices services;
  services.setServerPort = [&](int port) { ports.push_back(port); };
  SetOptionsServices(services);
  {
    TOptionsForm2 dialog(0, 0, false, false);
    ShowAndWait(dialog);
    ASSERT_NE(dialog.NodeItem(kRowServer), nullptr);
    EXPECT_EQ(dialog.NodeItem(kRowEmail), nullptr);
    auto* port = dialog.Control<QLineEdit>("ServerPortEdit");
    // 70000 is above 65535, the highest TCP port, so Apply must not call the service. With 8200
    // the list then holds exactly one entry, which also shows that the refused value was not kept
    // back and sent later.
    port->setText("70000");
    dialog.ApplyClick();
    EXPECT_TRUE(ports.empty());
    port->setText("8200");
    dialog.ApplyClick();
    EXPECT_EQ(ports, (std::vector<int>{8200}));
  }
  ApplyBuildFlags(saved);
}

// The keyboard-shortcuts page: a chosen key shows in the caption, the empty
// entry drops it, and main-window Ctrl+Shift keys are not offered.
TEST_F(OptionsFormTest, SavedSearchHotKeysShowInTheirCaptions) {
  TShortcutSources sources;
  // The number in each entry is its depth: Favorites at 0 becomes a top-level item, and the two
  // entries at 1 become its children in this order.
  sources.searchesTree = [] {
    return std::vector<TSearchTreeEntry>{{0, "Favorites", ""}, {1, "Reports", "s:Reports"}, {1, "Mail", "s:Mail"}};
  };
  sources.mainWindowCtrlShiftKeys = [] { return std::string("F"); };
  SetShortcutSources(sources);
  // The dialog works on this list through a pointer. Declaring it before the dialog makes it live
  // longer, since locals are destroyed in reverse order.
  TMemoryHotKeyList list;
  list.SetStored("s:Mail", {kSearchHotKeyModifiers, 'K'});
  SetHotKeyList(&list);
  TOptionsForm2 dialog(0, 0, false, false);
  ShowAndWait(dialog);
  ASSERT_TRUE(dialog.SelectRow(kRowShortcuts));
  auto* tree = dialog.Control<QTreeWidget>("SearchesTree");
  auto* combo = dialog.Control<QComboBox>("SearchHotKeyCombo");
  EXPECT_EQ(combo->findText("F"), -1);
  EXPECT_EQ(combo->findText("K"), -1) << "used by Mail";
  EXPECT_FALSE(dialog.Control<QWidget>("LaunchOndoHotKeyCombo")->isVisible()) << "no desktop shortcut";
  QTreeWidgetItem* favorites = tree->topLevelItem(0);
  QTreeWidgetItem* reports = favorites->child(0);
  QTreeWidgetItem* mail = favorites->child(1);
  EXPECT_EQ(mail->text(0), "Mail (Ctrl+Shift+K)");
  // The offered keys depend on the selected search. K is listed while its owner Mail is selected
  // and drops out as soon as Reports is, otherwise two searches could be given the same key.
  tree->setCurrentItem(mail);
  EXPECT_EQ(combo->currentText(), "K");
  tree->setCurrentItem(reports);
  EXPECT_EQ(combo->findText("K"), -1) << "removed again";
  EXPECT_TRUE(combo->isEnabled());
  combo->setCurrentIndex(combo->findText("R"));
  // Changing the index in code does not emit activated, which Qt sends for a user's choice, so the
  // test emits it to reach the form's handler.
  emit combo->activated(combo->currentIndex());
  EXPECT_EQ(reports->text(0), "Reports (Ctrl+Shift+R)");
  combo->setCurrentIndex(0);
  emit combo->activated(0);
  EXPECT_EQ(reports->text(0), "Reports");
  combo->setCurrentIndex(combo->findText("Q"));
  emit combo->activated(combo->currentIndex());
  // Reports went from R to no key to Q. Only the last choice before Apply may reach the list.
  dialog.ApplyClick();
  EXPECT_EQ(list.StoredOf("s:Reports"), (THotKey{kSearchHotKeyModifiers, 'Q'}));
  // A group has no search of its own that a key could start, so selecting it disables the combo
  // box.
  tree->setCurrentItem(favorites);
  EXPECT_FALSE(combo->isEnabled());
}

// The source page shows the row's scanner and schedule; a locked row keeps
// its schedule controls disabled.
TEST_F(OptionsFormTest, TheSourcePageFollowsItsRow) {
  AddScanState(11);
  // Starts from the fixture's links and replaces a single hook, so the others keep their usual
  // behaviour.
  TScanSchedulingLinks links = Scheduling();
  links.indexingOptionsLocked = [](int, int source) { return source == 11; };
  SetScanSchedulingLinks(links);
  TOptionsForm2 dialog(1, 0, false, false);
  ShowAndWait(dialog);
  EXPECT_EQ(dialog.SelectedRow(), kRowFiles);
  EXPECT_EQ(dialog.Control<QPushButton>("ManualIndexButton")->text(), "Index Files now");
  EXPECT_EQ(dialog.Control<QPushButton>("SelectFoldersButton")->text(), "More Indexing Options");
  EXPECT_EQ(dialog.Control<QLabel>("LastUpdateLabel")->text(), "Index has not yet been updated");
  for (const char* name : {"ScanManualRadio", "ScanMinutesRadio", "ScanDailyRadio", "ScanMinutesUpDown"}) {
    EXPECT_FALSE(dialog.Control<QWidget>(name)->isEnabled()) << name;
  }
  // The lock covers the schedule, not a manual run: the button still works and puts source 11 into
  // the requested state.
  dialog.Control<QPushButton>("ManualIndexButton")->click();
  EXPECT_EQ(GetScannerVarConduit(true)->GetCurScanState(100, 11).ScanState, kScanRequestRun);
}

// Starting a scan of an Outlook row lets the scan connect to Exchange again
// after the user chose not to.
TEST_F(OptionsFormTest, StartingAnOutlookScanAllowsExchangeAgain) {
  AddScanState(6);
  SetExchangeLogonRefused(true);
  TOptionsForm2 dialog(15, 0, false, false);
  ShowAndWait(dialog);
  ASSERT_EQ(dialog.SelectedRow(), kRowOutlookContacts);
  dialog.Control<QPushButton>("ManualIndexButton")->click();
  // One click has two effects: source 6 is asked to run, and the refusal set above is cleared. If
  // it stayed set, the user's earlier choice would still apply to this scan.
  EXPECT_EQ(GetScannerVarConduit(true)->GetCurScanState(100, 6).ScanState, kScanRequestRun);
  EXPECT_FALSE(ExchangeLogonRefused());
}

}  // namespace
}  // namespace ondo

namespace ondo {
namespace {

// With the portal features the sign-in node replaces Memory; its fields come
// from the conduit and enable one another.
TEST_F(OptionsFormTest, PortalFieldsFollowTheirRules) {
  // Has to be set before the dialog is built, since it decides whether the sign-in node or Memory
  // is in the tree. It is shared with other tests and is therefore switched off again at the end.
  StartValues().portalFeaturesOn = true;
  GetScannerVarConduit(true)->SetTellanUserName("me@example.invalid");
  {
    TOptionsForm2 dialog(5, 0, false, false);
    ShowAndWait(dialog);
    EXPECT_EQ(dialog.SelectedRow(), kRowPortal);
    EXPECT_EQ(dialog.NodeItem(kRowMemory), nullptr);
    auto* id = dialog.Control<QLineEdit>("TellanUserNameEdit");
    auto* password = dialog.Control<QLineEdit>("TellanPasswordEdit");
    auto* remember = dialog.Control<QCheckBox>("TellanRememberIDCheck");
    EXPECT_EQ(id->text(), "me@example.invalid");
    EXPECT_TRUE(password->isEnabled());
    EXPECT_FALSE(remember->isEnabled()) << "no password typed";
    password->setText("secret");
    EXPECT_TRUE(remember->isEnabled());
    // The box starts ticked, so this click turns it off. False reaches the conduit without waiting
    // for Apply, and automatic sign-in, which depends on remembering, is disabled.
    remember->click();
    EXPECT_FALSE(GetScannerVarConduit(true)->GetTellanRemember()) << "stored at once";
    EXPECT_FALSE(dialog.Control<QCheckBox>("TellanAutoSignInCheck")->isEnabled());
    // The chain also works backwards: without an ID the password field is disabled.
    id->clear();
    EXPECT_FALSE(password->isEnabled());
  }
  StartValues().portalFeaturesOn = false;
}

}  // namespace
}  // namespace ondo

namespace ondo {
namespace {

// "Keep copies of email in index" asks to erase the index first; Cancel
// leaves the box unticked, OK stores the choice at once.
TEST_F(OptionsFormTest, EmailCopiesNeedTheEraseConfirmation) {
  TOptionsForm2 dialog(3, 0, false, false);
  ShowAndWait(dialog);
  auto* box = dialog.Control<QCheckBox>("StoreEmailBodiesCheck");
  // The fixture's preset answer is not OK, so this first click is turned down and both the box and
  // the conduit keep their old state.
  box->click();
  ASSERT_EQ(messages.size(), 1u);
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test. The rest of the warning is left unchecked.
  EXPECT_EQ(messages[0].rfind("Warning -- this operation will erase your Files, Email, and Contacts indexes.", 0), 0u)
      << messages[0];
  EXPECT_FALSE(box->isChecked());
  EXPECT_FALSE(GetScannerVarConduit(true)->GetStoreEmailBodies());
  // Read when the next message box asks, so it must be set before the second click.
  answer = mrOk;
  box->click();
  EXPECT_TRUE(box->isChecked());
  EXPECT_TRUE(GetScannerVarConduit(true)->GetStoreEmailBodies());
  EXPECT_NE(ReadFile(platform::JoinPath(DataFolder(), "filescan.log")).find("User erased index"), std::string::npos);
}

}  // namespace
}  // namespace ondo

namespace ondo {
namespace {

// The Files row's folder button opens "Indexing Options"; its OK saves the
// indexed folders.
TEST_F(OptionsFormTest, TheFilesRowOpensTheIndexingOptions) {
  AddScanState(11);
  TOptionsForm2 dialog(1, 0, false, false);
  ShowAndWait(dialog);
  QString opened;
  // The click further down returns only when the sub dialog has closed, so the test acts on that
  // dialog from this hook. It is static and captures a local by reference, which is why it is
  // cleared right after the click.
  TOptionsForm2::beforeSubDialog = [&](QDialog& sub) {
    opened = sub.objectName();
    if (auto* form = dynamic_cast<TFileTreeForm*>(&sub)) {
      // Counts as a change without ticking a folder, so that OK has something to save.
      form->Model().MarkModified();
      // The dialog is not running yet. A zero timer delays the click until its event loop turns.
      QTimer::singleShot(0, form, [form] { form->OKButton->click(); });
    }
  };
  dialog.Control<QPushButton>("SelectFoldersButton")->click();
  TOptionsForm2::beforeSubDialog = nullptr;
  EXPECT_EQ(opened, "TFileTreeForm");
  // Either section is enough, so the result does not depend on which kind of folder the test
  // machine offers.
  EXPECT_TRUE(ini->SectionExists("LocalFilesIndexingOptions") || ini->SectionExists("NetworkFilesIndexingOptions"))
      << "the folders were saved";
}

}  // namespace
}  // namespace ondo

namespace ondo {
namespace {

// A mail source's scanner that fills the folder selection itself.
class FillingScanner : public TScannerBase {
 public:
  FillingScanner() : TScannerBase(100, "OutlookEmail", "Outlook", "Email", 0, 1) {}
  void FillFolderSelection(QObject* form, std::string& text) override {
    // The model is looked up as a child object, so the scanner can fill the dialog without knowing
    // its class. A missing model and the fail switch share one way out: the text carries the
    // message and no node is added.
    auto* model = form->findChild<TSelectTreeModel*>();
    if (!model || fail) {
      text = "The mail store cannot be opened.";
      return;
    }
    // A parent of -1 makes a top-level node. The returned index is the parent for Work, so parents
    // must be added before their children.
    const int inbox = model->AddNode(-1, "Inbox", kSelectUnchecked, TSelectTreeData{"/Inbox", 0, "", false, false});
    model->AddNode(inbox, "Work", kSelectUnchecked, TSelectTreeData{"/Inbox/Work", 0, "", false, false});
  }
  // Read at each fill, so a test can switch it between two openings of the dialog.
  bool fail = false;
};

TEST_F(OptionsFormTest, AMailRowsFolderButtonShowsWhatItsScannerFills) {
  std::unique_ptr<FillingScanner> made;
  // Creation here and destruction at the end both go through RunAsScannerThread. The conduit is
  // synced before the dialog is built, so that the dialog can find the new scanner.
  test::RunAsScannerThread([&] { made = std::make_unique<FillingScanner>(); });
  SyncVarConduitToUI();
  FillingScanner& scanner = *made;
  TOptionsForm2 dialog(0, 0, false, false);
  ShowAndWait(dialog);
  ASSERT_TRUE(dialog.SelectRow(kRowOutlookEmail));
  EXPECT_EQ(dialog.Control<QPushButton>("SelectFoldersButton")->text(), "Select Folders To Scan...");
  std::vector<TFolderNode> chosen;
  TOptionsForm2::beforeSubDialog = [&](QDialog& sub) {
    auto* form = dynamic_cast<TSelectTreeForm*>(&sub);
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->TreeView1->topLevelItemCount(), 1);
    // Clicks Inbox alone. The two nodes collected, with the second one checked, show that Work
    // follows its parent.
    form->Model().Click(form->Model().TopLevel().front(), false);
    chosen = form->Model().FolderNodes();
    QTimer::singleShot(0, form, [form] { form->OKButton->click(); });
  };
  dialog.Control<QPushButton>("SelectFoldersButton")->click();
  ASSERT_EQ(chosen.size(), 2u);
  EXPECT_TRUE(chosen[1].checked);
  EXPECT_TRUE(chosen[1].subFoldersIncluded);

  // A filler's error text is shown instead of the dialog.
  scanner.fail = true;
  bool shown = false;
  // This hook only records and clicks nothing, because no dialog is expected to open.
  TOptionsForm2::beforeSubDialog = [&](QDialog&) { shown = true; };
  dialog.Control<QPushButton>("SelectFoldersButton")->click();
  TOptionsForm2::beforeSubDialog = nullptr;
  EXPECT_FALSE(shown);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "The mail store cannot be opened.");
  test::RunAsScannerThread([&] { made.reset(); });
}

}  // namespace
}  // namespace ondo

namespace ondo {
namespace {

// "Every" on the Messenger row needs a portal ID: a cancelled ID dialog
// leaves the row manual.
TEST_F(OptionsFormTest, ScheduledPortalRowsNeedAPortalID) {
  StartValues().portalFeaturesOn = true;
  bool give = false;
  int asked = 0;
  TOptionsServices services;
  services.messengerArchiving = [] { return true; };
  // Returns whatever give holds at the time of the call, so one hook plays the cancelled dialog
  // first and the completed one later.
  services.portalIdDialog = [&](int purpose, bool) {
    EXPECT_EQ(purpose, 2);
    ++asked;
    return give;
  };
  SetOptionsServices(services);
  {
    TOptionsForm2 dialog(6, 0, false, false);
    ShowAndWait(dialog);
    ASSERT_EQ(dialog.SelectedRow(), kRowMessenger);
    // The refused click must leave no trace: scan type 0, the manual button selected again and
    // nothing for Apply to store.
    dialog.Control<QRadioButton>("ScanMinutesRadio")->click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(OptionRows()[kRowMessenger].scanType, 0);
    EXPECT_TRUE(dialog.Control<QRadioButton>("ScanManualRadio")->isChecked());
    EXPECT_FALSE(dialog.ApplyButton->isEnabled());
    // With an ID given, the same click goes through: the row changes to scan type 1 and is flagged
    // as changed.
    give = true;
    dialog.Control<QRadioButton>("ScanMinutesRadio")->click();
    EXPECT_EQ(OptionRows()[kRowMessenger].scanType, 1);
    EXPECT_TRUE(OptionRows()[kRowMessenger].changed);
  }
  StartValues().portalFeaturesOn = false;
}

}  // namespace
}  // namespace ondo
