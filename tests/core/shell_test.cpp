/*
 * Checks how programs are picked and started for files and addresses, and how files are deleted,
 * renamed and trashed, on a small desktop made of text files. A test writes application entries
 * and a list of defaults into folders named by the XDG variables, makes a call, then reads
 * launches_ and usage_, which the fixture's hooks fill. ShellExecuteAndWait, by contrast, runs a
 * real /bin/sh. Variables and hooks are process-wide, so TearDown puts them back.
 */
#include "core/shell.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QUrl>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/associations.h"
#include "platform/eventlog.h"
#include "platform/messagebox.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;
using namespace ondo;

namespace {

using ondo::test::ReadAll;

// Creates missing parent folders, so callers can name a deep path at once. An existing file is
// truncated, and the temporary stream is closed before Write returns, so a test can replace an
// entry and read it straight away.
void Write(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << text;
}

// A desktop of its own for each test: its application folders and lists lie
// in the test root only, and every program start is recorded, not made.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = ondo::test::TestRoot();
    for (const char* var : {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
      const char* old = std::getenv(var);
      // An unset variable is kept as nullopt, so that TearDown can unset it again; setting it to
      // an empty text would be a different state.
      saved_.emplace_back(var, old ? std::optional<std::string>(old) : std::nullopt);
    }
    setenv("XDG_DATA_DIRS", (root_ + "/system-data").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (root_ + "/system-config").c_str(), 1);
    // The system's MIME type database, but none of its applications.
    fs::create_directories(root_ + "/system-data");
    // Type lookups such as text/x-csrc deriving from text/plain need this database. The call
    // throws if the link already exists, so root_ has to be fresh here.
    fs::create_directory_symlink("/usr/share/mime", root_ + "/system-data/mime");
    // The lambda captures the fixture, so it must be taken out again before the fixture is
    // destroyed. Returning true reports a successful start.
    previousStarter_ = SetProgramStarter([this](const ProgramLaunch& l) {
      launches_.push_back(l);
      return true;
    });
    previousSink_ = SetUsageLineSink([this](const std::string& line) { usage_.push_back(line); });
  }
  void TearDown() override {
    SetProgramStarter(previousStarter_);
    SetUsageLineSink(previousSink_);
    for (auto& [var, value] : saved_) {
      if (value) {
        setenv(var.c_str(), value->c_str(), 1);
      } else {
        unsetenv(var.c_str());
      }
    }
  }

  // With no folder given, the entry goes to the user's own XDG_DATA_HOME; tests pass root_ +
  // "/system-data" for an app installed system-wide.
  void AddApp(const std::string& id, const std::string& exec, const std::string& folder = "") {
    const std::string base = folder.empty() ? std::string(std::getenv("XDG_DATA_HOME")) : folder;
    Write(base + "/applications/" + id, "[Desktop Entry]\nType=Application\nName=X\nExec=" + exec + "\n");
  }
  // Replaces the whole list, so one call has to hold every section a test needs.
  void SetDefaults(const std::string& lines) {
    Write(std::string(std::getenv("XDG_CONFIG_HOME")) + "/mimeapps.list", lines);
  }

  std::string root_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  ProgramStarter previousStarter_;
  UsageLineSink previousSink_;
  std::vector<ProgramLaunch> launches_;
  std::vector<std::string> usage_;
};

}  // namespace

TEST_F(ShellTest, ExecLinesBecomeArgumentLists) {
  // Quotes and escapes in the Exec line are resolved before the target goes in, so a target with
  // spaces or quotes stays one argument. %i, %c and %k vanish, %% becomes one percent sign, and a
  // line with no place for the target gets it at the end: app "" %k with t gives app, an empty
  // argument and t.
  struct Case { std::string exec, target; std::vector<std::string> want; } cases[] = {
      {"viewer %f", "/a b/c.txt", {"viewer", "/a b/c.txt"}},
      {"viewer", "/x", {"viewer", "/x"}},
      {"\"/opt/my viewer\" --open=%u %i %c", "http://h/?a=\"b\" c", {"/opt/my viewer", "--open=http://h/?a=\"b\" c"}},
      {"env A=1 browser %U --flag", "u", {"env", "A=1", "browser", "u", "--flag"}},
      {"sh -c \"echo \\\"hi\\\"\" 100%% %F", "t", {"sh", "-c", "echo \"hi\"", "100%", "t"}},
      {"app  \"\"  %k", "t", {"app", "", "t"}},
  };
  for (const Case& c : cases) {
    // The same id is rewritten on each pass, so a lookup that kept the first entry would fail from
    // the second case on.
    AddApp("case.desktop", c.exec);
    SetDefaults("[Default Applications]\ntext/plain=case.desktop\n");
    const auto found = DefaultAppForMimeType("text/plain");
    ASSERT_TRUE(found) << c.exec;
    EXPECT_EQ(ExecArguments(*found, c.target), c.want) << c.exec;
  }
}

TEST_F(ShellTest, DefaultAppLookup) {
  AddApp("listed.desktop", "listed %f");
  AddApp("added.desktop", "added %f");
  AddApp("cached.desktop", "cached %f", root_ + "/system-data");
  AddApp("removed.desktop", "removed %f", root_ + "/system-data");
  AddApp("hidden.desktop", "hidden %f");
  Write(std::string(std::getenv("XDG_DATA_HOME")) + "/applications/hidden.desktop",
        "[Desktop Entry]\nExec=hidden %f\nHidden=true\n");
  // removed.desktop stands first for image/png, but the user's Removed Associations strike it out,
  // so the lookup must go on to cached.desktop.
  Write(root_ + "/system-data/applications/mimeinfo.cache",
        "[MIME Cache]\nimage/png=removed.desktop;cached.desktop;\ntext/plain=cached.desktop;\n");
  SetDefaults(
      "[Default Applications]\ntext/html=missing.desktop;listed.desktop;\napplication/pdf=hidden.desktop\n"
      "[Added Associations]\nimage/jpeg=added.desktop;\n"
      "[Removed Associations]\nimage/png=removed.desktop\n");
  // For text/html the first default, missing.desktop, has no entry file, so the second is taken.
  // An empty want means that no app is expected.
  struct Case { const char* type; const char* want; } cases[] = {
      {"text/html", "listed.desktop"},   // the first installed default
      {"image/jpeg", "added.desktop"},   // an added association
      {"image/png", "cached.desktop"},   // installed apps, less removed ones
      {"text/x-csrc", "cached.desktop"}, // through the type it derives from
      {"application/pdf", ""},           // a hidden entry counts as none
      {"application/x-unknown-thing", ""},
  };
  for (const Case& c : cases) {
    const auto app = DefaultAppForMimeType(c.type);
    EXPECT_EQ(app ? app->id : "", c.want) << c.type;
  }
}

TEST_F(ShellTest, OpenUrlInDefaultBrowserPassesTheAddressAsOneArgument) {
  // The space, the quotes and the option-like tail would become extra arguments if the address
  // were joined into a command line and split again.
  const std::string url = "http://example.com/a b?q=\"x\" --evil";
  OpenUrlInDefaultBrowser(url, "/work/folder");
  EXPECT_TRUE(launches_.empty());  // no browser registered: nothing starts

  AddApp("browser.desktop", "/opt/browser --new-window %u");
  SetDefaults("[Default Applications]\ntext/html=browser.desktop\n");
  OpenUrlInDefaultBrowser(url, "/work/folder");
  ASSERT_EQ(launches_.size(), 1u);
  EXPECT_EQ(launches_[0].program, "/opt/browser");
  EXPECT_EQ(launches_[0].arguments, (std::vector<std::string>{"--new-window", url}));
  EXPECT_EQ(launches_[0].folder, "/work/folder");
}

TEST_F(ShellTest, OpenWithAssociatedApp) {
  AddApp("viewer.desktop", "\"/opt/text viewer\" --open %f");
  AddApp("files.desktop", "filemanager %U");
  SetDefaults("[Default Applications]\ntext/plain=viewer.desktop\ninode/directory=files.desktop\n");
  const std::string folder = root_ + "/docs";
  Write(folder + "/notes.txt", "hello\n");
  // The length is given because the bytes include a zero, where a plain C string would end after
  // two characters. The content isn't text, so the viewer for text/plain doesn't apply.
  Write(folder + "/blob.zzqq", std::string("\x01\x02\x00\xff\xfe", 5));
  fs::create_directory_symlink(folder, root_ + "/link");

  OpenWithAssociatedApp("");
  EXPECT_TRUE(launches_.empty());
  EXPECT_TRUE(usage_.empty());

  // The path is resolved before the launch: both the symlink and the dot are gone from the
  // argument, which is folder + "/notes.txt".
  OpenWithAssociatedApp(root_ + "/link/./notes.txt");
  ASSERT_EQ(launches_.size(), 1u);
  EXPECT_EQ(launches_[0].program, "/opt/text viewer");
  EXPECT_EQ(launches_[0].arguments, (std::vector<std::string>{"--open", folder + "/notes.txt"}));
  EXPECT_EQ(usage_, std::vector<std::string>{"App Launch: /opt/text viewer"});

  // No program for the type: the folder opens so that the user can choose.
  OpenWithAssociatedApp(folder + "/blob.zzqq");
  ASSERT_EQ(launches_.size(), 2u);
  EXPECT_EQ(launches_[1].program, "filemanager");
  EXPECT_EQ(launches_[1].arguments, std::vector<std::string>{folder});
  EXPECT_EQ(usage_.back(), "No associated exe");
}

TEST_F(ShellTest, ATerminalProgramStartsInTheTerminalAndNoProgramIsTold) {
  Write(std::string(std::getenv("XDG_DATA_HOME")) + "/applications/vim.desktop",
        "[Desktop Entry]\nType=Application\nName=Vim\nExec=vim %F\nTerminal=true\n");
  SetDefaults("[Default Applications]\ntext/plain=vim.desktop\n");
  const std::string folder = root_ + "/docs";
  Write(folder + "/notes.txt", "hello\n");
  Write(folder + "/blob.zzqq", std::string("\x01\x02\x00\xff\xfe", 5));

  EXPECT_TRUE(OpenWithAssociatedApp(folder + "/notes.txt"));
  ASSERT_EQ(launches_.size(), 1u);
  EXPECT_EQ(launches_[0].program, "x-terminal-emulator");
  EXPECT_EQ(launches_[0].arguments, (std::vector<std::string>{"-e", "vim", folder + "/notes.txt"}));

  // Neither a program for the type nor a file manager: the user is told,
  // the box naming the file (headless, in the event log); likewise a folder
  // that no file manager shows.
  EXPECT_FALSE(OpenWithAssociatedApp(folder + "/blob.zzqq"));
  EXPECT_FALSE(OpenFolderInFileManager(folder));
  // Still the one start from notes.txt: neither failed call reached the starter.
  EXPECT_EQ(launches_.size(), 1u);
  const std::string events = ReadAll(platform::EventLogPath());
  EXPECT_NE(events.find("Cannot open \"" + folder + "/blob.zzqq\": no program for it could be started."),
            std::string::npos)
      << events;
  EXPECT_NE(events.find("Cannot show the folder \"" + folder + "\": no file manager could be started."),
            std::string::npos);

  // A program that does not start counts as none.
  SetProgramStarter([](const ProgramLaunch&) { return false; });
  // The entry for vim is still found; the starter's false alone turns the result. TearDown
  // replaces this starter as well.
  EXPECT_FALSE(OpenWithAssociatedApp(folder + "/notes.txt"));
}

TEST_F(ShellTest, ShellExecuteAndWait) {
  const std::string folder = root_ + "/work dir";
  fs::create_directories(folder);
  // The word sh fills $0, so $@ starts at "a b". Each argument is printed with a bar after it, so
  // the empty last one gives two bars in a row. $HOME stays as written because it arrives as an
  // argument, not as script text. The sleep delays out.txt, so a call that didn't wait would fail
  // the read below.
  const std::vector<std::string> params = {"-c", "sleep 0.1; printf '%s|' \"$@\" > out.txt; pwd >> out.txt", "sh",
                                           "a b", "q\"uote", "$HOME", ""};
  ASSERT_TRUE(ShellExecuteAndWait("/bin/sh", params, folder));
  EXPECT_EQ(ReadAll(folder + "/out.txt"), "a b|q\"uote|$HOME||" + folder + "\n");
  EXPECT_FALSE(ShellExecuteAndWait(root_ + "/no-such-program", {}, ""));
  EXPECT_FALSE(ShellExecuteAndWait("", {}, ""));
}

TEST_F(ShellTest, ShellDeleteFile) {
  Write(root_ + "/outside/keep.txt", "keep");
  Write(root_ + "/doomed/a/b.txt", "x");
  // The link must be removed as a link. Following it would delete keep.txt, which lies outside the
  // doomed tree.
  fs::create_directory_symlink(root_ + "/outside", root_ + "/doomed/a/link");
  EXPECT_TRUE(ShellDeleteFile(root_ + "/doomed/", true));
  EXPECT_FALSE(fs::exists(root_ + "/doomed"));
  EXPECT_EQ(ReadAll(root_ + "/outside/keep.txt"), "keep");
  EXPECT_FALSE(ShellDeleteFile(root_ + "/doomed", true));

  // Not silent and headless: the confirmation answers yes by itself.
  ASSERT_TRUE(platform::IsHeadless());
  Write(root_ + "/one.txt", "x");
  EXPECT_TRUE(ShellDeleteFile(root_ + "/one.txt", false));
  EXPECT_FALSE(fs::exists(root_ + "/one.txt"));
}

TEST_F(ShellTest, ShellRenameFile) {
  Write(root_ + "/a.txt", "A");
  Write(root_ + "/b.txt", "B");
  Write(root_ + "/dir/inner.txt", "I");
  EXPECT_TRUE(ShellRenameFile(root_ + "/dir/", root_ + "/moved", true));
  EXPECT_EQ(ReadAll(root_ + "/moved/inner.txt"), "I");
  // Not silent, headless: replacing a file is declined and both stay.
  EXPECT_FALSE(ShellRenameFile(root_ + "/a.txt", root_ + "/b.txt", false));
  EXPECT_EQ(ReadAll(root_ + "/a.txt"), "A");
  EXPECT_EQ(ReadAll(root_ + "/b.txt"), "B");
  // Silent: the target is replaced.
  EXPECT_TRUE(ShellRenameFile(root_ + "/a.txt", root_ + "/b.txt", true));
  EXPECT_FALSE(fs::exists(root_ + "/a.txt"));
  EXPECT_EQ(ReadAll(root_ + "/b.txt"), "A");
  EXPECT_FALSE(ShellRenameFile(root_ + "/missing", root_ + "/c.txt", true));
}

TEST_F(ShellTest, TrashRoundTrip) {
  const std::string trash = std::string(std::getenv("XDG_DATA_HOME")) + "/Trash";
  // The percent sign, the spaces and the # have to be escaped in the trash record, so a wrong
  // encoding shows up here.
  const std::string original = root_ + "/docs/100% done #1.txt";
  for (const char* content : {"first", "second"}) {
    Write(original, content);
    std::string trashed;
    ASSERT_TRUE(MoveToTrash(original, &trashed));
    EXPECT_FALSE(fs::exists(original));
    EXPECT_EQ(ReadAll(trashed), content);
  }
  // Two trashed files of one name get names of their own.
  const std::string files = trash + "/files/";
  EXPECT_EQ(ReadAll(files + "100% done #1.txt"), "first");
  EXPECT_EQ(ReadAll(files + "100% done #1.txt.2"), "second");

  // The record tells where the file came from and when, and restores it.
  const std::string info = ReadAll(trash + "/info/100% done #1.txt.2.trashinfo");
  // Anchored at both ends, so an extra key fails the match. The dot doesn't match a newline, so
  // the capture is just the Path value.
  const QRegularExpression form("^\\[Trash Info\\]\nPath=(.*)\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n$");
  const auto match = form.match(QString::fromStdString(info));
  ASSERT_TRUE(match.hasMatch()) << info;
  // Slashes stay as they are, while 100% done #1.txt is recorded as 100%25%20done%20%231.txt.
  EXPECT_EQ(match.captured(1).toStdString(), QUrl::toPercentEncoding(QString::fromStdString(original), "/").toStdString());
  const std::string back = QByteArray::fromPercentEncoding(match.captured(1).toUtf8()).toStdString();
  EXPECT_EQ(back, original);
  fs::rename(files + "100% done #1.txt.2", back);
  EXPECT_EQ(ReadAll(original), "second");

  // Folders go whole; a missing path fails.
  Write(root_ + "/folder/x/y.txt", "y");
  ASSERT_TRUE(MoveToTrash(root_ + "/folder/"));
  EXPECT_EQ(ReadAll(files + "folder/x/y.txt"), "y");
  EXPECT_FALSE(MoveToTrash(root_ + "/missing"));
  EXPECT_FALSE(MoveToTrash(""));
}
