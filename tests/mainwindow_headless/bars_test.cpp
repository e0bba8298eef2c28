// The window's bars without widgets: the design, the mirroring of a tab
// toolbar and its write-back, the stored layout, reset and lock; the tray
// locks, the pop-up menus by tab kind, the progress bar's page codes, the
// help pages and the queued-event notices.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/processstate.h"
#include "core/startupservices.h"
#include "core/text/translations.h"
#include "mainwindow/commands/barmodel.h"
#include "mainwindow/commands/fileproperties.h"
#include "mainwindow/commands/helppages.h"
#include "mainwindow/commands/listmenus.h"
#include "mainwindow/commands/queuednotices.h"
#include "mainwindow/window/traymenu.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Items(const TBar& bar) {
  std::vector<std::string> items;
  for (const TBarLink& link : bar.links) items.push_back(link.item);
  return items;
}

using test::ReadAll;

std::string Write(const std::string& name, const std::string& text) {
  const std::string path = (fs::path(test::TestRoot()) / name).string();
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(BarModelTest, TabToolbarsByTabId) {
  const std::pair<int, const char*> cases[] = {
      {0, "Files Toolbar"},    {2, "Email Toolbar"},      {3, "Attachment Toolbar"},    {6, "Contacts Toolbar"},
      {7, "Calendar Toolbar"}, {8, "Notes Toolbar"},      {9, "Journal Toolbar"},       {10, "Outlook Tasks Toolbar"},
      {11, "IM Toolbar"},      {1, "Generic Toolbar"},    {1004, "Generic Toolbar"}};
  TBarModel model;
  for (const auto& [tab, bar] : cases) {
    EXPECT_EQ(TabToolbarName(tab), bar) << tab;
    EXPECT_NE(model.FindBar(bar), nullptr) << bar;
  }
  EXPECT_EQ(Items(*model.FindBar("Files Toolbar")),
            (std::vector<std::string>{"OpenFileButton", "SendFileButton", "LocateOnDiskButton", "PrintFilesButton",
                                      "DeleteFilesButton"}));
  // Every link names a known item.
  for (const TBar& bar : DesignBars()) {
    for (const TBarLink& link : bar.links) EXPECT_NE(FindBarItem(link.item), nullptr) << bar.name << link.item;
  }
}

TEST(BarModelTest, ARemovedLinkStaysRemovedAfterTheLayoutIsStored) {
  TBarModel model;
  std::vector<std::string> changed;
  model.SetLinkChanged([&changed](const std::string& bar) { changed.push_back(bar); });
  // The e-mail tab shown, a link removed there, written back.
  ASSERT_TRUE(model.CopyBarLinks("Email Toolbar", kActionsToolbar));
  ASSERT_TRUE(model.RemoveLink(kActionsToolbar, 2));  // "Go To Folder"
  ASSERT_TRUE(model.CopyBarLinks(kActionsToolbar, "Email Toolbar"));
  // The files tab takes its own links.
  ASSERT_TRUE(model.CopyBarLinks("Files Toolbar", kActionsToolbar));
  EXPECT_EQ(Items(*model.FindBar(kActionsToolbar)), Items(*model.FindBar("Files Toolbar")));
  EXPECT_EQ(changed.size(), 4u);
  const std::string path = (fs::path(test::TestRoot()) / kBarSettingsFile).string();
  ASSERT_TRUE(model.Save(path));
  TBarModel restarted;
  ASSERT_TRUE(restarted.Load(path));
  const std::vector<std::string> email = Items(*restarted.FindBar("Email Toolbar"));
  EXPECT_EQ(email.size(), Items(*TBarModel().FindBar("Email Toolbar")).size() - 1);
  EXPECT_EQ(std::count(email.begin(), email.end(), "ViewEmailFolderButton"), 0);
  EXPECT_EQ(restarted.Bars(), model.Bars());
}

TEST(BarModelTest, StoredLinksKeepTheirCaptionsAndSkipUnknownItems) {
  TBarModel model;
  TBar* files = model.FindBar("Files Toolbar");
  files->links[0].userCaption = "Open | now \\ here";
  files->links[1].beginGroup = true;
  files->links[1].visible = false;
  TBarModel loaded;
  loaded.LoadText(model.SaveText());
  EXPECT_EQ(loaded.FindBar("Files Toolbar")->links, files->links);
  // A link to an item this build does not have, and a bar it does not know.
  loaded.LoadText("[Files Toolbar]\nLinks=2\nLink0=NoSuchButton|0||0|1|0\nLink1=OpenFileButton|1||0|1|1\n"
                  "[No Such Bar]\nLinks=1\nLink0=OpenFileButton|0||0|1|0\n");
  EXPECT_EQ(Items(*loaded.FindBar("Files Toolbar")), (std::vector<std::string>{"OpenFileButton"}));
  EXPECT_EQ(loaded.FindBar("No Such Bar"), nullptr);
  EXPECT_FALSE(loaded.Load((fs::path(test::TestRoot()) / "missing.ini").string()));
}

TEST(BarModelTest, ActionsResetBringsBackSixTemplatesOnly) {
  TBarModel model;
  const char* reset[] = {"Email Toolbar", "Files Toolbar", "Contacts Toolbar", "IM Toolbar", "Attachment Toolbar"};
  const char* kept[] = {"Notes Toolbar", "Outlook Tasks Toolbar", "Calendar Toolbar", "Journal Toolbar"};
  for (TBar& bar : model.Bars()) {
    if (!bar.links.empty()) bar.links.pop_back();
  }
  TBarLink extra;
  extra.item = "OpenFileButton";
  model.FindBar("Generic Toolbar")->links.push_back(extra);
  model.ResetActionsTemplates();
  for (const char* name : reset) EXPECT_EQ(Items(*model.FindBar(name)), Items(*TBarModel().FindBar(name))) << name;
  EXPECT_TRUE(model.FindBar("Generic Toolbar")->links.empty());
  for (const char* name : kept)
    EXPECT_EQ(model.FindBar(name)->links.size() + 1, TBarModel().FindBar(name)->links.size()) << name;
}

TEST(BarModelTest, LockLeavesThePaneAndSearchBarsAlone) {
  TBarModel model;
  model.SetLocked(true);
  EXPECT_TRUE(model.Locked());
  for (const TBar& bar : model.Bars()) {
    const bool exempt = bar.name == "SearchPane Toolbar" || bar.name == "Saved Searches Toolbar" ||
                        bar.name == "Search Toolbar";
    if (exempt) {
      EXPECT_EQ(bar, *TBarModel().FindBar(bar.name)) << bar.name;
    } else {
      EXPECT_FALSE(bar.border) << bar.name;
      EXPECT_FALSE(bar.canFloat) << bar.name;
    }
  }
  model.SetLocked(false);
  EXPECT_FALSE(model.Locked());
  EXPECT_TRUE(model.FindBar(kActionsToolbar)->canFloat);
  EXPECT_TRUE(model.FindBar(kActionsToolbar)->border);
  EXPECT_FALSE(model.FindBar(kMenuToolbar)->canFloat);
}

TEST(BarModelTest, PreviewHeaderTopFollowsTheDockedRowsAndTheDragBuffer) {
  struct TCase {
    int dockHeight, rows;
    bool buffer;
    int top;
  };
  const TCase cases[] = {{0, 1, false, 26}, {0, 1, true, 46}, {0, 2, false, 52}, {0, 0, false, 0},
                         {0, 0, true, 20}, {30, 1, false, 30}, {30, 1, true, 50}};
  for (const TCase& c : cases)
    EXPECT_EQ(PreviewHeaderTop(c.dockHeight, c.rows, c.buffer, 20), c.top) << c.dockHeight << " " << c.rows << " " << c.buffer;
}

TEST(BarModelTest, ShortCaptions) {
  TBarModel model;
  model.ApplyShortCaptions(false);
  auto caption = [&model](const char* bar, size_t index) {
    return TBarModel::LinkCaption(model.FindBar(bar)->links[index]);
  };
  EXPECT_EQ(caption("Email Toolbar", 0), "Open");
  EXPECT_EQ(caption("Email Toolbar", 4), "Reply All");
  EXPECT_EQ(caption("Contacts Toolbar", 3), "Send Email");
  EXPECT_EQ(caption("Files Toolbar", 0), "Open File");
  EXPECT_EQ(caption("Search Toolbar", 0), "R&efine Search");
  model.ApplyShortCaptions(true);
  EXPECT_EQ(caption("Search Toolbar", 0), "Refine");
}

TEST(TrayLocksTest, ThreeKeysInOrder) {
  struct TCase {
    std::array<std::string, 3> values;
    bool visible, enabled;
  };
  const TCase cases[] = {{{"readwrite", "readwrite", "readwrite"}, true, true},
                         {{"readwrite", "hidden", "readwrite"}, false, false},
                         {{"readwrite", "readwrite", "x"}, true, false},
                         {{"readonly", "readwrite", "hidden"}, false, false}};
  for (const TCase& c : cases) {
    const TEntryLock lock = EntryLockOf(c.values);
    EXPECT_EQ(lock.visible, c.visible) << c.values[1] << c.values[2];
    EXPECT_EQ(lock.enabled, c.enabled) << c.values[1] << c.values[2];
  }
  TTrayLocks locks = ReadTrayLocks(Write("admin1/adminoptions.ini", "[IDS_1001]\nGroupBox2=hidden\n"));
  EXPECT_FALSE(locks.indexMinimized.visible);
  EXPECT_TRUE(locks.iconInTray.visible && locks.iconInTray.enabled);
  locks = ReadTrayLocks(Write("admin2/adminoptions.ini", "[IDS_1001]\nnodestate=x\n"));
  EXPECT_TRUE(locks.indexMinimized.visible);
  EXPECT_FALSE(locks.indexMinimized.enabled);
  locks = ReadTrayLocks((fs::path(test::TestRoot()) / "none.ini").string());
  EXPECT_TRUE(locks.indexMinimized.visible && locks.indexMinimized.enabled);
}

TEST(ListMenusTest, MenusByKind) {
  EXPECT_EQ(ListMenusForKind(0, false).itemMenu, "FilePopupMenu");
  EXPECT_EQ(ListMenusForKind(2, false).plainMenu, "EmailModeRightClickMenu");
  EXPECT_EQ(ListMenusForKind(2, true).itemMenu, "FilePopupMenu");
  EXPECT_EQ(ListMenusForKind(8, false).itemMenu, "");
  EXPECT_EQ(ListMenusForKind(8, false).plainMenu, "NotesModeRightClickMenu");
  EXPECT_EQ(ListMenusForKind(1, false).plainMenu, "");
  EXPECT_EQ(PlainMenuEntries("NotesModeRightClickMenu")[2].command, std::string("ForwardNoteButton"));
}

TEST(ListMenusTest, ProgressBarPageCodes) {
  struct TCase {
    int tab;
    bool all;
    int source;
    std::vector<std::string> contacts;
    int code;
  };
  const TCase cases[] = {
      {0, true, -1, {}, 1},          {1, false, -1, {}, 2},         {2, false, -1, {}, 3},
      {0, true, 3, {}, 3},           // the e-mail scan shown on the files tab
      {0, false, 3, {}, 1},          {3, false, -1, {}, kAskAttachments},
      {6, false, -1, {"Tellan!"}, 14}, {6, false, -1, {"Outlook", "Outlook"}, 15},
      {6, false, -1, {"Lotus"}, 16},   {6, false, -1, {"Lotus", "Outlook"}, 4},
      {0, true, 7, {}, 4},           {7, false, -1, {}, 7},         {10, false, -1, {}, 10},
      {0, true, 13, {}, 6},          {0, true, 11, {}, 1},          {1004, false, -1, {}, 0}};
  for (const TCase& c : cases) {
    EXPECT_EQ(ProgressPageCode(ProgressClickKind(c.tab, c.all, c.source), c.contacts), c.code)
        << c.tab << " " << c.source;
  }
}

TEST(FilePropertiesTest, RowPaths) {
  EXPECT_EQ(RowPath("/home/u/docs", "a.txt", "000"), "/home/u/docs/a.txt");
  EXPECT_EQ(RowPath("/home/u/docs", "docs", "001"), "/home/u/docs");
  EXPECT_EQ(RowPath("/home/u/docs", "docs", "0010"), "/home/u/docs");
  EXPECT_EQ(RowPath("/home/u/docs", "a.txt", "1"), "/home/u/docs/a.txt");  // padded: "100"
  EXPECT_EQ(RowPath("/home/u", "", ""), "/home/u");
}

// Properties: an existing path as it is, a member of a ".zip" archive
// extracted, anything else skipped.
TEST(FilePropertiesTest, WhatThePropertiesWindowShows) {
  const fs::path folder = fs::path(test::TestRoot()) / "properties";
  fs::create_directories(folder / "in");
  std::ofstream(folder / "in" / "member.txt") << "inside the archive";
  ASSERT_EQ(std::system(("cd '" + (folder / "in").string() + "' && zip -q ../pack.zip member.txt && cp ../pack.zip ../pack.gz")
                            .c_str()),
            0);
  const std::string plain = (folder / "in" / "member.txt").string();
  EXPECT_EQ(PropertiesTarget(plain, "member.txt"), plain);
  EXPECT_EQ(PropertiesTarget(folder.string(), "properties"), folder.string());
  const std::string extracted = PropertiesTarget((folder / "pack.zip" / "member.txt").string(), "member.txt");
  ASSERT_FALSE(extracted.empty());
  EXPECT_EQ(ReadAll(extracted), "inside the archive");
  EXPECT_EQ(PropertiesTarget((folder / "pack.zip" / "other.txt").string(), "other.txt"), "");
  EXPECT_EQ(PropertiesTarget((folder / "pack.gz" / "member.txt").string(), "member.txt"), "");  // not a .zip
  EXPECT_EQ(PropertiesTarget((folder / "none.zip" / "member.txt").string(), "member.txt"), "");
  EXPECT_EQ(PropertiesTarget((folder / "gone.txt").string(), "gone.txt"), "");
  EXPECT_EQ(PropertiesTarget("", ""), "");
}

TEST(HelpPagesTest, TheHelpFileF1Opens) {
  const fs::path folder = fs::path(test::TestRoot()) / "program";
  fs::create_directories(folder);
  EXPECT_EQ(HelpFileToOpen(folder.string()), (folder / "help.html").string());
  std::ofstream(folder / "help.chm") << "chm";
  EXPECT_EQ(HelpFileToOpen(folder.string()), (folder / "help.chm").string());
  std::ofstream(folder / "adminoptions.ini") << "[Options]\nAlternateHelpFile=manual.chm\n";
  EXPECT_EQ(HelpFileToOpen(folder.string()), (folder / "manual.chm").string());
  // A value that leaves the program folder is not taken.
  for (const char* outside : {"../manual.chm", "/etc/passwd", "docs/../../x"}) {
    std::ofstream(folder / "adminoptions.ini") << "[Options]\nAlternateHelpFile=" << outside << "\n";
    EXPECT_EQ(HelpFileToOpen(folder.string()), (folder / "help.chm").string()) << outside;
  }
}

TEST(HelpPagesTest, PreparedPagesAndContactLinks) {
  const std::string source = Write("pages/about.html", "<p>V <!--Ver--> and <!--VER--></p>");
  const std::string target = (fs::path(test::TestRoot()) / "pages/useabout.html").string();
  ASSERT_TRUE(PreparePage(source, target, "7.1.2"));
  EXPECT_EQ(ReadAll(target), "<p>V 7.1.2 and 7.1.2</p>");
  EXPECT_FALSE(PreparePage(source + ".missing", target, "8"));
  EXPECT_EQ(ReadAll(target), "<p>V 7.1.2 and 7.1.2</p>");
  auto contact = [](int kind) { return "https://c/" + std::to_string(kind); };
  std::string page = "<a href=\"http://m/Contact_Us/Customer\">c</a><a href=\"http://m/contact_us/bugs\">b</a>"
                     "<a href=\"http://m/contact_us/features\">f</a>";
  ASSERT_TRUE(ReplaceContactLinks(page, "http://m", contact));
  EXPECT_EQ(page, "<a href=\"https://c/1000\">c</a><a href=\"https://c/2000\">b</a><a href=\"https://c/3000\">f</a>");
  std::string without = "<a href=\"http://m/contact_us/bugs\">b</a>";
  EXPECT_FALSE(ReplaceContactLinks(without, "http://m", contact));
}

TEST(QueuedNoticesTest, OneAtATimeInArrivalOrderAndNoneWhileClosing) {
  ASSERT_TRUE(Translations().LoadFromFolder(test::SourcePath("core/data")));
  const auto text = QueuedNoticeText(0, 0, "Ondo", "", "");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, "There was an error loading an index.\r\nYour system may be low on virtual memory or disk "
                        "space.\r\nRestart Ondo  to try again.");
  EXPECT_EQ(QueuedNoticeText(2, 100, "Ondo", "Files", "")->type, TMsgDlgType::Warning);
  EXPECT_NE(QueuedNoticeText(2, 100, "Ondo", "Files", "")->text.find("reindex your Files  database"), std::string::npos);
  EXPECT_FALSE(QueuedNoticeText(9, 0, "Ondo", "", ""));
  EXPECT_EQ(QueuedNoticeText(8, 0, "Ondo", "", "")->text, "Tellan Login\r\nIncorrect ID or Password.");
  EXPECT_NE(QueuedNoticeText(kEventOEIndexTooDeep, 0, "Ondo", "", "")->text.find("Ondo indexed the rest"),
            std::string::npos);

  std::vector<std::string> shown;
  std::unique_ptr<TQueuedNotices> notices;
  notices = std::make_unique<TQueuedNotices>([&](const TQueuedNoticeText& notice) {
    shown.push_back(notice.text.substr(0, 20));
    // Posted while the first notice is open: they wait for it.
    if (shown.size() == 1) {
      notices->ShowQueuedEventNotice(1, 0);
      notices->ShowQueuedEventNotice(4, 0);
      EXPECT_EQ(shown.size(), 1u);
    }
  });
  notices->ShowQueuedEventNotice(0, 0);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[1], QueuedNoticeText(1, 0, ProductName(), "", "")->text.substr(0, 20));
  EXPECT_EQ(shown[2], QueuedNoticeText(4, 0, ProductName(), "", "")->text.substr(0, 20));
  SetProgramClosing(true);
  notices->ShowQueuedEventNotice(0, 0);
  SetProgramClosing(false);
  EXPECT_EQ(shown.size(), 3u);
}

// A sign-on code runs its source's handler in its turn, not a log line.
TEST(QueuedNoticesTest, ASignOnCodeRunsItsHandler) {
  std::vector<std::int64_t> prompted;
  SetQueuedEventHandler(kEventNotesPassword, [&](std::int64_t argument) { prompted.push_back(argument); });
  TQueuedNotices notices([](const TQueuedNoticeText&) { ADD_FAILURE() << "no dialog text for a sign-on code"; });
  notices.ShowQueuedEventNotice(kEventNotesPassword, 5);
  SetQueuedEventHandler(kEventNotesPassword, {});
  notices.ShowQueuedEventNotice(kEventNotesPassword, 6);
  EXPECT_EQ(prompted, (std::vector<std::int64_t>{5}));
}

}  // namespace
}  // namespace ondo
