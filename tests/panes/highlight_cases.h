/*
 * Runs Highlight over short texts and checks the bookmarks it collects, the list's current index
 * and the back colour left in the document. Each case makes its own surface and list, so no mark
 * or colour carries over to the next. Colours are read by searching the document for the word
 * again, so a bookmark with the right text but paint in the wrong place still fails.
 */
#pragma once
// The hit-highlighting table every document model must pass: each surface's
// test hands in a maker of a document over a text.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/settings/options.h"
#include "tests/panes/fake_surface.h"

namespace ondo::test {

using SurfaceMaker = std::function<std::unique_ptr<THighlightSurface>(const std::string& text)>;

// The colour of the first range whose text is `word`; -2 when none.
inline int32_t ColourOfWord(THighlightSurface& surface, const std::string& word) {
  auto body = surface.BodyRange();
  const std::string all = body->Text();
  const int32_t length = static_cast<int32_t>(all.size());  // a bound on the moves needed
  for (int32_t start = 0; start <= length; ++start) {
    auto range = surface.BodyRange();
    range->Collapse(true);
    // A shorter move than asked means the text ended before this start, so no later start can
    // match either.
    if (range->MoveStart(start) != start) break;
    // Sizes run two past the word's byte length: "beta" is tried with 1 to 6 steps and matches at
    // 4 where a step is one character.
    for (int32_t size = 1; size <= static_cast<int32_t>(word.size()) + 2; ++size) {
      auto probe = range->Duplicate();
      probe->MoveEnd(size);
      if (probe->Text() == word) return probe->BackColor();
    }
  }
  return -2;
}

inline std::vector<std::string> MarkTexts(const TDocumentBookmarkList& list) {
  std::vector<std::string> texts;
  for (const auto& mark : list.bookmarks) texts.push_back(mark.range ? mark.range->Text() : "<none>");
  return texts;
}

inline void RunHighlightTable(const SurfaceMaker& make) {
  // The top byte is masked off so that the slot colour compares equal to what BackColor returns.
  const int32_t slot0 = static_cast<int32_t>(HighlightColorRgb(0) & 0xFFFFFF);
  const int32_t slot1 = static_cast<int32_t>(HighlightColorRgb(1) & 0xFFFFFF);
  {
    SCOPED_TRACE("one hit after two line breaks, then highlighted again for another term");
    auto page = make("alpha\r\n\r\nbeta");
    TDocumentBookmarkList list;
    FakeHitSource beta({"beta"});
    Highlight(page.get(), &beta, &list, true);
    // The source sees "beta" at offset 6, but in the document it starts at 9, after four line
    // break characters. The mark must be mapped back.
    EXPECT_EQ(MarkTexts(list), std::vector<std::string>{"beta"});
    EXPECT_EQ(list.current, 0);
    EXPECT_EQ(ColourOfWord(*page, "beta"), slot0);
    EXPECT_EQ(beta.seenText, "alpha beta") << "runs of CR LF read as one space";
    FakeHitSource alpha({"alpha"});
    // The same list goes in again, since it holds the marks that this second run has to undo.
    Highlight(page.get(), &alpha, &list, true);
    EXPECT_EQ(MarkTexts(list), std::vector<std::string>{"alpha"});
    EXPECT_EQ(ColourOfWord(*page, "beta"), -1) << "the old mark is undone";
    EXPECT_EQ(ColourOfWord(*page, "alpha"), slot0);
  }
  {
    SCOPED_TRACE("no terms");
    auto page = make("alpha beta");
    TDocumentBookmarkList list;
    FakeHitSource none({});
    Highlight(page.get(), &none, &list, true);
    EXPECT_TRUE(list.bookmarks.empty());
    EXPECT_EQ(list.current, 0);
  }
  {
    SCOPED_TRACE("a character outside the BMP before the hit, two terms, document order");
    // The four UTF-8 bytes are one character but two UTF-16 units, so mixing up the counts would
    // shift every later mark.
    auto page = make("\xF0\x9D\x84\x9E clef gamma\r\nmid delta end gamma");
    TDocumentBookmarkList list;
    FakeHitSource terms({"delta", "gamma"});
    Highlight(page.get(), &terms, &list, false);
    EXPECT_EQ(MarkTexts(list), (std::vector<std::string>{"gamma", "delta", "gamma"}));
    // Colour follows the term's index, not its place in the text: "gamma" comes first in the
    // document yet takes slot 1.
    EXPECT_EQ(ColourOfWord(*page, "delta"), slot0);
    EXPECT_EQ(ColourOfWord(*page, "gamma"), slot1);
  }
  {
    SCOPED_TRACE("colouring off: bookmarked, not coloured");
    auto page = make("one two three");
    TDocumentBookmarkList list;
    FakeHitSource two({"two"});
    Highlight(page.get(), &two, &list, false, false);
    EXPECT_EQ(MarkTexts(list), std::vector<std::string>{"two"});
    EXPECT_EQ(ColourOfWord(*page, "two"), -1);
  }
  {
    SCOPED_TRACE("a hit over two positions is marked from the first start to the last end");
    auto page = make("red green blue");
    TDocumentBookmarkList list;
    FakeHitSource phrase({"red green"});
    // Three characters from 1 and five from 5, counted from one, give a single mark over 1 to 9,
    // the space included.
    phrase.fixed = {{1, 3, 1}, {5, 5, 2}};
    Highlight(page.get(), &phrase, &list, false);
    EXPECT_EQ(MarkTexts(list), std::vector<std::string>{"red green"});
  }
  {
    SCOPED_TRACE("no loaded database: nothing marked, current 0");
    auto page = make("alpha");
    TDocumentBookmarkList list;
    FakeHitSource alpha({"alpha"});
    alpha.loaded = false;
    Highlight(page.get(), &alpha, &list, false);
    EXPECT_TRUE(list.bookmarks.empty());
    EXPECT_EQ(list.current, 0);
  }
}

}  // namespace ondo::test
