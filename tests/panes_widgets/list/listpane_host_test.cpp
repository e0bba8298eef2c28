// The list pane in the test host, on a real display under xvfb-run: clicks,
// keys and wheel turns at the rows' positions, the hint of a cut cell, the
// clipboard read by a second process, and a drag by XTest input onto the
// host's drop target.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/folders.h"
#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

class PaneHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
    root_ = platform::JoinPath(TestRoot(), "host");
    fs::create_directories(root_);
  }
  // Runs the host; its standard output.
  std::string Host(const std::vector<std::string>& arguments) {
    QStringList args = {QString::fromStdString(BuildPath("tests/panes/pane_host")),
                        "--data", QString::fromStdString(root_)};
    for (const std::string& argument : arguments) args << QString::fromStdString(argument);
    QProcess host;
    // On the display (the tests themselves run offscreen).
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    host.setProcessEnvironment(environment);
    host.start(QString::fromStdString(XvfbRunScript()), args);
    EXPECT_TRUE(host.waitForFinished(240000));
    const std::string out = host.readAllStandardOutput().toStdString();
    EXPECT_EQ(host.exitCode(), 0) << out << host.readAllStandardError().toStdString();
    return out;
  }
  // The value of `key=` on the first line that starts with `label`.
  static std::string Value(const std::string& out, const std::string& label, const std::string& key) {
    const std::regex pattern("(^|\n)" + label + "[^\n]* " + key + "=([^ \n]*)");
    std::smatch match;
    return std::regex_search(out, match, pattern) ? match[2].str() : "<none>";
  }
  static bool Has(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }

  std::string root_;
};

TEST_F(PaneHostTest, ClicksKeysWheelAndHintsOverTheDocumentationFolder) {
  if (!fs::exists("/usr/share/doc")) GTEST_SKIP() << "no /usr/share/doc";
  // A folder whose path is wider than its column and sorts first.
  const std::string extra = platform::JoinPath(TestRoot(), "aaa");
  const std::string deep = extra + "/aaa-" + std::string(180, 'n');
  fs::create_directories(deep);
  std::ofstream(deep + "/copyright") << "x";
  Host({"--index", "/usr/share/doc", "--index", extra});
  const std::string shot = platform::JoinPath(TestRoot(), "rows.png");
  // The screenshot shows the five selected rows among the row bands.
  const std::string out = Host({"--search", "copyright", "--sort", "3", "--script",
                                "click 2; shift-click 6; shot " + shot + "; rerun; click 3; key PageDown; rerun; "
                                "key Home; hint 0 1; wheel -12 10; key End; shift-key Home; "
                                "border-dblclick 5; border-dblclick 5"});
  const std::string count = Value(out, "search", "count");
  ASSERT_NE(count, "<none>") << out;
  EXPECT_GT(std::stoi(count), 100) << out;
  EXPECT_EQ(Value(out, "start", "rows"), count) << out;
  EXPECT_EQ(Value(out, "start", "rowheight"), "18") << out;
  EXPECT_EQ(Value(out, "shift-click 6", "selected"), "5") << out;
  EXPECT_EQ(Value(out, "shift-click 6", "focused_row"), "6") << out;
  // A re-run keeps a single selected row on its slot.
  EXPECT_EQ(Value(out, "key PageDown", "selected"), "1") << out;
  const std::string top = Value(out, "key PageDown", "top");
  const std::string focused = Value(out, "key PageDown", "focused_row");
  const std::regex rerun("key PageDown[^\n]*\nsearch count=[0-9]+\nrerun: [^\n]*selected=1 focused_row=" + focused +
                         " top=" + top + " ");
  EXPECT_TRUE(std::regex_search(out, rerun)) << out;
  // Ten 12-unit wheel events make one notch of three lines.
  EXPECT_EQ(Value(out, "wheel -12 10", "scrolly"), "54") << out;
  // The long path's hint is cut at 150 characters.
  const std::string hint = Value(out, "hint", "text");
  EXPECT_EQ(hint.size(), 153u) << out;
  EXPECT_TRUE(hint.ends_with("...")) << hint;
  EXPECT_EQ(Value(out, "shift-key Home", "selected"), count) << out;
  EXPECT_TRUE(Has(out, "shot " + shot + " saved")) << out;
  // A double click on the path header's right border fits it to its widest
  // text; a second one on the wide fitted column makes it 100.
  const std::regex fitted("border-dblclick 5:[^\n]* columns=1:160,5:([0-9]+),");
  std::smatch first;
  ASSERT_TRUE(std::regex_search(out, first, fitted)) << out;
  EXPECT_GT(std::stoi(first[1]), 330) << out;
  EXPECT_TRUE(Has(out.substr(static_cast<size_t>(first.position(0)) + 10), "columns=1:160,5:100,")) << out;
}

class PaneHostFilesTest : public PaneHostTest {
 protected:
  void SetUp() override {
    PaneHostTest::SetUp();
    if (IsSkipped()) return;
    const std::string folder = platform::JoinPath(TestRoot(), "files");
    fs::create_directories(folder);
    // Found by name (the host indexes no document text).
    for (const char* name : {"pane a b#c.txt", "pane-two.txt", "pane three.txt"}) {
      std::ofstream(platform::JoinPath(folder, name)) << "words";
    }
    Host({"--index", folder});
    disk_ = platform::JoinPath(root_, "disk/files");
  }
  std::string disk_;
};

TEST_F(PaneHostFilesTest, ASecondProcessReadsTheCopiedFilesAndText) {
  const std::string on = Host({"--search", "pane", "--feature", "LargeCopies", "--script",
                               "click 0; shift-click 2; copy; readclip"});
  EXPECT_EQ(Value(on, "search", "count"), "3") << on;
  for (const char* name : {"pane%20a%20b%23c.txt", "pane-two.txt", "pane%20three.txt"}) {
    EXPECT_TRUE(Has(on, "clip url=file://" + disk_ + "/" + std::string(name) + "\n")) << on;
  }
  EXPECT_TRUE(Has(on, "clip text=")) << on;
  EXPECT_TRUE(Has(on, "pane a b#c.txt")) << on;

  const std::string off = Host({"--search", "pane", "--script", "click 0; shift-click 2; copy; readclip"});
  EXPECT_FALSE(Has(off, "clip url=")) << off;
  EXPECT_TRUE(Has(off, "clip text=")) << off;
}

TEST_F(PaneHostFilesTest, ADragDeliversTheFilesAndACopyAfterItStillCopies) {
  const std::string on = Host({"--search", "pane", "--feature", "LargeCopies", "--feature", "DragAndDrop",
                               "--script", "click 1; drag 1; copy; readclip"});
  EXPECT_TRUE(Has(on, "drag-enter formats=text/uri-list actions=7")) << on;
  EXPECT_TRUE(std::regex_search(on, std::regex("dropped file://" + disk_ + "/pane[^ \n]+\n"))) << on;
  EXPECT_TRUE(Has(on, "clip text=")) << on;

  const std::string off = Host({"--search", "pane", "--feature", "LargeCopies", "--script", "drag 1; copy; readclip"});
  EXPECT_FALSE(Has(off, "drag-enter")) << off;
  EXPECT_FALSE(Has(off, "dropped")) << off;
  EXPECT_TRUE(Has(off, "clip url=")) << off;
}

TEST_F(PaneHostFilesTest, TheHeaderStripRoutesClicksAndTypingAndItsRowsShapeTheList) {
  const std::string states = platform::JoinPath(TestRoot(), "states/layout.ondo");
  const std::string shot = platform::JoinPath(TestRoot(), "strip.png");
  const std::string out = Host({"--search", "pane", "--sort", "3,-5", "--script",
                                "header-click 1; header-rightclick 5; type 1 ab; header-drag 5 0 40; shot " + shot +
                                    "; save-states " + states});
  EXPECT_TRUE(Has(out, "link HeaderClick 1\n")) << out;
  EXPECT_TRUE(Has(out, "link HeaderPickerButtonClick 5\n")) << out;
  EXPECT_TRUE(Has(out, "link ColumnEnter 1\n")) << out;
  EXPECT_TRUE(Has(out, "link ColumnTextChange 1 ab\n")) << out;
  // The path header dragged below its row makes two-line rows.
  EXPECT_EQ(Value(out, "type 1 ab", "rowheight"), "18") << out;
  EXPECT_EQ(Value(out, "header-drag", "rowheight"), "36") << out;
  const std::string columns = Value(out, "header-drag", "columns");
  EXPECT_EQ(columns, "1:160,4:60,2:120,3:110|5:330/56") << out;
  EXPECT_TRUE(Has(out, "link SaveCurrentSearch\n")) << out;
  EXPECT_TRUE(Has(out, "states saved=61\n")) << out;
  // A fresh host applying the stored states has the same rows.
  const std::string fresh = Host({"--search", "pane", "--states", states, "--script", "print"});
  EXPECT_TRUE(Has(fresh, "states loaded=1\n")) << fresh;
  EXPECT_EQ(Value(fresh, "print", "rowheight"), "36") << fresh;
  EXPECT_EQ(Value(fresh, "print", "columns"), columns) << fresh;
}

}  // namespace
}  // namespace ondo::test
