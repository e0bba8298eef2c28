#pragma once
// The desktop window's placement as the settings store keeps it, section
// [Window]: "State" (0 normal, 1 minimised, 2 maximised; never stored while
// minimised), "Left", "Top", "Width", "Height" (the normal rectangle), and
// the per-tab sort lists "Sort" + window index + tab position + "Column".
//
// Headless: every routine works on the TSafeIni it is given and on the
// calling thread (the settings store's owner).
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/settings/safeini.h"

namespace ondo {

inline constexpr int kWindowStateNormal = 0;
inline constexpr int kWindowStateMinimized = 1;
inline constexpr int kWindowStateMaximized = 2;
// Neither side of the placement goes below this.
inline constexpr int kMinWindowSide = 10;

struct TWindowPlacement {
  int state = kWindowStateMaximized;
  int left = 100;
  int top = 80;
  int width = 935;
  int height = 558;
  // No "State" was stored: the defaults above, maximised.
  bool firstRun = true;

  bool operator==(const TWindowPlacement&) const = default;
};

// The stored placement; without a "State" value the first-run placement
// (100, 80, 935 x 558, maximised). Width and height are raised to
// kMinWindowSide.
TWindowPlacement ReadWindowPlacement(TSafeIni& ini);

// A screen's area for windows (without its panels), in screen pixels.
struct TScreenArea {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// The placement made to lie on the area: each side at most the area's, then
// moved in by the least so that no edge is outside it. An empty area changes
// nothing.
TWindowPlacement FitPlacementToArea(TWindowPlacement placement, const TScreenArea& area);

// Writes the placement in one batch (one flush at the end, also when a write
// throws). A minimised state leaves the stored "State" as it was.
void WriteWindowPlacement(TSafeIni& ini, const TWindowPlacement& placement);

// The web tab's two side panes (eBay, Slashdot): shown or not. Stored twice,
// [Window] "eBayShow"/"slashShow" (0/1) and [WebSearch] "m_eBay"/
// "m_SlashDot"; the [WebSearch] values, where stored, win. Both off on a
// first run and without values.
struct TWebPanes {
  bool eBay = false;
  bool slashDot = false;
  bool operator==(const TWebPanes&) const = default;
};
TWebPanes ReadWebPanes(TSafeIni& ini);
// [Window]'s pair with the placement, [WebSearch]'s with the other state.
void WriteWindowWebPanes(TSafeIni& ini, const TWebPanes& panes);
void WriteWebSearchPanes(TSafeIni& ini, const TWebPanes& panes);

// One sort key of a tab: the column position and whether it sorts
// descending.
struct TSortKey {
  int column = 0;
  bool descending = false;
  bool operator==(const TSortKey&) const = default;
};

// The key name of a tab's sort list.
std::string SortKeyName(int windowIndex, int tabPosition);

// Parses a sort list ("65538,1": low word the column position, high word
// non-zero for descending). Duplicate columns are skipped. An entry that is
// not a number gives nullopt (the tab keeps the order it had); an empty list
// gives an empty vector.
std::optional<std::vector<TSortKey>> ParseSortList(const std::string& text);
std::string FormatSortList(const std::vector<TSortKey>& keys);

}  // namespace ondo
