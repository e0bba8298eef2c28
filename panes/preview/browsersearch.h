#pragma once
// Hit highlighting in a shown HTML preview: TBrowserSearch reads the
// document's text in 1000-character slices, asks for the positions of each
// hit term in it, moves a text range to each position and nudges it until
// its text matches (the browser's own character counting differs from the
// text's: line breaks, hidden text), then gives the hit its term's
// background colour and remembers it as a bookmark in document order.
//
// A step-wise work object: each Step() does one small piece of work, so the
// user-interface thread can spread it over its idle time; RunToEnd() goes on
// until the first hit is marked. Everything runs on the user-interface
// thread. Errors of the document model inside a step are reported (the
// texts of the "(NON CRASH) Highlighting..." family) and the step's default
// next state applies.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/stepwork.h"
#include "indexlib/ondolib.h"
#include "panes/preview/bookmark.h"

namespace ondo {

class TSearchTerms;

// Where the hit terms and their positions come from.
class THitSource {
 public:
  virtual ~THitSource() = default;
  // Whether the tab's database exists and is loaded.
  virtual bool Loaded() = 0;
  virtual int32_t TermCount() = 0;
  // The term's kind, text, field (-1 any) and colour slot; false when none.
  virtual bool Term(int32_t index, OndoFindItemsParams& term) = 0;
  virtual bool FieldIndexed(int32_t field) = 0;
  // The term's positions in `text` (1-based code-point starts and lengths).
  virtual std::vector<OndoPosition> Positions(const OndoFindItemsParams& term, const std::string& text) = 0;
};

// The hits of the user search's terms over the database of the window's
// current tab (FindDatabase of its id, looked up at each call).
std::unique_ptr<THitSource> MakeTabHitSource(TSearchTerms& terms, int32_t window);

// Text normalisation before comparing: each run of CR LF pairs becomes one
// space; lone CR or LF stay.
std::u32string NormalisePreviewText(const std::u32string& text);

class TBrowserSearch : public TStateContainer {
 public:
  static constexpr int kDone = 13;
  // Undoes the list's previous marks first when `undoPrevious` (each hit's
  // prior background colour and bold); then empties the list (current 0).
  // When a document and hit source are given: current and emphasised -1 and
  // highlighting starts at state 0; otherwise the search is done at once.
  // `colourHits` off bookmarks hits without colouring them. The document,
  // source and list must outlive the search.
  TBrowserSearch(THighlightSurface* document, THitSource* hits, bool colourHits, bool undoPrevious,
                 TDocumentBookmarkList* list);
  ~TBrowserSearch() override;

  // One step; true (and nothing done) once the search is done.
  bool Step() override;
  // Steps until done or until the first hit is marked.
  void RunToEnd();
  bool FirstHitMarked() const { return firstHitMarked_; }
  bool Done() const { return State() == kDone; }

 private:
  void FindDocument();
  void NextDocument();
  void StartDocument();
  void ReadMore();
  void Normalise();
  void NextTerm();
  void FindTerm();
  void NextHit();
  void PlaceStart();
  void AdjustStart();
  void PlaceEnd();
  void AdjustEnd();
  void MarkHit();
  void EndWithoutDatabase();
  std::u32string RangeText() const;
  std::u32string Expected(int64_t from, int64_t count) const;

  THighlightSurface* document_;
  THighlightSurface* working_ = nullptr;
  THitSource* hits_;
  bool colourHits_;
  TDocumentBookmarkList* list_;
  bool firstHitMarked_ = false;
  int32_t frameCount_ = 0;
  int32_t nextFrame_ = 0;
  std::unique_ptr<THighlightRange> range_;
  std::u32string text_;
  int32_t term_ = 0;
  int32_t termCount_ = 0;
  OndoFindItemsParams termParams_;
  int32_t colourSlot_ = 0;
  int32_t hit_ = 0;
  std::vector<OndoPosition> positions_;
  int64_t rangeStart_ = 0;
  std::u32string expected_;
  bool directionDecided_ = false;
  int32_t step_ = 0;
};

}  // namespace ondo
