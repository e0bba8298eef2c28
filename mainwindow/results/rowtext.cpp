#include "mainwindow/results/rowtext.h"

#include <algorithm>
#include <cmath>

namespace ondo {

namespace {

// The UTF-16 offsets at which code points begin, and the text's end.
std::vector<int> CodePointBounds(const QString& text) {
  std::vector<int> bounds;
  bounds.reserve(text.size() + 1);
  for (int i = 0; i < text.size(); ++i) {
    if (i > 0 && text[i].isLowSurrogate() && text[i - 1].isHighSurrogate()) continue;
    bounds.push_back(i);
  }
  bounds.push_back(text.size());
  return bounds;
}

// The largest index into `bounds` whose prefix (with `tail`) fits `width`,
// or -1 when even the empty prefix does not. Widths grow with the prefix.
int LongestFitting(const QString& text, const std::vector<int>& bounds, const QString& tail,
                   const TTextMeasurer& measure, int width) {
  int low = 0, high = static_cast<int>(bounds.size()) - 1, best = -1;
  while (low <= high) {
    const int mid = (low + high) / 2;
    if (measure(text.left(bounds[mid]) + tail) <= width) {
      best = mid;
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  return best;
}

}  // namespace

QString EllipsizeText(const QString& text, const TTextMeasurer& measure, int width) {
  if (measure(text) <= width) return text;
  static const QString kDots = QStringLiteral("...");
  const std::vector<int> bounds = CodePointBounds(text);
  const int fit = LongestFitting(text, bounds, kDots, measure, width);
  if (fit >= 0) return text.left(bounds[fit]) + kDots;
  const std::vector<int> dotBounds = CodePointBounds(kDots);
  const int dots = LongestFitting(kDots, dotBounds, QString(), measure, width);
  return dots > 0 ? kDots.left(dotBounds[dots]) : QString();
}

std::vector<int> HitMarks(int textLength, const std::vector<THitSpan>& spans) {
  std::vector<int> marks(std::max(0, textLength), -1);
  for (const THitSpan& span : spans) {
    const int from = std::max(0, span.start);
    const int to = std::min(textLength, span.start + span.length);
    for (int i = from; i < to; ++i) marks[i] = span.slot;
  }
  return marks;
}

std::vector<THitRun> HitRuns(const std::vector<int>& marks) {
  std::vector<THitRun> runs;
  for (int i = 0; i < static_cast<int>(marks.size()); ++i) {
    if (!runs.empty() && runs.back().mark == marks[i]) {
      ++runs.back().length;
    } else {
      runs.push_back({i, 1, marks[i]});
    }
  }
  return runs;
}

int WebRowGreyLevel(int progressPercent) {
  const int progress = std::clamp(progressPercent, 0, 100);
  return 200 + static_cast<int>(std::lround(progress * 40 / 100.0));
}

}  // namespace ondo
