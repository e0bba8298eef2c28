// The desktop window's menu bar, the Actions toolbar and its write-back, the
// result list's pop-up menus with the click logging, the tray menu, the
// preview's keyboard rule and the end after an exception, in a real window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QLayout>
#include <QLineEdit>
#include <QComboBox>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/exitcodes.h"
#include "core/processstate.h"
#include "core/settings/adminini.h"
#include "core/singleinstance.h"
#include "core/startmodes.h"
#include "core/startupservices.h"
#include "core/text/sortorder.h"
#include "core/text/translations.h"
#include "core/workerthreads.h"
#include "mainwindow/commands/barcustomize.h"
#include "mainwindow/commands/barmodel.h"
#include "mainwindow/window/clickcounters.h"
#include "mainwindow/results/columnpopup.h"
#include "mainwindow/window/exceptionhook.h"
#include "mainwindow/commands/listmenus.h"
#include "mainwindow/commands/mainbars.h"
#include "mainwindow/commands/maincommands.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/commands/mainmenus.h"
#include "mainwindow/window/traymenu.h"
#include "mainwindow/window/windowtranslations.h"
#include "panes/options/adminoptions.h"
#include "panes/list/listpane.h"
#include "panes/options/optionsmodel.h"
#include "platform/folders.h"
#include "search/saved/savedsearch.h"
#include "search/tree/searchnodedata.h"
#include "search/tree/searchnodevalues.h"
#include "search/tree/searchtree.h"
#include "store/lists/bufferedfile.h"
#include "store/tabs/tabtable.h"
#include "tests/core/fakethreads.h"
#include "tests/store/index_test_util.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

namespace fs = std::filesystem;

// Item commands the tests provide, enabled, by name.
std::map<std::string, QAction*>& TestCommands() {
  // The map holds plain pointers to actions on the tests' stacks and owns none of them. It lasts
  // for the whole process, so it has to be emptied before a test's actions go; TearDown does it
  // again for a test that ended early on an ASSERT.
  static std::map<std::string, QAction*> commands;
  return commands;
}

class MenusTest : public test::IndexLibraryTest {
 protected:
  void SetUp() override {
    test::IndexLibraryTest::SetUp();
    // Kept before the data folder is redirected, so that TearDown can put back the identity the
    // process had.
    identity_ = Identity();
    ProcessIdentity identity = identity_;
    identity.dataFolder = test::TestRoot();
    SetIdentity(identity);
    path_ = platform::JoinPath(test::TestRoot(), "state.ini");
    // The stream is a temporary: the file is written and closed at the end of this statement,
    // before TAdminIni is given the path.
    std::ofstream(path_) << "[General]\nShowMinimizeAlert=0\n";
    ini_ = std::make_unique<TAdminIni>(path_);
    SetStateIni(ini_.get());
    // The fake threads get a pointer to calls_, a member of the fixture. TearDown therefore
    // replaces them while the fixture still exists.
    SetWorkerThreads(std::make_unique<test::TFakeThreads>(true, true, &calls_));
    // SetUp runs for each test, but the provider is added once per process. It captures nothing
    // and looks into TestCommands() at each call, so the one provider serves whatever commands the
    // running test has put there; for other names it answers null.
    static bool added = false;
    if (!added) {
      AddCommandProvider([](TMainForm&, const std::string& name) -> QAction* {
        const auto found = TestCommands().find(name);
        return found == TestCommands().end() ? nullptr : found->second;
      });
      added = true;
    }
    // The clean-up state belongs to the class, not to a window, so what an earlier test's window
    // left has to be undone before the next one is built.
    TMainCommands::ResetCleanupForTests();
  }
  // Everything set here is process-wide and would reach the next test. The ini is unset before
  // ini_ is destroyed with the fixture, and the command line is emptied because one test turns
  // admin mode on.
  void TearDown() override {
    SetCommandLine({});
    TestCommands().clear();
    SetWorkerThreads(nullptr);
    SetStateIni(nullptr);
    SetProgramClosing(false);
    SetClosingMutex(false);
    SetIdentity(identity_);
    test::IndexLibraryTest::TearDown();
  }
  ProcessIdentity identity_;
  std::string path_;
  std::unique_ptr<TAdminIni> ini_;
  std::vector<std::string> calls_;
};

// Searches all levels below the window by object name, not by caption. The result is null when
// there is no such action, and the callers use it unchecked, so a renamed action ends the test in
// a crash rather than a failed check.
QAction* Named(QWidget& window, const char* name) { return window.findChild<QAction*>(name); }

// Gives the object names of the actions, in toolbar order and without separators. Names do not
// change with the language or with a caption the user has set.
std::vector<std::string> ToolbarTexts(QToolBar* bar) {
  std::vector<std::string> texts;
  for (QAction* action : bar->actions()) {
    if (!action->isSeparator()) texts.push_back(action->objectName().toStdString());
  }
  return texts;
}

TEST_F(MenusTest, MenuBarEditMenuAndActionsEntry) {
  TDesktopMainForm window{TStartupFacts{}};
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  std::vector<std::string> titles;
  // The "&" that marks the access key is dropped, so the comparison is on the visible words alone.
  for (QAction* entry : window.menuBar()->actions()) titles.push_back(entry->text().remove('&').toStdString());
  EXPECT_EQ(titles, (std::vector<std::string>{"File", "Edit", "Searches", "View", "Tools", "Actions", "Help"}));
  TMainCommands& commands = *window.Commands();
  // The calendar tab has no item menu: Actions is disabled; the files tab's enables it.
  commands.OnTabShown(7);
  EXPECT_FALSE(commands.Menus().ActionsEntry()->isEnabled());
  commands.OnTabShown(0);
  EXPECT_TRUE(commands.Menus().ActionsEntry()->isEnabled());
  auto* pane = dynamic_cast<TListPane*>(window.ListPane());
  ASSERT_NE(pane, nullptr);

  // Edit by the focused widget: the search box gets all four, a tree none.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  window.SearchCombo()->lineEdit()->setFocus();
  // Qt makes an editable combo box the focus proxy of its line edit, so the focus may be reported
  // on either of the two.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == window.SearchCombo()->lineEdit() ||
                                           QApplication::focusWidget() == window.SearchCombo(); }));
  const char* entries[] = {"CutButton", "CopyButton", "PasteButton", "SelectAllButton"};
  // The handler is called directly instead of opening the menu: an open menu would bring its own
  // event handling, and the focused widget is what decides here.
  commands.Menus().Edit1Popup();
  for (const char* name : entries) EXPECT_TRUE(Named(window, name)->isEnabled()) << name;
  // The panel owns the tree, which goes with the window. Both have to be visible, as a hidden
  // widget does not get the keyboard focus.
  auto* tree = new QTreeWidget(window.SearchesPanel());
  window.SearchesPanel()->show();
  tree->show();
  tree->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == tree; }));
  commands.Menus().Edit1Popup();
  for (const char* name : entries) EXPECT_FALSE(Named(window, name)->isEnabled()) << name;
  // Closing the menu enables the entries again although the tree still has the focus. The state
  // set at opening counts only while the menu is open; a QAction left disabled would ignore its
  // shortcut too.
  commands.Menus().Edit1CloseUp();
  EXPECT_TRUE(Named(window, "CopyButton")->isEnabled());
  window.close();
}

TEST_F(MenusTest, ActionsToolbarMirrorsTheTabAndWritesBack) {
  {
    // The inner block ends this window's life before the second one is built, so the second can
    // only know the change from the stored layout.
    TDesktopMainForm window{TStartupFacts{}};
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TMainCommands& commands = *window.Commands();
    QToolBar* actions = commands.Bars().ActionsToolbar();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->parentWidget()->objectName(), "ViewPaneDockControl");
    // The preview header sits below the toolbar's 26-pixel row (and the
    // panel's spacing); without the toolbar the row takes no height.
    QWidget* header = window.findChild<QWidget*>("PreviewHeaderPanel");
    ASSERT_NE(header, nullptr);
    header->show();
    const int spacing = window.ViewPanePanel()->layout()->spacing();
    const auto headerTop = [&] {
      // Showing or hiding a widget only requests a new layout; the events are processed first so
      // that the position read is the one after it. It is measured in the panel's own coordinates.
      QApplication::processEvents();
      return header->mapTo(window.ViewPanePanel(), QPoint(0, 0)).y();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return headerTop() == 26 + spacing; })) << headerTop();
    actions->hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return headerTop() == spacing; })) << headerTop();
    actions->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return headerTop() == 26 + spacing; })) << headerTop();
    header->hide();
    commands.OnTabShown(2);
    // All eleven are real buttons, as separators are not counted. This is the number the later
    // counts start from: 10 after the removal, 11 again after the reset.
    EXPECT_EQ(ToolbarTexts(actions).size(), 11u);
    // A link removed on the e-mail tab reaches the Email toolbar at idle.
    ASSERT_TRUE(commands.Model().RemoveLink(kActionsToolbar, 0));
    commands.Bars().RedrawActionsToolbar();
    // The removal was made in the mirroring Actions toolbar. The idle pass is what copies it into
    // the bar of the tab, here from 11 links to 10.
    commands.Idle();
    EXPECT_EQ(commands.Model().FindBar("Email Toolbar")->links.size(), 10u);
    commands.OnTabShown(0);
    // The files tab has a bar of its own, so the removal made on the e-mail tab does not show
    // here.
    EXPECT_EQ(ToolbarTexts(actions), (std::vector<std::string>{"OpenFileButton", "SendFileButton", "LocateOnDiskButton",
                                                               "PrintFilesButton", "DeleteFilesButton"}));
    commands.OnTabShown(2);
    // Coming back fills the toolbar from the ten remaining links. With link 0 gone, the former
    // second button leads.
    EXPECT_EQ(ToolbarTexts(actions).front(), "NewEmailButton");
    window.close();
  }
  // The next window loads the layout its predecessor stored.
  EXPECT_TRUE(fs::exists(TMainBars::LayoutPath()));
  // The first window has closed in this same process. The clean-up state and both closing flags
  // are put back by hand, as TearDown and SetUp do between tests, so that the second window starts
  // like one in a new process.
  TMainCommands::ResetCleanupForTests();
  SetProgramClosing(false);
  SetClosingMutex(false);
  TDesktopMainForm window{TStartupFacts{}};
  EXPECT_EQ(window.Commands()->Model().FindBar("Email Toolbar")->links.size(), 10u);
  // The stored layout has 10 links; the reset goes back to the design's 11 and not to the layout
  // that was loaded.
  window.Commands()->Bars().ActionsToolbarReset();
  EXPECT_EQ(window.Commands()->Model().FindBar("Email Toolbar")->links.size(), 11u);
  window.close();
}

TEST_F(MenusTest, ClicksLogTheirSource) {
  // Declared before the window, so the actions outlive it and the bars hold no pointer to a
  // destroyed action while the window closes.
  QAction open("Open File");
  QAction markRead("Mark Read");
  TestCommands()["OpenFileButton"] = &open;
  TestCommands()["MarkReadButton"] = &markRead;
  TDesktopMainForm window{TStartupFacts{}};
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  TMainCommands& commands = *window.Commands();
  std::vector<std::string> logged;
  commands.Bars().onLogged = [&logged](const TMainBars::TLoggedClick& click) {
    logged.push_back(click.item + ":" + click.source);
  };
  int opened = 0;
  QObject::connect(&open, &QAction::triggered, [&opened] { ++opened; });
  commands.OnTabShown(0);
  // The Actions toolbar's link, the Actions menu's, the list's pop-up's, the shortcut.
  commands.Bars().ActionsToolbar()->actions().front()->trigger();
  QMenu menu;
  // The source is chosen by whoever fills the menu, not found out at the click: links filled in
  // with kMenu log as "Menu".
  commands.Bars().FillMenu(menu, commands.ListMenus().ItemMenuBar(), TLinkSource::kMenu);
  menu.actions().front()->trigger();
  ASSERT_NE(commands.ListMenus().ItemMenu(), nullptr);
  commands.ListMenus().ItemMenu()->actions().front()->trigger();
  // Here the command itself is triggered, with no link in between, and that counts as the shortcut
  // key.
  open.trigger();
  // Four clicks give exactly four lines. A click on a link also ends in the command, but is not
  // logged a second time as a shortcut.
  EXPECT_EQ(logged, (std::vector<std::string>{"OpenFileButton:Toolbar", "OpenFileButton:Menu",
                                              "OpenFileButton:Context_Menu", "OpenFileButton:Shortcut Key"}));
  // Each of the four ways reaches the provided action once.
  EXPECT_EQ(opened, 4);
  // An item that is not on the list's pop-up logs nothing.
  commands.Bars().Command("MarkReadButton");
  // The command was asked for by name just before, so the bars have met it. The log still has its
  // four lines from above.
  markRead.trigger();
  EXPECT_EQ(logged.size(), 4u);
  // A command nobody built yet is a disabled placeholder.
  EXPECT_FALSE(commands.Bars().Command("fakeButtonToMakeToolbarTaller")->isEnabled());
  EXPECT_TRUE(commands.Bars().IsPlaceholder("fakeButtonToMakeToolbarTaller"));
  EXPECT_FALSE(commands.Bars().IsPlaceholder("OpenFileButton"));
  // The column pop-up's sort entries are the bars' commands of their names.
  EXPECT_EQ(commands.Bars().Command("SortColumnsAscendingButton"), commands.ColumnPopup().Ascending());
  EXPECT_EQ(commands.Bars().Command("SortColumnsDescendingButton"), commands.ColumnPopup().Descending());
  window.close();
  TestCommands().clear();
}

TEST_F(MenusTest, TrayMenuEntriesAndTheNotesMenu) {
  QAction forward("Forward");
  forward.setEnabled(false);
  TestCommands()["ForwardNoteButton"] = &forward;
  TDesktopMainForm window{TStartupFacts{}};
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  TTrayMenu& tray = window.Commands()->TrayMenu();
  // A separator has an empty text, which is what the empty strings in the expected list stand for.
  std::vector<std::string> entries;
  for (QAction* action : tray.actions()) entries.push_back(action->text().toStdString());
  EXPECT_EQ(entries, (std::vector<std::string>{"&Allow indexing when minimized", "&Minimize Ondo to the system tray",
                                               "&Show Ondo icon in system tray", "", "&Options", "",
                                               "E&xit (stop indexing)"}));
  tray.TrayMenuPopup();
  // Compared with the state before the click, so the test holds whichever way the setting starts.
  const bool before = tray.TrayIndexedMinimized->isChecked();
  tray.TrayIndexedMinimizedClick();
  EXPECT_NE(tray.TrayIndexedMinimized->isChecked(), before);
  // The notes tab's plain menu follows its commands.
  window.Commands()->OnTabShown(8);
  QMenu* notes = window.Commands()->ListMenus().ContextMenu();
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(notes->objectName(), "NotesModeRightClickMenu");
  // The entry takes over the enabled state when the menu is about to open. After the command
  // changes, the handler has to run again before the entry shows it. The entry is "ForwardNote",
  // the command behind it "ForwardNoteButton".
  window.Commands()->ListMenus().OnRightClickMenuPopup(*notes);
  EXPECT_FALSE(Named(window, "ForwardNote")->isEnabled());
  forward.setEnabled(true);
  window.Commands()->ListMenus().OnRightClickMenuPopup(*notes);
  EXPECT_TRUE(Named(window, "ForwardNote")->isEnabled());
  window.close();
  TestCommands().clear();
}

TEST_F(MenusTest, ThePreviewTakesTheKeyboardOnlyAfterAClick) {
  TDesktopMainForm window{TStartupFacts{}};
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  window.ListPane()->setFocus();
  // Called by hand to tell the window that the list has been entered, rather than relying on the
  // focus change alone.
  window.ListPaneEnter();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == window.ListPane(); }));
  auto* viewer = new QLineEdit(window.ViewPanePanel());
  viewer->show();
  viewer->setFocus(Qt::OtherFocusReason);
  // The viewer may get the focus for a moment before it goes back to the list, so the check waits
  // for the end state.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == window.ListPane(); }));
  QTest::mouseClick(viewer, Qt::LeftButton);
  viewer->setFocus(Qt::OtherFocusReason);
  // A plain wait, because waiting for the viewer to have the focus would succeed at once. The 20
  // ms let the event loop run, so that a focus handed back to the list would show in the next
  // check.
  QTest::qWait(20);
  EXPECT_EQ(QApplication::focusWidget(), viewer);
  window.close();
}

TEST_F(MenusTest, AnExceptionSavesBeforeTheEnd) {
  // The start of the notice is compared word for word below, so the program's own texts are loaded
  // first.
  ASSERT_TRUE(Translations().LoadFromFolder(test::SourcePath("core/data")));
  TDesktopMainForm window{TStartupFacts{}};
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  std::vector<int> exits;
  std::vector<std::string> notices;
  // The exit code is recorded instead of ending the process; the test goes on after the exception
  // and can look at what was saved.
  SetExceptionExitForTests([&exits](std::uint8_t code) { exits.push_back(code); });
  SetDiskFullNoticeForTests([&notices](const std::string& text) { notices.push_back(text); });
  // Removed so that finding the file afterwards proves it was written by the exception's saves and
  // not by an earlier step.
  fs::remove(TMainBars::LayoutPath());
  // A full disk (error 112): one notice, then the saves and exit code 10.
  EXPECT_FALSE(RunReportingEvent([]() -> bool { throw EWriteError("Stream write error", 112); }));
  EXPECT_EQ(exits, std::vector<int>{kExitException});
  ASSERT_EQ(notices.size(), 1u);
  // rfind with position 0 matches only at the very start of the text. What follows is left open.
  EXPECT_EQ(notices[0].rfind("You have run out of disk space on your ", 0), 0u);
  EXPECT_TRUE(fs::exists(TMainBars::LayoutPath()));
  EXPECT_TRUE(ini_->ReadBool("General", "RestoreScanStates", false) || fs::exists(path_));
  // Both hooks hold references to vectors of this test and are process-wide, so they are emptied
  // before those vectors go.
  SetExceptionExitForTests({});
  SetDiskFullNoticeForTests({});
  // A second clean-up only writes its three lines.
  window.Commands()->Cleanup();
  window.Commands()->Cleanup();
  window.close();
}

TEST_F(MenusTest, CtrlTabMovesBetweenThePreviewAndItsActions) {
  QAction open("Open File");
  TestCommands()["OpenFileButton"] = &open;
  TDesktopMainForm window{TStartupFacts{}};
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  TMainBars& bars = window.Commands()->Bars();
  window.Commands()->OnTabShown(0);
  auto* viewer = new QLineEdit(window.ViewPanePanel());
  // Placed in the layout so that the viewer gets a real size for the mouse click. The click is
  // needed: focus set by code alone would go back to the list.
  window.ViewPanePanel()->layout()->addWidget(viewer);
  viewer->show();
  QTest::mouseClick(viewer, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == viewer; }));
  // Once the toolbar has laid out its buttons.
  ASSERT_TRUE(QTest::qWaitFor([&] { return bars.ToggleActionsFocus(viewer); }));
  QWidget* button = QApplication::focusWidget();
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(bars.ActionsToolbar()->isAncestorOf(button));
  // The same call goes both ways, depending on the widget it is given: from the viewer into the
  // toolbar, from a toolbar button out of it again.
  ASSERT_TRUE(bars.ToggleActionsFocus(button));
  EXPECT_FALSE(bars.ActionsToolbar()->isAncestorOf(QApplication::focusWidget()));
  window.close();
  TestCommands().clear();
}

TEST_F(MenusTest, ColumnPopupChecksAndSetsTheSortDirection) {
  TDesktopMainForm window{TStartupFacts{}};
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The tab is built by hand with a single column, so column 0 in the calls below is "Name".
  const TabInfoPtr tab = AppendTabInfo(window.InterfaceIndex());
  TColumnInfo name;
  name.Caption = "Name";
  name.FieldId = 2;
  tab->Columns.push_back(name);
  ASSERT_TRUE(SetCurrentTabInfo(window.InterfaceIndex(), tab));
  TColumnPopup& popup = window.Commands()->ColumnPopup();
  // An empty sort specification: no column is sorted yet, so neither entry may be checked.
  tab->SortSpec = std::make_unique<TSortSpec>();
  popup.ColumnHeaderPopupPopup(0);
  EXPECT_FALSE(popup.Ascending()->isChecked() || popup.Descending()->isChecked());
  // The second argument is the direction: 1 is descending and 0 ascending. The pop-up's check
  // marks follow without it being opened again.
  popup.SortColumn(0, 1);
  EXPECT_EQ(ColumnSortDirection(window.InterfaceIndex(), 0), 1);
  EXPECT_TRUE(popup.Descending()->isChecked());
  EXPECT_FALSE(popup.Ascending()->isChecked());
  // The new order is not applied to the rows in place here; it leaves a search waiting.
  EXPECT_TRUE(window.SearchPending());
  popup.SortColumn(0, 0);
  EXPECT_EQ(ColumnSortDirection(window.InterfaceIndex(), 0), 0);
  window.close();
  // The tab table is kept by window index outside the window, so closing the window does not empty
  // it for the next test.
  ClearTabTable(window.InterfaceIndex());
}

TEST_F(MenusTest, CustomizeEditsTheActionsToolbarAndItsTemplate) {
  TDesktopMainForm window{TStartupFacts{}};
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  TMainCommands& commands = *window.Commands();
  commands.OnTabShown(0);
  // The dialog edits the model it is given, so each click can be read back from the model at once.
  // Its reset goes through the callback.
  TBarCustomizeForm dialog(commands.Model(), kActionsToolbar, [&commands] { commands.Bars().ActionsToolbarReset(); },
                           &window);
  dialog.LinkList->setCurrentRow(0);
  dialog.RemoveClick();
  // The files tab's toolbar has five links, and one is gone.
  EXPECT_EQ(dialog.LinkList->count(), 4);
  dialog.CategoryCombo->setCurrentIndex(dialog.CategoryCombo->findText("File"));
  dialog.ItemList->setCurrentRow(dialog.ItemList->count() - 1);  // Properties...
  // With no row selected the new link goes to the end, which is why back() finds it below.
  dialog.LinkList->setCurrentRow(-1);
  dialog.AddClick();
  EXPECT_EQ(commands.Model().FindBar(kActionsToolbar)->links.back().item, "FilePropertiesButton");
  // As with a change made on the toolbar, the dialog's edits reach the files tab's own bar only
  // with the idle pass.
  commands.Idle();
  EXPECT_EQ(commands.Model().FindBar("Files Toolbar")->links.back().item, "FilePropertiesButton");
  dialog.ResetClick();
  EXPECT_EQ(dialog.LinkList->count(), 5);
  // A newly built model holds the design, so the comparison needs no list of names and stays right
  // when the design changes. No idle pass is needed: the reset has already reached the tab's bar.
  EXPECT_EQ(commands.Model().FindBar("Files Toolbar")->links, TBarModel().FindBar("Files Toolbar")->links);
  window.close();
}

// A language of the test's own: the captions with translation ids follow it.
TEST_F(MenusTest, TranslationsReachBarsTreesAndColumns) {
  // The table is process-wide, so a full copy is kept and assigned back at the end of the test.
  const TTranslationTable shipped = Translations();
  const std::string sil = platform::JoinPath(test::TestRoot(), "translations.sil");
  const std::string languages = platform::JoinPath(test::TestRoot(), "languages.ini");
  // FavoritesInbox has a translation on purpose: when the user's "Inbox" keeps its caption further
  // down, that is because of the rule and not for want of a text.
  std::ofstream(sil) << "[Test]\nIDS_643=Barre d'actions\nNewEmail=Nouveau\nFavoritesEmail=Courriel\n"
                         "FavoritesInbox=Boite\n";
  std::ofstream(languages) << "[Languages]\nTest=Test\n";
  ASSERT_TRUE(Translations().Load(sil, languages));
  {
    TDesktopMainForm window{TStartupFacts{}};
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TMainCommands& commands = *window.Commands();
    commands.ApplyTranslations();
    EXPECT_EQ(commands.Bars().ActionsToolbar()->windowTitle().toStdString(), "Barre d'actions");
    std::string newEmail;
    for (const TBarLink& link : commands.Model().FindBar("Email Toolbar")->links) {
      // The translation lands in the link's userCaption in the model, and the toolbar takes its
      // button text from there.
      if (link.item == "NewEmailButton") newEmail = link.userCaption;
    }
    EXPECT_EQ(newEmail, "Nouveau");
    // The mirrored toolbar shows it.
    commands.OnTabShown(2);
    bool shown = false;
    for (QAction* action : commands.Bars().ActionsToolbar()->actions()) shown |= action->text() == "Nouveau";
    EXPECT_TRUE(shown);
    window.close();
  }
  // Trees: a factory or unbound search node is translated, a folder and a
  // user's search are not.
  TSearchTree tree;
  // This node has no search data bound to it, which is the unbound case, and is translated by its
  // name alone.
  TTreeNode* email = tree.AddChild(nullptr);
  SetNodeType(email, kSearchNodeType);
  SetNodeName(email, "Email");
  SetNodeDisplayName(email, "Email");
  // Same name and caption as the node above; only the type differs, so the type alone must keep it
  // from being translated.
  TTreeNode* folder = tree.AddChild(nullptr);
  SetNodeType(folder, kFolderNodeType);
  SetNodeName(folder, "Email");
  SetNodeDisplayName(folder, "Email");
  fs::copy_file(fs::path(ONDO_TEST_SOURCE_DIR) / "mainwindow/data/searches/standard/Inbox.Ondo",
                fs::path(test::TestRoot()) / "Inbox.Ondo");
  TSearchNodeData user("Inbox", true, test::TestRoot());
  // The type marks the search as the user's own. Without it this node would look like a shipped
  // "Inbox", for which the table has a text.
  user.type = kUserSearch;
  TTreeNode* mine = tree.AddChild(nullptr);
  SetNodeType(mine, kSearchNodeType);
  SetNodeName(mine, "Inbox");
  SetNodeDisplayName(mine, "Inbox");
  mine->data = &user;
  int refreshed = 0;
  // The result counts the changed captions: of the three nodes only the first changes, so it is 1,
  // and the refresh is called once.
  EXPECT_EQ(TranslateSearchTreeCaptions(tree, [&refreshed] { ++refreshed; }), 1);
  EXPECT_EQ(GetNodeDisplayName(email), "Courriel");
  EXPECT_EQ(GetNodeDisplayName(folder), "Email");
  EXPECT_EQ(GetNodeDisplayName(mine), "Inbox");
  EXPECT_EQ(refreshed, 1);
  Translations() = shipped;
}

// The item menu's Delete entry has the Delete key only while the menu is
// open; "New..." makes the kind of the tab or of the All tab's row.
TEST_F(MenusTest, DeleteKeyOnTheItemMenuAndNewItemKinds) {
  TDesktopMainForm window{TStartupFacts{}};
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  TMainCommands& commands = *window.Commands();
  commands.OnTabShown(0);
  QMenu* menu = commands.ListMenus().ItemMenu();
  ASSERT_NE(menu, nullptr);
  const auto deleteKey = [menu] {
    for (QAction* entry : menu->actions()) {
      if (entry->objectName() == "DeleteFilesButton") return entry->shortcut().toString().toStdString();
    }
    // Told apart from an entry without a shortcut, which gives an empty string; otherwise a
    // missing entry would pass the check after the menu is hidden.
    return std::string("no entry");
  };
  // popup() returns while the menu is still open, where exec() would wait for it to close, so the
  // shortcut can be read in between.
  menu->popup(window.mapToGlobal(QPoint(50, 50)));
  EXPECT_EQ(deleteKey(), "Del");
  menu->hide();
  EXPECT_EQ(deleteKey(), "");
  window.close();
  // On other tabs the row does not matter: tab 6 with a row of kind 2 gives 6. On the All tab the
  // row decides, so 100 with kind 6 gives 6; without a row (-1) the answer stays 100.
  const struct {
    int32_t tab;
    bool all;
    int32_t rowKind;
    int32_t kind;
  } cases[] = {{2, false, -1, 2}, {6, false, 2, 6}, {100, true, 6, 6}, {100, true, -1, 100}, {100, true, 3, 3}};
  for (const auto& c : cases) EXPECT_EQ(NewItemKind(c.tab, c.all, c.rowKind), c.kind) << c.tab << " " << c.rowKind;
}

// The Actions menu shows the item menu's links while open; an
// administrator's change to it (in the menu, or in the customise dialog)
// goes into the item menu when it closes, and the next idle pass empties
// it. Without admin mode nothing goes back.
TEST_F(MenusTest, TheActionsMenuCarriesAnAdministratorsChangeIntoTheItemMenu) {
  SetCommandLine({"-adminmode"});
  ASSERT_TRUE(AdminModeOn());
  TDesktopMainForm window{TStartupFacts{}};
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  TMainCommands& commands = *window.Commands();
  TMainMenus& menus = commands.Menus();
  TBarModel& model = commands.Model();
  commands.OnTabShown(0);
  const std::string bar = commands.ListMenus().ItemMenuBar();
  ASSERT_EQ(bar, "FilePopupMenu");
  // A copy, since the bar itself is changed below and each later state is compared with this
  // start.
  const std::vector<TBarLink> design = model.FindBar(bar)->links;
  const auto entries = [&menus] {
    int count = 0;
    for (QAction* action : menus.Menu("Actions1")->actions()) count += action->isSeparator() ? 0 : 1;
    return count;
  };
  menus.Actions1Popup();
  EXPECT_EQ(model.FindBar(kActionsMenu)->links, design);
  EXPECT_EQ(entries(), static_cast<int>(design.size()));
  // Link 0 is taken from the Actions menu only. Closing the menu carries that over, so the item
  // menu becomes the design without its first link.
  model.RemoveLink(kActionsMenu, 0);
  menus.Actions1CloseUp();
  EXPECT_EQ(model.FindBar(bar)->links, std::vector<TBarLink>(design.begin() + 1, design.end()));
  // Closing leaves the menu's links in place; the emptying comes with this pass, for the bar in
  // the model and for the entries on screen alike.
  commands.Idle();
  EXPECT_TRUE(model.FindBar(kActionsMenu)->links.empty());
  EXPECT_EQ(entries(), 0);
  // The customise dialog offers the Actions menu beside the toolbar.
  QTimer::singleShot(0, &window, [] {
    // The customise call does not return while its dialog is open, so these steps are queued
    // beforehand and run inside the dialog's event loop. accept() then lets the call return.
    auto* dialog = dynamic_cast<TBarCustomizeForm*>(QApplication::activeModalWidget());
    if (!dialog) return;
    dialog->BarCombo->setCurrentIndex(dialog->BarCombo->findText(kActionsMenu));
    dialog->LinkList->setCurrentRow(0);
    dialog->RemoveClick();
    dialog->accept();
  });
  menus.CustomizeBarsButtonClick();
  // Two links short of the design by now: one removed in the menu, one in the dialog.
  EXPECT_EQ(model.FindBar(bar)->links, std::vector<TBarLink>(design.begin() + 2, design.end()));
  EXPECT_EQ(model.FindBar(kActionsToolbar)->links, model.FindBar("Files Toolbar")->links) << "the toolbar untouched";
  // A user's Actions menu keeps nothing.
  SetCommandLine({});
  menus.Actions1Popup();
  // The same removal as in admin mode, in the same window. This time closing the menu drops it, so
  // the item menu still starts at the design's third link.
  model.RemoveLink(kActionsMenu, 0);
  menus.Actions1CloseUp();
  EXPECT_EQ(model.FindBar(bar)->links, std::vector<TBarLink>(design.begin() + 2, design.end()));
  window.close();
}

// The options dialog's confirmed index erase counts on "Rescan Button: ".
TEST_F(MenusTest, OptionsCountTheRescanClick) {
  TDesktopMainForm window{TStartupFacts{}};
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // An ASSERT, because the callback is called below and must not be empty.
  ASSERT_TRUE(OptionsServices().countRescanClick);
  // The counters belong to the process and may already hold clicks of other tests, so only the
  // difference is checked.
  const int before = ClickCounts()[kClickRescan];
  OptionsServices().countRescanClick();
  EXPECT_EQ(ClickCounts()[kClickRescan], before + 1);
  window.close();
}

}  // namespace
}  // namespace ondo
