// The preview update apart from its widgets: the row kinds, the path a row
// previews (folders, archives, network roots), the steps of the update over
// a recording view, the error page and the e-mail browser's navigations.
#include "mainwindow/preview/previewplan.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/tempfiles.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;

namespace ondo {
namespace {

TEST(PreviewPlanTest, RowKindsFromTheTypeText) {
  struct Case {
    const char* type;
    bool known;
    int32_t kind;
  } cases[] = {{"Word (Attached)", true, 3}, {"Attached", true, 0},   {"Email", true, 2},
               {"Email (Outlook)", true, 2}, {"IM Conversation", true, 11}, {"Contact", true, 6},
               {"Text Document", true, 0},   {"", false, -1},        {"PDF (Attached)x", true, 0}};
  for (const Case& c : cases) {
    int32_t kind = -1;
    EXPECT_EQ(PreviewKindOfType(c.type, kind), c.known) << c.type;
    EXPECT_EQ(kind, c.kind) << c.type;
  }
}

// A stored (uncompressed) zip with the given member names and texts.
void WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& members) {
  std::string out, central;
  auto le = [](std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  for (const auto& [name, data] : members) {
    const uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    const auto offset = static_cast<uint32_t>(out.size());
    le(out, 0x04034b50, 4), le(out, 20, 2), le(out, 0, 2), le(out, 0, 2), le(out, 0, 4);
    le(out, crc, 4), le(out, static_cast<uint32_t>(data.size()), 4), le(out, static_cast<uint32_t>(data.size()), 4);
    le(out, static_cast<uint32_t>(name.size()), 2), le(out, 0, 2);
    out += name + data;
    le(central, 0x02014b50, 4), le(central, 20, 2), le(central, 20, 2), le(central, 0, 2), le(central, 0, 2);
    le(central, 0, 4), le(central, crc, 4), le(central, static_cast<uint32_t>(data.size()), 4);
    le(central, static_cast<uint32_t>(data.size()), 4), le(central, static_cast<uint32_t>(name.size()), 2);
    le(central, 0, 2), le(central, 0, 2), le(central, 0, 2), le(central, 0, 2), le(central, 0, 4);
    le(central, offset, 4);
    central += name;
  }
  const auto start = static_cast<uint32_t>(out.size());
  out += central;
  le(out, 0x06054b50, 4), le(out, 0, 2), le(out, 0, 2), le(out, static_cast<uint32_t>(members.size()), 2);
  le(out, static_cast<uint32_t>(members.size()), 2), le(out, static_cast<uint32_t>(central.size()), 4);
  le(out, start, 4), le(out, 0, 2);
  std::ofstream(path, std::ios::binary) << out;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PreviewPlanTest, ThePathARowPreviews) {
  const std::string root = test::TestRoot();
  const std::string program = root + "/program";
  fs::create_directories(program);
  fs::create_directories(root + "/docs");
  std::ofstream(root + "/docs/a.txt") << "alpha";
  WriteZip(root + "/a.zip", {{"sub/b.txt", "inside b"}, {"../../x", "escaped"}});
  std::ofstream(root + "/broken.zip") << "PK not a zip at all";
  TPreviewFileHooks hooks = DefaultPreviewFileHooks();
  hooks.programFolder = program;
  bool unreachable = false;
  hooks.isNetworkPath = [](const std::string& path) { return path.starts_with("/net/"); };
  hooks.networkRootAnswers = [&](const std::string&) { return !unreachable; };
  hooks.errorPage = [](const std::string& message) { return "error:" + message; };
  struct Case {
    TPreviewRow row;
    std::string path;
    bool extracted;
  } cases[] = {
      {{root + "/docs/", "a.txt", "000"}, root + "/docs/a.txt", false},
      {{root + "/docs/", "", "001"}, root + "/docs/", false},
      {{root + "/gone/", "", "001"}, program + "/doesntexist.html", false},
      {{root + "/docs/", "missing.txt", ""}, root + "/docs/missing.txt", false},
      {{"", "", ""}, "/", false},
      {{root + "/broken.zip/", "b.txt", "0"}, program + "/file_archived.html", false},
      {{root + "/a.zip/", "nothere.txt", "0"}, program + "/file_archived.html", false},
  };
  for (const Case& c : cases) {
    bool extracted = true;
    EXPECT_EQ(ResolvePreviewPath(c.row, hooks, extracted), c.path) << c.row.folder << c.row.name;
    EXPECT_EQ(extracted, c.extracted) << c.row.folder << c.row.name;
  }
  // Members come out into the product temp folder under their base name.
  const std::string temp = ProductTempFolder();
  bool extracted = false;
  const std::string member = ResolvePreviewPath({root + "/a.zip/sub/", "b.txt", "000"}, hooks, extracted);
  EXPECT_TRUE(extracted);
  EXPECT_TRUE(member.starts_with(temp)) << member;
  EXPECT_EQ(ReadText(member), "inside b");
  const std::string escaped = ResolvePreviewPath({root + "/a.zip/", "x", "000"}, hooks, extracted);
  EXPECT_TRUE(extracted);
  EXPECT_TRUE(escaped.starts_with(temp)) << escaped;
  EXPECT_EQ(fs::path(escaped).filename(), "x");
  EXPECT_EQ(ReadText(escaped), "escaped");
  // A network root that does not answer gives the error page.
  unreachable = true;
  EXPECT_EQ(ResolvePreviewPath({"/net/share/", "f.txt", ""}, hooks, extracted),
            std::string("error:") + kUnreachableFileText);
  unreachable = false;
  EXPECT_EQ(ResolvePreviewPath({"/net/share/", "f.txt", ""}, hooks, extracted), "/net/share/f.txt");
}

TEST(PreviewPlanTest, TheErrorPageShowsItsMessageAsText) {
  const std::string page =
      PreviewErrorHtml("<html><HEAD><title>x</title></HEAD><body><!--ERRORMESSAGE--></body></html>",
                       "Unable to locate the attachment <script>alert(1)</script>.\rSecond line", "/opt/ondo");
  EXPECT_EQ(page.find("<script>"), std::string::npos) << page;
  EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;.<br>Second line"), std::string::npos) << page;
  EXPECT_NE(page.find("<base href=\"file:///opt/ondo/\"></head>"), std::string::npos) << page;
}

TEST(PreviewPlanTest, EmailBrowserNavigations) {
  const std::string root = test::TestRoot();
  fs::create_directories(root + "/program");
  fs::create_directories(root + "/data");
  std::ofstream(root + "/data/emailbody.html") << "<p>body</p>";
  using N = TEmailNavigation;
  struct Case {
    std::string url;
    bool program;
    N action;
  } cases[] = {
      {"http://example.com/", true, N::kLoad},           {"http://example.com/", false, N::kOpenOutside},
      {"HTTPS://example.com/x", false, N::kOpenOutside}, {"mailto:a@example.com", false, N::kOpenOutside},
      {"about:blank", false, N::kLoad},                  {"javascript:alert(1)", false, N::kDrop},
      {"ftp://example.com/", false, N::kDrop},           {"file://" + root + "/data/emailbody.html", false, N::kLoad},
      {"file:///etc/passwd", false, N::kDrop},           {"file://" + root + "/data/../../etc/passwd", false, N::kDrop},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EmailNavigationAction(c.url, c.program, root + "/program", root + "/data"), c.action) << c.url;
}

// A view that records what the planner asked for.
class TRecordingView : public IPreviewView {
 public:
  TPreviewItem selected{-2, 100};
  bool deliver = true;
  std::string terms = "alpha";
  bool highlight = true;
  int32_t tab = 0;
  int32_t database = 100;
  bool ready = true;
  int32_t rowKind = 0;
  int32_t window = 0;
  std::vector<std::string> calls;

  bool ScanSelection(TPreviewItem& current, bool& set) override {
    if (!deliver) return false;
    current = selected;
    set = selected.item >= 0;
    return true;
  }
  std::string SearchTermsText() override { return terms; }
  bool HighlightResults() override { return highlight; }
  int32_t CurrentTabId() override { return tab; }
  int32_t CurrentDatabaseId() override { return database; }
  int32_t CurrentPreviewItem(const TPreviewItem& current) override { return current.item == -2 ? 7 : current.item; }
  void StopHitHighlighting() override {}
  bool DatabaseReady(int32_t) override { return ready; }
  void StartRetryTimer() override { calls.push_back("retry"); }
  void FreeAttachmentExtractor() override {}
  bool KindOfRow(int32_t, int32_t& kind) override {
    kind = rowKind;
    return true;
  }
  void SwitchPreviewToKind(int32_t kind) override { calls.push_back("switch " + std::to_string(kind)); }
  void UpdateStatus(int32_t) override {}
  void FillPreviewHeader(int32_t, int32_t) override {}
  bool ShowPageInPreview(const std::string& url, bool) override {
    calls.push_back("page " + url);
    return true;
  }
  void ClearPreview() override { calls.push_back("clear"); }
  void RepaintList() override { calls.push_back("repaint"); }
  void ClearFileViewerFor(int32_t) override {}
  void ShowFileItem(int32_t item) override { calls.push_back("file " + std::to_string(item)); }
  void ShowWebItem(int32_t item) override { calls.push_back("web " + std::to_string(item)); }
  void PreviewAttachment(int32_t item) override { calls.push_back("attachment " + std::to_string(item)); }
  void PreviewEmailBody(int32_t item) override { calls.push_back("email " + std::to_string(item)); }
  void ShowPanePage(int32_t kind, int32_t item) override {
    calls.push_back("pane " + std::to_string(kind) + " " + std::to_string(item));
  }
  void ReportSelectionToHost() override { calls.push_back("report"); }
  void ShowPimDocument(int32_t item, bool onlyHits) override {
    calls.push_back((onlyHits ? "remark " : "pim ") + std::to_string(item));
  }
  void ShowUserTabItem(int32_t item) override { calls.push_back("user " + std::to_string(item)); }
  void RefocusPreview() override {}
  int32_t WindowIndex() override { return window; }

  std::string Take() {
    std::string all;
    for (const std::string& call : calls) all += (all.empty() ? "" : ", ") + call;
    calls.clear();
    return all;
  }
};

TEST(PreviewPlanTest, TheSameRowIsShownOnceAndChangedHitsOnlyMarked) {
  TPreviewState state;
  TPreviewPlanner planner(state);
  TRecordingView view;
  view.tab = 8;  // notes: written into the browser's document
  view.database = 8;
  view.selected = {4, 8};
  planner.UpdateRightPane(false, view);
  EXPECT_EQ(view.Take(), "pim 4");
  planner.UpdateRightPane(false, view);
  EXPECT_EQ(view.Take(), "") << "same row, same text: nothing";
  view.terms = "beta";
  planner.UpdateRightPane(false, view);
  EXPECT_EQ(view.Take(), "repaint, remark 4") << "a changed text re-marks the page without writing it";
  view.terms = "gamma";
  view.highlight = false;
  planner.UpdateRightPane(false, view);
  EXPECT_EQ(view.Take(), "") << "without highlighting the preview stays";
  planner.UpdateRightPane(true, view);
  EXPECT_EQ(view.Take(), "repaint, pim 4") << "forced";
  view.selected = {5, 8};
  planner.UpdateRightPane(false, view);
  EXPECT_EQ(view.Take(), "pim 5");
}

TEST(PreviewPlanTest, KindsRetriesAndNoItem) {
  TPreviewState state;
  TPreviewPlanner planner(state);
  TRecordingView view;
  // The All database's rows by their own kind; the tools switch on a change.
  view.selected = {3, 100};
  view.rowKind = 3;
  planner.UpdateRightPane(false, view);
  EXPECT_EQ(view.Take(), "switch 3, attachment 3");
  view.selected = {9, 100};
  planner.UpdateRightPane(false, view);
  EXPECT_EQ(view.Take(), "attachment 9") << "same kind: no switch";
  view.rowKind = 2;
  view.selected = {10, 100};
  planner.UpdateRightPane(false, view);
  EXPECT_EQ(view.Take(), "switch 2, email 10");
  // No row selected: the first row (the view's 7).
  view.rowKind = 0;
  view.selected = {-2, 100};
  planner.UpdateRightPane(false, view);
  EXPECT_EQ(view.Take(), "switch 0, file 7");
  // A database not ready: retried, nothing shown.
  view.ready = false;
  view.selected = {11, 100};
  planner.UpdateRightPane(false, view);
  EXPECT_EQ(view.Take(), "retry");
  view.ready = true;
  for (auto [tab, expected] : std::vector<std::pair<int32_t, std::string>>{
           {6, "pane 6 12"}, {7, "pane 7 13"}, {11, "pane 11 14"}, {1, "web 15"}, {1000, "user 16"}}) {
    view.tab = tab;
    view.database = tab == 1 ? 1 : 50;
    view.selected = {std::stoi(expected.substr(expected.rfind(' ') + 1)), view.database};
    planner.UpdateRightPane(false, view);
    EXPECT_EQ(view.Take(), expected);
  }
  // Results that cannot be delivered keep the item.
  view.deliver = false;
  view.terms = "changed";
  planner.UpdateRightPane(false, view);
  EXPECT_EQ(view.Take(), "repaint, user 16");
}

TEST(PreviewPlanTest, NoItemClearsAndASearchPageStays) {
  TPreviewState state;
  TPreviewPlanner planner(state);
  TRecordingView view;
  view.tab = 2;
  view.database = 100;
  view.rowKind = 2;
  view.selected = {-1, 100};
  planner.UpdateRightPane(false, view);
  EXPECT_EQ(view.Take(), "clear, repaint");

  class TPortalView : public TRecordingView {
    bool PortalFeatures() override { return true; }
  } portal;
  state = {};
  state.searchPagePath = "/p/search.html";
  portal.selected = {3, 100};
  planner.UpdateRightPane(false, portal);
  EXPECT_EQ(portal.Take(), "switch 0, page /p/search.html");
  portal.selected = {4, 100};
  planner.UpdateRightPane(false, portal);
  EXPECT_EQ(portal.Take(), "") << "the search page stays whatever row is chosen";
}

// The window inside the mail client previews by its own rows: files in its
// file viewer; its e-mail rows are told to the add-in (only a selected
// one, once per row) and written nowhere, as the desktop window's e-mail
// body page would be.
TEST(PreviewPlanTest, TheEmbeddedWindowReportsItsEmailAndShowsItsFiles) {
  struct Step {
    int32_t window;
    int32_t rowKind;
    TPreviewItem selected;
    const char* calls;
  } steps[] = {
      {1, 2, {-2, 100}, "switch 2, pim 7"},       // none selected: the first row, no report
      {1, 2, {4, 100}, "report, pim 4"},          // a selected e-mail: reported
      {1, 2, {4, 100}, ""},                       // the same row again: nothing
      {1, 0, {5, 100}, "switch 0, file 5"},       // a file row: its file viewer
      {1, 3, {6, 100}, "switch 3, attachment 6"},
      {1, 2, {8, 100}, "switch 2, report, pim 8"},
      {0, 2, {9, 100}, "email 9"},                // the desktop window writes its page
  };
  TPreviewState embedded, desktop;
  TPreviewPlanner embeddedPlanner(embedded), desktopPlanner(desktop);
  desktop.lastKind = 2;
  TRecordingView view;
  for (const Step& step : steps) {
    view.window = step.window;
    view.rowKind = step.rowKind;
    view.selected = step.selected;
    (step.window == 0 ? desktopPlanner : embeddedPlanner).UpdateRightPane(false, view);
    EXPECT_EQ(view.Take(), step.calls) << step.window << " " << step.selected.item;
  }
}

}  // namespace
}  // namespace ondo
