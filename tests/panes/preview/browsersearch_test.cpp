/*
 * Checks how search hits are found, coloured and shown in a preview page, with fake surfaces and
 * hit sources in place of a browser. The page text is normalised before searching, so hit
 * positions have to be mapped back to document positions. TBrowserSearch works in steps and adds a
 * bookmark for each hit to a shared list. ShowCurrentBookmark then makes the current one bold and
 * scrolls to it.
 */
#include "panes/preview/browsersearch.h"

#include <gtest/gtest.h>

#include "core/settings/options.h"
#include "tests/panes/highlight_cases.h"

namespace ondo::test {
namespace {

TEST(BrowserSearch, NormalisesRunsOfLineBreaks) {
  // A run of CR LF pairs becomes a single space. A lone CR or LF is kept, so in the last case the
  // first CR stays and only the pair after it is replaced.
  EXPECT_EQ(NormalisePreviewText(U"a\r\n\r\nb"), U"a b");
  EXPECT_EQ(NormalisePreviewText(U"a\rb\nc\r\n"), U"a\rb\nc ");
  EXPECT_EQ(NormalisePreviewText(U"\r\r\n"), U"\r ");
}

TEST(BrowserSearch, TheTablePassesOnAStringDocument) {
  RunHighlightTable([](const std::string& text) { return std::make_unique<FakeSurface>(text, false); });
}

TEST(BrowserSearch, TheTablePassesWhenTheDocumentCountsLineBreaksAsOneCharacter) {
  RunHighlightTable([](const std::string& text) { return std::make_unique<FakeSurface>(text, true); });
}

TEST(BrowserSearch, ALongPageIsReadInSlicesAndItsLateHitFound) {
  std::string text;
  // Each round adds five characters, which puts the needle at offset 7000 of the raw text but at
  // 2800 of the normalised text. Any error in mapping line breaks would add up by then, and the
  // range would no longer read "needle".
  for (int i = 0; i < 1400; ++i) text += "x\r\n\r\n";
  text += "needle tail";
  FakeSurface page(text, true);
  TDocumentBookmarkList list;
  FakeHitSource needle({"needle"});
  Highlight(&page, &needle, &list, false);
  ASSERT_EQ(list.bookmarks.size(), 1u);
  EXPECT_EQ(list.bookmarks[0].range->Text(), "needle");
}

TEST(BrowserSearch, AFramesetIsMarkedFrameByFrameAndNotItself) {
  FakeSurface top("frameset beta", false);
  top.frames.push_back(std::make_unique<FakeSurface>("first beta", false));
  top.frames.push_back(std::make_unique<FakeSurface>("second\r\n\r\nbeta", true));
  TDocumentBookmarkList list;
  FakeHitSource beta({"beta"});
  Highlight(&top, &beta, &list, false);
  EXPECT_EQ(list.bookmarks.size(), 2u);
  // The mask keeps the 24 colour bits, the form in which the surface is asked for its coloured
  // runs.
  const int32_t slot0 = static_cast<int32_t>(HighlightColorRgb(0) & 0xFFFFFF);
  EXPECT_EQ(top.frames[0]->Runs(slot0), std::vector<std::string>{"beta"});
  EXPECT_EQ(top.frames[1]->Runs(slot0), std::vector<std::string>{"beta"});
  EXPECT_TRUE(top.Runs(slot0).empty());
}

TEST(BrowserSearch, RunToEndStopsAtTheFirstMarkAndShowingMovesTheBold) {
  FakeSurface page("one two one two", false);
  TDocumentBookmarkList list;
  FakeHitSource one({"one"});
  TBrowserSearch search(&page, &one, true, false, &list);
  // With the third constructor argument true, RunToEnd returns after the first mark, so the hit
  // can be shown before the rest is searched.
  search.RunToEnd();
  EXPECT_TRUE(search.FirstHitMarked());
  EXPECT_EQ(list.bookmarks.size(), 1u);
  EXPECT_EQ(list.current, 0);
  ShowCurrentBookmark(&list, &page);
  EXPECT_EQ(page.BoldText(), "one");
  EXPECT_EQ(page.scrolledTo, 0);
  // Step returns true once the search is complete. Continuing after RunToEnd finds the second hit
  // without marking the first again.
  while (!search.Step()) {
  }
  ASSERT_EQ(list.bookmarks.size(), 2u);
  list.current = 1;
  ShowCurrentBookmark(&list, &page);
  list.emphasised = 1;
  EXPECT_EQ(page.BoldText(), "one") << "only the current hit is bold";
  // The second "one" starts at offset 8 of "one two one two".
  EXPECT_EQ(page.scrolledTo, 8);
  // Highlighting again restores the bold the page had.
  FakeHitSource two({"two"});
  Highlight(&page, &two, &list, true);
  EXPECT_EQ(page.BoldText(), "");
}

TEST(BrowserSearch, ADocumentWithoutBodyOrSearchIsDoneAtOnce) {
  FakeSurface page("alpha", false);
  page.noBody = true;
  TDocumentBookmarkList list;
  FakeHitSource alpha({"alpha"});
  Highlight(&page, &alpha, &list, false);
  EXPECT_TRUE(list.bookmarks.empty());
  // current is 0 for an empty list as well, so it does not prove that a bookmark exists.
  EXPECT_EQ(list.current, 0);
  // Without a surface the first Step already reports completion, so a loop that waits for it ends.
  TBrowserSearch none(nullptr, &alpha, true, false, &list);
  EXPECT_TRUE(none.Step());
}

}  // namespace
}  // namespace ondo::test
