/*
 * Lets the highlighter run without a browser. FakeSurface cuts a UTF-8 text into units, FakeRange
 * is a pair of unit indexes over it, FakeHitSource supplies the term positions, and Highlight
 * steps a TBrowserSearch over them. Ranges write colour, bold and the scroll position into the
 * surface they refer to, so a test reads the outcome there once the ranges are gone. The surface
 * must therefore outlive its ranges.
 */
#pragma once
// A highlighter document over a string, for tests: the text is a list of
// units, each one range move. With crlfOneUnit a CR LF pair is one unit
// (as a browser counts a line break), so the document's text differs from
// its character counting and the highlighter has to nudge its ranges.
// Colours and bold are kept per unit. Frames are surfaces of their own.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/text/utf8.h"
#include "indexlib/ondolib.h"
#include "panes/preview/bookmark.h"
#include "panes/preview/browsersearch.h"

namespace ondo::test {

class FakeSurface : public THighlightSurface {
 public:
  // A back of -1 stands for no colour set, the same value that BackColor gives for an empty range.
  struct Unit {
    std::u32string text;
    int32_t back = -1;
    bool bold = false;
  };

  // The text is decoded to code points first, so a character of several bytes is still one unit.
  // "a\r\nb" becomes three units with crlfOneUnit and four without it.
  FakeSurface(const std::string& utf8, bool crlfOneUnit) {
    std::u32string text;
    for (size_t i = 0; i < utf8.size();) {
      const Utf8Char c = DecodeUtf8At(utf8, i);
      text.push_back(c.codePoint);
      i += c.length;
    }
    for (size_t i = 0; i < text.size(); ++i) {
      // A CR at the end of the text or without an LF behind it stays a unit of its own.
      if (crlfOneUnit && text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') {
        units.push_back({U"\r\n"});
        ++i;
      } else {
        units.push_back({std::u32string(1, text[i])});
      }
    }
  }

  int32_t FrameCount() override { return static_cast<int32_t>(frames.size()); }
  THighlightSurface* Frame(int32_t index) override { return frames.at(static_cast<size_t>(index)).get(); }
  // Defined below FakeRange, because making one needs the complete class.
  std::unique_ptr<THighlightRange> BodyRange() override;
  bool ReadyComplete() override { return true; }

  // The units' text from..to as UTF-8.
  std::string TextOf(int32_t from, int32_t to) const {
    std::string out;
    for (int32_t i = from; i < to; ++i)
      for (char32_t c : units[static_cast<size_t>(i)].text) AppendUtf8(out, c);
    return out;
  }
  // The text of each run of units with this background colour.
  std::vector<std::string> Runs(int32_t colour) const {
    // Neighbouring units of one colour merge into a single run: colours 5, 5, -1, 5 over "abcd"
    // give "ab" and "d" for 5. Two hits that touch and share a colour therefore show up as one.
    std::vector<std::string> runs;
    for (size_t i = 0; i < units.size();) {
      if (units[i].back != colour) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < units.size() && units[j].back == colour) ++j;
      runs.push_back(TextOf(static_cast<int32_t>(i), static_cast<int32_t>(j)));
      i = j;
    }
    return runs;
  }
  std::string BoldText() const {
    std::string out;
    // Bold units are joined without a separator: with "a" and "c" bold in "abc" the result is
    // "ac".
    for (size_t i = 0; i < units.size(); ++i)
      if (units[i].bold) out += TextOf(static_cast<int32_t>(i), static_cast<int32_t>(i + 1));
    return out;
  }

  std::vector<Unit> units;
  std::vector<std::unique_ptr<FakeSurface>> frames;
  bool noBody = false;
  int32_t scrolledTo = -1;
};

// A stretch of units from start_ up to but not including end_. The moves keep 0 <= start_ <= end_
// <= Size() by clamping and by taking the other end along, while the constructor takes its indexes
// as given.
class FakeRange : public THighlightRange {
 public:
  FakeRange(FakeSurface& surface, int32_t start, int32_t end) : s_(surface), start_(start), end_(end) {}
  int32_t Size() const { return static_cast<int32_t>(s_.units.size()); }
  void ExpandToDocument() override {
    start_ = 0;
    end_ = Size();
  }
  void StartToTextStart() override { start_ = 0; }
  void Collapse(bool toStart) override {
    if (toStart) end_ = start_;
    else start_ = end_;
  }
  // Returns the distance really moved, which tells the caller that the text has ended: from 8 in a
  // text of 10 units, a count of 5 stops at 10 and returns 2. A start that passes the end takes it
  // along and leaves an empty range.
  int32_t MoveStart(int32_t count) override {
    const int32_t to = std::clamp(start_ + count, 0, Size());
    const int32_t moved = to - start_;
    start_ = to;
    end_ = std::max(end_, start_);
    return moved;
  }
  // The mirror image of MoveStart: in a range 4..6 a count of -5 moves the end to 1, pulls the
  // start back to 1 and returns -5.
  int32_t MoveEnd(int32_t count) override {
    const int32_t to = std::clamp(end_ + count, 0, Size());
    const int32_t moved = to - end_;
    end_ = to;
    start_ = std::min(start_, end_);
    return moved;
  }
  std::string Text() const override { return s_.TextOf(start_, end_); }
  std::unique_ptr<THighlightRange> Duplicate() const override {
    return std::make_unique<FakeRange>(s_, start_, end_);
  }
  // Negative when this range starts earlier, zero when both start together. The cast needs the
  // other range to be a FakeRange too, and the indexes compare sensibly only over the same
  // surface.
  int32_t CompareStart(const THighlightRange& other) const override {
    return start_ - static_cast<const FakeRange&>(other).start_;
  }
  // The first unit speaks for the whole range, so mixed colours are not noticed.
  int32_t BackColor() const override { return start_ < end_ ? s_.units[static_cast<size_t>(start_)].back : -1; }
  void SetBackColor(int32_t rgb) override {
    for (int32_t i = start_; i < end_; ++i) s_.units[static_cast<size_t>(i)].back = rgb;
  }
  bool Bold() const override { return start_ < end_ && s_.units[static_cast<size_t>(start_)].bold; }
  // The first unit decides for all: if it is not bold, the whole range becomes bold, including
  // units that already were. An empty range changes nothing.
  void ToggleBold() override {
    const bool to = !Bold();
    for (int32_t i = start_; i < end_; ++i) s_.units[static_cast<size_t>(i)].bold = to;
  }
  void ScrollIntoView() override { s_.scrolledTo = start_; }

 private:
  FakeSurface& s_;
  int32_t start_;
  int32_t end_;
};

inline std::unique_ptr<THighlightRange> FakeSurface::BodyRange() {
  // noBody lets a test present a document without a body, for which the caller gets null.
  if (noBody) return nullptr;
  return std::make_unique<FakeRange>(*this, 0, static_cast<int32_t>(units.size()));
}

// Terms found as whole words (ASCII case ignored) in the handed-in text, in
// code points, each one position with flags 3; or fixed positions.
class FakeHitSource : public THitSource {
 public:
  explicit FakeHitSource(std::vector<std::string> words) : words_(std::move(words)) {}
  bool Loaded() override { return loaded; }
  int32_t TermCount() override { return static_cast<int32_t>(words_.size()); }
  bool Term(int32_t index, OndoFindItemsParams& term) override {
    term.termText = words_.at(static_cast<size_t>(index));
    term.field = -1;
    // The slot is the term's index, so hits of different words can be told apart by colour.
    term.colourSlot = index;
    return true;
  }
  bool FieldIndexed(int32_t) override { return true; }
  std::vector<OndoPosition> Positions(const OndoFindItemsParams& term, const std::string& utf8) override {
    // Kept before the fixed positions are returned, so a test can see the searched text in either
    // case.
    seenText = utf8;
    if (!fixed.empty()) return fixed;
    std::u32string text, word;
    for (size_t i = 0; i < utf8.size();) {
      const Utf8Char c = DecodeUtf8At(utf8, i);
      // Only ASCII letters are folded, one code point for one, so an index in the folded text is
      // also a position in the original.
      text.push_back(c.codePoint < 128 ? static_cast<char32_t>(std::tolower(static_cast<int>(c.codePoint))) : c.codePoint);
      i += c.length;
    }
    for (char c : term.termText) word.push_back(static_cast<char32_t>(std::tolower(static_cast<unsigned char>(c))));
    std::vector<OndoPosition> out;
    // The text is already in lower case here, so capitals need no test; any other character,
    // letters outside ASCII included, counts as a word boundary.
    auto isWord = [](char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9'); };
    for (size_t at = text.find(word); at != std::u32string::npos; at = text.find(word, at + 1)) {
      const bool startOk = at == 0 || !isWord(text[at - 1]);
      const bool endOk = at + word.size() >= text.size() || !isWord(text[at + word.size()]);
      // A hit counts only with a boundary on both sides, and positions start at 1: "cab" in "scab
      // cab" is skipped at index 1 and reported from index 5 as position 6, length 3.
      if (startOk && endOk)
        out.push_back({static_cast<int32_t>(at + 1), static_cast<int32_t>(word.size()), 3});
    }
    return out;
  }

  bool loaded = true;
  std::vector<OndoPosition> fixed;
  std::string seenText;

 private:
  std::vector<std::string> words_;
};

// Runs a highlighting to its end.
inline void Highlight(THighlightSurface* document, THitSource* hits, TDocumentBookmarkList* list, bool undo,
                      bool colour = true) {
  TBrowserSearch search(document, hits, colour, undo, list);
  // Step returns true when the work is done. The limit ends the loop after 1000000 steps, so a
  // highlighting that does not finish cannot hang the test run.
  for (int guard = 0; guard < 1000000 && !search.Step(); ++guard) {
  }
}

}  // namespace ondo::test
