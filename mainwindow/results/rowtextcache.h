#pragma once
// The result-row painter's text cache (mainwindow/results/rowpainter.h).
//
// What painting rows works out again and again for the same texts, kept
// across rows: each text's width, a cell text shortened to the room it has,
// and every piece of text laid out (shaped into glyphs), in one set of
// tables per font and device resolution (the painter's). A width is the
// measurer's answer: the cache relies on the measurer measuring in the
// row's font, as the program's font-metrics measurer does. At most a few
// fonts and a few thousand texts per font are kept; beyond that the tables
// start afresh. User-interface thread; the owner keeps it (the result-row
// painter, for one).
#include <memory>

namespace ondo {

class TRowTextCache {
 public:
  TRowTextCache();
  ~TRowTextCache();
  TRowTextCache(const TRowTextCache&) = delete;
  TRowTextCache& operator=(const TRowTextCache&) = delete;

  void Clear();
  // The number of texts kept (tests).
  int Size() const;

  struct TImpl;

 private:
  std::unique_ptr<TImpl> impl_;
  friend TImpl& CacheImpl(TRowTextCache& cache);
};

}  // namespace ondo
