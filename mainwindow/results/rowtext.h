#pragma once
// The text side of result-row painting, apart from any canvas: shortening a
// cell's text to its width, the per-character hit marks of the search terms
// and the runs they form, and the web rows' loading ramp. The width of a
// text comes from an injected measurer (the painter's font metrics in the
// program, a fixed-width fake in tests). Headless; any thread.
#include <QString>
#include <functional>
#include <vector>

namespace ondo {

// The width in pixels of a text as drawn.
using TTextMeasurer = std::function<int(const QString&)>;

// The text when it fits `width`; otherwise the longest prefix, cut only
// between code points, that fits with "..." after it; when not even "..."
// fits, as much of "..." as fits (possibly nothing).
QString EllipsizeText(const QString& text, const TTextMeasurer& measure, int width);

// One hit of a search term in a cell's text: characters [start, start +
// length) (0-based, in UTF-16 units of the text) in colour slot `slot`.
struct THitSpan {
  int start = 0;
  int length = 0;
  int slot = 0;
};

// Marks per character: -1 none, else the colour slot. Spans are applied in
// order, so a later term's marks win over an earlier one's; parts outside
// the text are ignored.
std::vector<int> HitMarks(int textLength, const std::vector<THitSpan>& spans);

// Consecutive characters with the same mark.
struct THitRun {
  int start = 0;
  int length = 0;
  int mark = -1;
  bool operator==(const THitRun&) const = default;
};
std::vector<THitRun> HitRuns(const std::vector<int>& marks);

// A web row's background grey while its page loads: 200 at 0 %, 240 at
// 100 % (rounded), clamped to that range.
int WebRowGreyLevel(int progressPercent);

}  // namespace ondo
