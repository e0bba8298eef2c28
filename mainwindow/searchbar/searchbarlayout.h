#pragma once
// The search tab strip's arithmetic without widgets: which tabs show and
// where (the overflow chevron and the two lists of shown tabs), which edges
// each shown tab draws, a tab's width and shortened caption, the tint of the
// grey template pixels, and a tab's hint with its hot key. Headless.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ondo {

inline constexpr int kBarLeftMargin = 10;
inline constexpr int kChevronWidth = 11;
inline constexpr int kChevronHeight = 32;
inline constexpr int kTabLeftMargin = 6;
inline constexpr int kTabTopMargin = 3;
inline constexpr int kTabIconSize = 24;
inline constexpr int kTabWidthLimit = 247;
inline constexpr int kDropDownComboWidth = 150;

struct TBarTab {
  int width = 0;
  bool pinned = false;
  bool active = false;
};

struct TBarLayout {
  std::vector<int> left;   // positions shown left of the chevron, ascending
  std::vector<int> right;  // pinned positions right of it (overflow only)
  std::vector<int> x;      // each tab's left edge; -1 hidden
  bool chevronShown = false;
  int chevronX = 0;
};

// Lays the tabs out on a strip `width` pixels wide.
TBarLayout LayoutBarTabs(const std::vector<TBarTab>& tabs, int width);
// 10 + the widths of the active or pinned tabs + the chevron when shown.
int RequiredBarWidth(const std::vector<TBarTab>& tabs, bool chevronShown);

struct TTabEdges {
  bool left = true;
  bool right = true;
};
// For each position of one list: a tab that is not active drops the edge
// that faces an active neighbour in the same list.
std::vector<TTabEdges> ListTabEdges(const std::vector<int>& list, const std::vector<TBarTab>& tabs);

// A tab's width and the text its label shows: the caption shortened one
// character (code point) at a time with "..." while the tab would be wider
// than the limit, stopping at the empty text. `measure` gives a text's
// width in pixels. A drop-down tab also holds its combo box.
struct TTabWidth {
  int width = 0;
  std::string shownText;
};
TTabWidth MeasureTabWidth(const std::string& caption, bool dropDown, int comboWidth,
                          const std::function<int(const std::string&)>& measure);

// One template pixel's grey level tinted: 255 is transparent (white); 0 to
// 254 run from the dark to the light colour (each channel rounded).
uint32_t TintGreyLevel(int grey, uint32_t light, uint32_t dark);

// "(Ctrl+Shift+Alt+K)" in that order for the modifier bits (Shift 1, Alt 2,
// Ctrl 4); "" without a modifier.
std::string HotKeyHintText(uint8_t modifiers, uint16_t key);
// The caption, a blank and the hot-key text; a drop-down tab puts the
// chosen item's text between them.
std::string TabHintText(const std::string& caption, const std::string* itemText, const std::string& hotKeyText);

}  // namespace ondo
