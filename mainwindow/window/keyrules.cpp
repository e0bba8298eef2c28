/*
 * Pure calculations on text, key codes, times and rectangles. They keep no state, so the caller
 * holds the caret, the last fetch time and the interval and passes them in each time.
 */
#include "mainwindow/window/keyrules.h"

#include <Qt>
#include <algorithm>

namespace ondo {

std::optional<TTextCut> PreviousWordCut(const QString& text, int caret, bool hasSelection) {
  if (hasSelection) return std::nullopt;
  const int length = std::min<int>(text.size(), 1023);
  caret = std::clamp(caret, 0, length);
  int i = caret - 1;
  while (i >= 0 && text[i] == QLatin1Char(' ')) --i;
  if (i < 0) return std::nullopt;
  while (i >= 0 && text[i] != QLatin1Char(' ')) --i;
  // With "open file" plus two blanks and the caret at 11, the loops stop at 8 and then at 4, which
  // gives the cut 5 to 11 and leaves "open ".
  return TTextCut{i + 1, caret};
}

QString DeletePreviousWord(const QString& text, int& caret, bool hasSelection) {
  const std::optional<TTextCut> cut = PreviousWordCut(text, caret, hasSelection);
  if (!cut) return text;
  caret = cut->from;
  return text.left(cut->from) + text.mid(cut->to);
}

std::optional<TViewerScroll> ViewerScrollOfKey(int key) {
  switch (key) {
    case Qt::Key_PageUp: return TViewerScroll{true, 5, 0};
    case Qt::Key_PageDown: return TViewerScroll{true, 6, 0};
    case Qt::Key_End: return TViewerScroll{true, 7, 100000000};
    case Qt::Key_Home: return TViewerScroll{true, 7, 0};
    case Qt::Key_Up: return TViewerScroll{true, 3, 0};
    case Qt::Key_Down: return TViewerScroll{true, 4, 0};
    case Qt::Key_Left: return TViewerScroll{false, 3, 0};
    case Qt::Key_Right: return TViewerScroll{false, 4, 0};
    default: return std::nullopt;
  }
}

int HelperCodeOfKey(int key, bool ctrl, bool shift) {
  if (!ctrl) return 0;
  switch (key) {
    case Qt::Key_R: return shift ? 3 : 2;
    case Qt::Key_F: return 4;
    case Qt::Key_D: return 5;
    case Qt::Key_Q: return 6;
    default: return 0;
  }
}

int NextFetchInterval(int durationMs, bool changed) {
  // A 40 ms fetch gives 80 after a change and 100 without one; a 1500 ms fetch is capped at 2000.
  return std::min(2000, std::max(changed ? 33 : 100, 2 * durationMs));
}

bool FetchDue(std::uint32_t now, std::uint32_t lastFetch, int interval) {
  if (now < lastFetch) return true;
  return now - lastFetch >= static_cast<std::uint32_t>(std::max(0, interval));
}

TEmbeddedFit FitEmbeddedGeometry(const TRectI& host, const TRectI& frame, const TRectI& client, const TRectI& parent,
                                 const TRectI& embedded, int scrollBarHeight) {
  TEmbeddedFit fit;
  // Half the size difference is taken per side: a frame 816 wide around a client of 800 gives 8.
  const int border = (frame.Width() - client.Width()) / 2;
  const int caption = (frame.Height() - client.Height()) / 2;
  fit.left = host.left - frame.left - border;
  fit.top = host.top - frame.top - caption - 10;
  fit.width = std::max(host.Width(), parent.Width());
  fit.clip = parent.Width() < 600;
  fit.height = host.Height() - (fit.clip ? scrollBarHeight : 0);
  if (fit.clip) {
    // The region is relative to the embedded window's left edge, so a parent that starts further
    // left is cut off at 0.
    fit.region = {std::max(0, parent.left - embedded.left), 0, parent.right - embedded.left, fit.height};
  } else {
    fit.region = {0, 0, fit.width, fit.height};
  }
  return fit;
}

}  // namespace ondo
