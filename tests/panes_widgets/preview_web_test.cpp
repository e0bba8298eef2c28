// The previews in a real browser engine: a probe under xvfb-run highlights
// hits in TMyBrowser pages, runs the web tab's pool over a loopback site and
// checks what an offline page may fetch.
#include <gtest/gtest.h>

#include <QStandardPaths>

#include "tests/panes_widgets/web_probe.h"

namespace ondo::test {
namespace {

class PreviewWebTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  }
  std::string Run(const std::string& mode) {
    // Starts at -1, so a run that sets no exit code cannot pass for a good one. A failure is noted
    // but the output is still returned, and the caller's checks go on.
    int code = -1;
    const std::string out = RunWebProbe("tests/preview_web_probe", mode, true, &code);
    EXPECT_EQ(code, 0) << out;
    return out;
  }
  // A plain search for a piece of the output. The line breaks at the end of the expected texts
  // matter: without one, "active=2" would also match "active=20".
  static bool Has(const std::string& out, const std::string& line) { return out.find(line) != std::string::npos; }
};

TEST_F(PreviewWebTest, HitsAreMarkedInPagesWithoutScriptsAndFrameByFrame) {
  const std::string out = Run("highlight");
  EXPECT_TRUE(Has(out, "scripts=0\n")) << out;
  EXPECT_TRUE(Has(out, "beta marks=1 current=0 frames=0\n")) << out;
  const auto at = out.find("hitpixels=");
  ASSERT_NE(at, std::string::npos) << out;
  // "hitpixels=" is 10 characters long, and the conversion stops at the blank after the number.
  EXPECT_GT(std::stoi(out.substr(at + 10)), 5) << "the hit's own background shows: " << out;
  EXPECT_TRUE(Has(out, "coloured=[beta]\n")) << out;
  // Both lines are matched as one text, so the colours are those printed directly after the second
  // search, with "beta" no longer among them.
  EXPECT_TRUE(Has(out, "alpha marks=1 current=0 frames=0\ncoloured=[alpha]\n")) << "the old mark is undone: " << out;
  EXPECT_TRUE(Has(out, "none marks=0 current=0")) << out;
  // The part before the first bar is the outer page, which has no text of its own; each frame then
  // gives one "beta".
  EXPECT_TRUE(Has(out, "frames marks=2 current=0 frames=2\ncoloured=[|beta|beta]\n")) << out;
}

TEST_F(PreviewWebTest, ThePoolPreloadsNeighboursAndOpensWindowsOnlyOnAClick) {
  const std::string out = Run("pool");
  EXPECT_TRUE(Has(out, "slots=5 active=2\n")) << out;
  // Each digit is a page the server was asked for, in rising order. Page 7 was marked as not to be
  // preloaded.
  EXPECT_TRUE(Has(out, "fetched=23456 complete=1")) << "row 4 fetches pages 2..6, not the sponsored 7: " << out;
  EXPECT_TRUE(Has(out, "popup=0\n")) << out;
  EXPECT_TRUE(Has(out, "visible=1 preloaded=1\n")) << out;
  EXPECT_TRUE(Has(out, "text=Fixture page 5 open\n")) << out;
  EXPECT_TRUE(Has(out, "started=http://127.0.0.1:")) << "the click reaches the starter: " << out;
  EXPECT_TRUE(Has(out, "/popup?from=5 popup=0\n")) << "and nothing opens in the pool: " << out;
  // The three lines belong together: page 7 is fetched only when shown, and it gives up its slot
  // when another page is shown.
  EXPECT_TRUE(Has(out, "sponsored-before=0\nsponsored-after=1\nsponsored-slot=-1\n")) << out;
  // The blank after the 8 ends the number; the memory figure behind it varies and is not compared.
  EXPECT_TRUE(Has(out, "filled=8 ")) << out;
}

TEST_F(PreviewWebTest, AnOfflinePageFetchesNothing) {
  const std::string out = Run("offline");
  // The picture belongs to a local page and the other request is for a page of the server. Both
  // counts are the server's own, so 0 means that no request arrived.
  EXPECT_TRUE(Has(out, "control=10004400\npicture=0\noffline-page=0\n")) << out;
  EXPECT_TRUE(Has(out, "online-page=1 picture-online=1\n")) << out;
}

TEST_F(PreviewWebTest, ASelectionIsWidenedByThreeWordsOnEachSideAndStays) {
  const std::string out = Run("selection");
  EXPECT_TRUE(Has(out, "none=[]\n")) << out;
  EXPECT_TRUE(Has(out, "plain=[zorblaxian]\n")) << out;
  // Three words are added on each side. The line break between "four" and the selected word stays
  // in the text but does not use up one of the three.
  EXPECT_TRUE(Has(out, "widened=[two three four\nzorblaxian five six seven]\n")) << out;
  EXPECT_TRUE(Has(out, "kept=[zorblaxian]\n")) << out;
}

}  // namespace
}  // namespace ondo::test
