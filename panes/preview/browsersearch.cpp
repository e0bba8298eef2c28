/*
 * Marks the search terms' hits in a shown page through a machine of thirteen states, one of them
 * run per Step() call. States 0 to 2 pick a document, 3 and 4 read it into text_, 5 and 6 go over
 * the terms, and 7 to 12 place a range on each hit and mark it. range_, text_, positions_ and the
 * counters carry the work from step to step, so a state relies on those before it. The hit source
 * takes the database lock within a call and holds none between steps.
 */
#include "panes/preview/browsersearch.h"

#include <cstdio>
#include <exception>

#include "core/logs/crashreport.h"
#include "core/settings/options.h"
#include "core/text/utf8.h"
#include "scanning/usersearch/searchterms.h"
#include "store/database.h"
#include "store/dbaccesslock.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {

constexpr int32_t kSlice = 1000;
constexpr size_t kCompare = 500;

class TTabHitSource : public THitSource {
 public:
  TTabHitSource(TSearchTerms& terms, int32_t window) : terms_(terms), window_(window) {}

  bool Loaded() override {
    TDBAccessGuard guard;
    TDatabase* db = Database();
    return db && db->IsLoadState(2);
  }
  int32_t TermCount() override { return terms_.GetFindItemCount(); }
  bool Term(int32_t index, OndoFindItemsParams& term) override { return terms_.GetFindItem(index, term); }
  bool FieldIndexed(int32_t field) override {
    TDBAccessGuard guard;
    TDatabase* db = Database();
    return db && db->IsFieldIndexed(field);
  }
  std::vector<OndoPosition> Positions(const OndoFindItemsParams& term, const std::string& text) override {
    std::vector<OndoPosition> out;
    // The guard is declared before found and so destroyed after it: the result is looked up, read
    // and released under the lock.
    TDBAccessGuard guard;
    TDatabase* db = Database();
    if (!db) return out;
    const auto found = db->FindHitPositions(term.termKind, term.termText, term.field, text);
    if (!found) return out;
    const int32_t count = found->Count();
    for (int32_t i = 0; i < count; ++i) {
      OndoPosition position;
      if (found->GetEntry(i, &position) >= 0 && position.start > 0) out.push_back(position);
    }
    return out;
  }

 private:
  TDatabase* Database() {
    const TabInfoPtr tab = CurrentTabInfo(window_);
    return tab ? FindDatabase(tab->DatabaseId) : nullptr;
  }

  TSearchTerms& terms_;
  int32_t window_;
};

std::u32string Head(const std::u32string& text) { return text.substr(0, kCompare); }

// A malformed byte counts as one character, as in the index's own reading.
std::u32string Utf8ToUtf32(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const Utf8Char c = DecodeUtf8At(text, i);
    out.push_back(c.codePoint);
    i += c.length;
  }
  return out;
}

std::string Utf32ToUtf8(const std::u32string& text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

}  // namespace

std::unique_ptr<THitSource> MakeTabHitSource(TSearchTerms& terms, int32_t window) {
  return std::make_unique<TTabHitSource>(terms, window);
}

std::u32string NormalisePreviewText(const std::u32string& text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    // A run is folded whole: a, CR LF, CR LF, b becomes "a b", while in CR LF LF the last LF stays
    // after the space.
    if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') {
      while (i + 1 < text.size() && text[i] == U'\r' && text[i + 1] == U'\n') i += 2;
      out.push_back(U' ');
    } else {
      out.push_back(text[i++]);
    }
  }
  return out;
}

TBrowserSearch::TBrowserSearch(THighlightSurface* document, THitSource* hits, bool colourHits, bool undoPrevious,
                               TDocumentBookmarkList* list)
    : document_(document), hits_(hits), colourHits_(colourHits), list_(list) {
  if (undoPrevious && list_) {
    for (TDocumentBookmark& mark : list_->bookmarks) {
      if (!mark.range) continue;
      try {
        mark.range->SetBackColor(mark.priorBackColor);
        // Bold can only be toggled, so the present state is compared first; toggling a range
        // already at its prior state would set it wrong.
        if (mark.range->Bold() != mark.priorBold) mark.range->ToggleBold();
      } catch (const std::exception&) {
        // A mark that cannot be undone stays; the page is being replaced anyway.
      }
    }
  }
  ClearBookmarks(list_);
  if (list_) list_->current = 0;
  SetState(kDone);
  if (document_ && hits_) {
    if (list_) {
      // While nothing is marked yet, -1 stands for no current mark; MarkHit sets 0 at the first
      // hit, and a search that ends with an empty list sets 0 too.
      list_->current = -1;
      list_->emphasised = -1;
    }
    try {
      frameCount_ = document_->FrameCount();
    } catch (const std::exception&) {
      frameCount_ = 0;
    }
    nextFrame_ = 0;
    SetState(0);
  }
}

TBrowserSearch::~TBrowserSearch() = default;

void TBrowserSearch::RunToEnd() {
  while (!firstHitMarked_ && !Step()) {
  }
}

bool TBrowserSearch::Step() {
  const int state = State();
  if (state < 0 || state >= kDone) return true;
  struct Entry {
    void (TBrowserSearch::*step)();
    int fallback;
    const char* failure;
  };
  // The index is the state number, so the rows must keep the order of the numbers passed to
  // SetState. The fallback replaces whatever state the failed step had set: a failure in state 8
  // still tries the hit's end in state 10, one in state 11 goes on to the next hit.
  static constexpr Entry kSteps[] = {
      {&TBrowserSearch::FindDocument, 2, "(NON CRASH) Highlighting"},
      {&TBrowserSearch::NextDocument, kDone, "(NON CRASH) Highlighting"},
      {&TBrowserSearch::StartDocument, 1, "(NON CRASH) Highlighting"},
      {&TBrowserSearch::ReadMore, 4, "(NON CRASH) Highlighting"},
      {&TBrowserSearch::Normalise, 6, "(NON CRASH) Highlighting"},
      {&TBrowserSearch::NextTerm, 1, "(NON CRASH) Highlighting"},
      {&TBrowserSearch::FindTerm, 5, "(NON CRASH) Highlighting"},
      {&TBrowserSearch::NextHit, 5, "(NON CRASH) Highlighting"},
      {&TBrowserSearch::PlaceStart, 10, "(NON CRASH) Highlighting: PositionCheckFirst"},
      {&TBrowserSearch::AdjustStart, 10, "(NON CRASH) Highlighting: FindPositionFirst"},
      {&TBrowserSearch::PlaceEnd, 7, "(NON CRASH) Highlighting: PositionCheck"},
      {&TBrowserSearch::AdjustEnd, 7, "(NON CRASH) Highlighting: FindPositionLast"},
      {&TBrowserSearch::MarkHit, 7, "(NON CRASH) Highlighting"},
  };
  const Entry& entry = kSteps[state];
  try {
    (this->*entry.step)();
  } catch (const std::exception& error) {
    ReportException(entry.failure, &error, false);
    SetState(entry.fallback);
  }
  return false;
}

std::u32string TBrowserSearch::RangeText() const { return Utf8ToUtf32(range_->Text()); }

std::u32string TBrowserSearch::Expected(int64_t from, int64_t count) const {
  if (from < 1 || from > static_cast<int64_t>(text_.size()) || count <= 0) return {};
  return text_.substr(static_cast<size_t>(from - 1), static_cast<size_t>(count));
}

void TBrowserSearch::EndWithoutDatabase() {
  if (list_ && list_->bookmarks.empty()) list_->current = 0;
  SetState(kDone);
}

void TBrowserSearch::FindDocument() {
  working_ = nullptr;
  // nextFrame_ is advanced before Frame() runs, so a frame that throws is not tried again:
  // working_ stays null and StartDocument leads on to NextDocument. Frames that give null are
  // passed over, and with none left the document itself is searched.
  SetState(2);
  while (frameCount_ > 0 && nextFrame_ < frameCount_ && !working_) working_ = document_->Frame(nextFrame_++);
  if (!working_) working_ = document_;
}

void TBrowserSearch::NextDocument() {
  if (frameCount_ > nextFrame_) {
    SetState(0);
    return;
  }
  if (list_ && list_->bookmarks.empty()) list_->current = 0;
  SetState(kDone);
}

void TBrowserSearch::StartDocument() {
  SetState(1);
  range_.reset();
  termCount_ = hits_->TermCount();
  if (termCount_ < 1 || !working_) return;
  range_ = working_->BodyRange();
  if (!range_) return;
  if (!hits_->Loaded()) {
    EndWithoutDatabase();
    return;
  }
  text_.clear();
  range_->StartToTextStart();
  range_->Collapse(true);
  const int32_t moved = range_->MoveEnd(kSlice);
  text_ += RangeText();
  // A full move means that more text may follow. A text of exactly 1000 characters takes one more
  // read, which moves 0 and ends the reading.
  SetState(moved == kSlice ? 3 : 4);
}

void TBrowserSearch::ReadMore() {
  range_->MoveStart(kSlice);
  const int32_t moved = range_->MoveEnd(kSlice);
  text_ += RangeText();
  SetState(moved == kSlice ? 3 : 4);
}

void TBrowserSearch::Normalise() {
  // Folding waits until the slices are joined, as a CR LF pair may be split between two of them.
  // Hit positions and comparisons refer to this folded text.
  text_ = NormalisePreviewText(text_);
  term_ = 0;
  colourSlot_ = 0;
  SetState(6);
}

void TBrowserSearch::NextTerm() {
  ++term_;
  SetState(term_ < termCount_ ? 6 : 1);
}

void TBrowserSearch::FindTerm() {
  SetState(5);
  if (!hits_->Loaded()) {
    EndWithoutDatabase();
    return;
  }
  termParams_ = OndoFindItemsParams{};
  if (!hits_->Term(term_, termParams_)) return;
  if (termParams_.field != -1 && !hits_->FieldIndexed(termParams_.field)) return;
  // Positions count code points and text_ holds one per element, so a start of 1 is text_[0]
  // although the text is passed as UTF-8.
  positions_ = hits_->Positions(termParams_, Utf32ToUtf8(text_));
  if (positions_.empty()) return;
  hit_ = 0;
  rangeStart_ = 0;
  colourSlot_ = termParams_.colourSlot;
  SetState(8);
}

void TBrowserSearch::NextHit() {
  ++hit_;
  SetState(hit_ < static_cast<int32_t>(positions_.size()) ? 8 : 5);
}

void TBrowserSearch::PlaceStart() {
  SetState(10);
  const OndoPosition& hit = positions_[static_cast<size_t>(hit_)];
  // Flag 1 marks the position that opens a hit, flag 2 the one that closes it. Positions between
  // them leave range_ and rangeStart_ alone, so a hit of several words keeps its start until
  // PlaceEnd meets the closing one.
  if (!(hit.flags & 1)) return;
  range_->ExpandToDocument();
  rangeStart_ = hit.start;
  if (rangeStart_ > 1) range_->MoveStart(static_cast<int32_t>(rangeStart_ - 1));
  if (rangeStart_ < static_cast<int64_t>(text_.size()) - kSlice) {
    range_->Collapse(true);
    range_->MoveEnd(kSlice);
  }
  expected_ = Expected(rangeStart_, kSlice);
  if (Head(expected_) != Head(NormalisePreviewText(RangeText()))) {
    step_ = 2;
    directionDecided_ = false;
    SetState(9);
  }
}

// Moves the start 2 characters on while the expected head still lies ahead, then 1 back at a time
// once it is passed. With the true start 3 ahead it goes to 2, to 4, where the head is gone, and
// back to 3. The direction turns at most once, so the walk ends at a match or the document's edge;
// PlaceEnd runs either way.
void TBrowserSearch::AdjustStart() {
  SetState(10);
  const std::u32string text = NormalisePreviewText(RangeText());
  const std::u32string head = Head(expected_);
  if (!directionDecided_ && text.find(head) == std::u32string::npos) {
    step_ = -1;
    directionDecided_ = true;
  }
  if (head == Head(text)) return;
  const int32_t moved = range_->MoveStart(step_);
  if (step_ > 0) range_->MoveEnd(step_);
  if (moved == step_) SetState(9);
}

void TBrowserSearch::PlaceEnd() {
  SetState(7);
  const OndoPosition& hit = positions_[static_cast<size_t>(hit_)];
  if (!(hit.flags & 2)) return;
  // The length runs from the hit's opening position to the end of its closing one: an opening
  // start of 11 and a last word at 20 of length 5 give 14.
  const int64_t count = int64_t{hit.start} + hit.length - rangeStart_;
  range_->Collapse(true);
  range_->MoveEnd(static_cast<int32_t>(count));
  expected_ = Expected(rangeStart_, count);
  if (NormalisePreviewText(RangeText()) == expected_) {
    SetState(12);
    return;
  }
  step_ = 1;
  directionDecided_ = false;
  SetState(11);
}

// Grows the end while the range holds part of the expected text, and shrinks it when the text runs
// past that or does not fit at all. For "foo bar", "foo b" grows and "foo bar x" shrinks. step_
// never goes back to 1, so the walk ends; a hit that cannot be matched stays unmarked.
void TBrowserSearch::AdjustEnd() {
  SetState(7);
  const std::u32string text = NormalisePreviewText(RangeText());
  if (!directionDecided_ && text.find(expected_) == std::u32string::npos &&
      expected_.find(text) == std::u32string::npos) {
    step_ = -1;
  } else if (text != expected_ && text.rfind(expected_, 0) == 0) {
    step_ = -1;
  }
  directionDecided_ = true;
  if (text == expected_) {
    SetState(12);
    return;
  }
  if (range_->MoveEnd(step_) == step_) SetState(11);
}

void TBrowserSearch::MarkHit() {
  SetState(7);
  const int32_t prior = range_->BackColor();
  if (colourHits_) range_->SetBackColor(static_cast<int32_t>(HighlightColorRgb(colourSlot_) & 0xFFFFFF));
  TDocumentBookmark mark;
  mark.priorBackColor = prior;
  mark.priorBold = range_->Bold();
  // The mark needs a range of its own, because range_ moves on to the next hit.
  mark.range = range_->Duplicate();
  if (!list_) {
    firstHitMarked_ = true;
    return;
  }
  auto& marks = list_->bookmarks;
  if (marks.empty()) {
    marks.push_back(std::move(mark));
    list_->current = 0;
    list_->emphasised = 0;
  } else {
    size_t at = 0;
    // Terms are searched one after another, so a later term's hit can lie before marks already
    // listed. The scan from the end stops at the last mark that starts before the new one; with
    // none, the new mark goes to the front.
    for (size_t i = marks.size(); i-- > 0;) {
      try {
        if (marks[i].range && mark.range->CompareStart(*marks[i].range) > 0) {
          at = i + 1;
          break;
        }
      } catch (const std::exception& error) {
        char address[64];
        std::snprintf(address, sizeof address, "%p; textrange pointer = %p", static_cast<void*>(&marks[i]),
                      static_cast<void*>(marks[i].range.get()));
        ReportException("(NON CRASH) Bug 7638: bookmark " + std::to_string(i) + " of " +
                            std::to_string(marks.size()) + "; pointer = " + address,
                        &error, false);
      }
    }
    marks.insert(marks.begin() + static_cast<std::ptrdiff_t>(at), std::move(mark));
  }
  firstHitMarked_ = true;
}

// ---- Bookmarks ------------------------------------------------------------------

bool BookmarkListValid(const TDocumentBookmarkList* list) { return list != nullptr; }

void ClearBookmarks(TDocumentBookmarkList* list) {
  if (!list) return;
  for (TDocumentBookmark& mark : list->bookmarks) {
    try {
      mark.range.reset();
    } catch (const std::exception& error) {
      char address[32];
      std::snprintf(address, sizeof address, "%08lX",
                    static_cast<unsigned long>(reinterpret_cast<uintptr_t>(&mark) & 0xFFFFFFFFu));
      ReportException(std::string("(NON CRASH) Bug 12688: rec = ") + address, &error, false);
    }
  }
  list->bookmarks.clear();
}

}  // namespace ondo
