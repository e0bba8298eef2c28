#pragma once
// The result-row painter's text cache (mainwindow/rowpainter.h).
//
// What painting rows works out again and again for the same texts, kept
// across rows: each text's width, a cell text shortened to the room it has,
// and every piece of text laid out (shaped into glyphs) for the painter's
// font and device. Widths come from the measurer of the first call: give a
// cache only to calls with the same measurer. It empties itself when the
// painter's font or device resolution changes, and when it grows past a
// few thousand texts. User-interface thread; the owner keeps it (the list
// pane's painter, for one).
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
