#pragma once
// Rules of the application message hook that need no window: Ctrl+Backspace
// word deletion, the document viewer's scrolling keys, the mail-client
// helper's command codes, the pacing of the idle result fetch, and the
// placement of the embedded results window over its host. Any thread.
#include <QString>
#include <cstdint>
#include <optional>

namespace ondo {

// The part of an edit's text Ctrl+Backspace removes: from after the blank
// before the previous word (or the start) to the caret. None with a
// selection, or when only blanks stand before the caret. Only the first 1023
// characters of the text are looked at.
struct TTextCut {
  int from = 0;
  int to = 0;
};
std::optional<TTextCut> PreviousWordCut(const QString& text, int caret, bool hasSelection);
// Applies the cut: the new text and caret.
QString DeletePreviousWord(const QString& text, int& caret, bool hasSelection);

// The viewer's scroll call for a key (Qt key codes): vertical PageUp 5/0,
// PageDown 6/0, End 7/100000000, Home 7/0, Up 3/0, Down 4/0; horizontal Left
// 3/0, Right 4/0. None for other keys.
struct TViewerScroll {
  bool vertical = true;
  int command = 0;
  int position = 0;
};
std::optional<TViewerScroll> ViewerScrollOfKey(int key);

// The code a key-up with Ctrl held in the embedded window's list sends to
// the mail-client helper: Ctrl+R 2, Ctrl+Shift+R 3, Ctrl+F 4, Ctrl+D 5,
// Ctrl+Q 6; 0 for none.
int HelperCodeOfKey(int key, bool ctrl, bool shift);

// The next fetch interval after a fetch of `durationMs`: min(2000, max(33,
// 2 x duration)) when the fetch changed the list, else min(2000, max(100,
// 2 x duration)).
int NextFetchInterval(int durationMs, bool changed);
// Whether a fetch is due: the interval has passed since the last fetch, or
// the tick count wrapped.
bool FetchDue(std::uint32_t now, std::uint32_t lastFetch, int interval);

// The embedded window's place over the host (screen rectangles, right and
// bottom exclusive): host H, its top-level window's frame W and client C,
// the host's parent P, the embedded window E.
struct TRectI {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};
struct TEmbeddedFit {
  int left = 0, top = 0, width = 0, height = 0;
  bool clip = false;  // the parent is under 600 pixels wide
  TRectI region;      // the clip region when clipped, else the full rectangle
};
TEmbeddedFit FitEmbeddedGeometry(const TRectI& host, const TRectI& frame, const TRectI& client, const TRectI& parent,
                                 const TRectI& embedded, int scrollBarHeight);

}  // namespace ondo
