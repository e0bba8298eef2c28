/*
 * Turns plain numbers and texts into the strip's geometry, captions and colours, keeping no state
 * between calls. LayoutBarTabs first reserves room for the tabs that have to show, then fills what
 * is left with the others, and only then hands out x positions from left to right.
 * RequiredBarWidth counts the same reserved tabs, and a layout's position lists are in the form
 * ListTabEdges takes.
 */
#include "mainwindow/searchbar/searchbarlayout.h"

#include <cmath>

namespace ondo {

namespace {

// With nothing but pinned and active tabs a chevron would have no hidden tab to offer, so the
// layout does not overflow then, however narrow the strip.
bool Hideable(const std::vector<TBarTab>& tabs) {
  for (const TBarTab& tab : tabs) {
    if (!tab.pinned && !tab.active) return true;
  }
  return false;
}

int TotalWidth(const std::vector<TBarTab>& tabs) {
  int total = kBarLeftMargin;
  for (const TBarTab& tab : tabs) total += tab.width;
  return total;
}

// Drops the last code point of UTF-8 text.
void DropLastCodePoint(std::string& text) {
  // Continuation bytes (10xxxxxx) are popped until the lead byte has gone too: for C3 A9 the loop
  // takes A9, goes on, takes C3 and returns.
  while (!text.empty()) {
    const unsigned char last = static_cast<unsigned char>(text.back());
    text.pop_back();
    if ((last & 0xC0) != 0x80) return;
  }
}

}  // namespace

// Width 220 with tabs of 80 (pinned), 60 (active), 70 and 50: the total is 270, so the strip
// overflows. Reserved are 10 + 80 + 60 + 11 = 161; 161 + 70 passes 220 and ends the filling, so
// the 50 stays hidden too. The active tab gets x 10, the chevron 70 and the pinned tab 81.
TBarLayout LayoutBarTabs(const std::vector<TBarTab>& tabs, int width) {
  TBarLayout layout;
  layout.x.assign(tabs.size(), -1);
  const int total = TotalWidth(tabs);
  const bool hideable = Hideable(tabs);
  const bool overflow = width < total && hideable;
  std::vector<bool> inLeft(tabs.size(), false);
  int used = kBarLeftMargin;
  for (size_t i = 0; i < tabs.size(); ++i) {
    const TBarTab& tab = tabs[i];
    // Pinned is tested first, so on overflow a tab both pinned and active goes right of the
    // chevron.
    if (overflow && tab.pinned) {
      layout.right.push_back(static_cast<int>(i));
      used += tab.width;
    } else if (tab.pinned || tab.active) {
      inLeft[i] = true;
      used += tab.width;
    }
  }
  if (overflow) used += kChevronWidth;
  for (size_t i = 0; i < tabs.size(); ++i) {
    if (tabs[i].pinned || tabs[i].active) continue;
    if (used + tabs[i].width > width) break;  // later, narrower tabs are not tried
    inLeft[i] = true;
    used += tabs[i].width;
  }
  // Walking by index keeps the left list in tab order although its tabs were chosen in two passes.
  for (size_t i = 0; i < tabs.size(); ++i) {
    if (inLeft[i]) layout.left.push_back(static_cast<int>(i));
  }
  int x = kBarLeftMargin;
  for (int position : layout.left) {
    layout.x[static_cast<size_t>(position)] = x;
    x += tabs[static_cast<size_t>(position)].width;
  }
  if (total > width && hideable) {
    layout.chevronShown = true;
    layout.chevronX = x;
    x += kChevronWidth;
  }
  for (int position : layout.right) {
    layout.x[static_cast<size_t>(position)] = x;
    x += tabs[static_cast<size_t>(position)].width;
  }
  return layout;
}

int RequiredBarWidth(const std::vector<TBarTab>& tabs, bool chevronShown) {
  int width = kBarLeftMargin;
  for (const TBarTab& tab : tabs) {
    if (tab.active || tab.pinned) width += tab.width;
  }
  return chevronShown ? width + kChevronWidth : width;
}

std::vector<TTabEdges> ListTabEdges(const std::vector<int>& list, const std::vector<TBarTab>& tabs) {
  std::vector<TTabEdges> edges(list.size());
  auto active = [&](size_t i) { return tabs[static_cast<size_t>(list[i])].active; };
  for (size_t i = 0; i < list.size(); ++i) {
    // The active tab keeps both edges; only its neighbours give theirs up, so the shared border is
    // drawn once.
    if (active(i)) continue;
    if (i > 0 && active(i - 1)) edges[i].left = false;
    if (i + 1 < list.size() && active(i + 1)) edges[i].right = false;
  }
  return edges;
}

TTabWidth MeasureTabWidth(const std::string& caption, bool dropDown, int comboWidth,
                          const std::function<int(const std::string&)>& measure) {
  const int base = kTabLeftMargin + kTabIconSize;
  const int combo = dropDown ? comboWidth + 4 : 0;
  TTabWidth result;
  int labelPart = 0;
  if (!caption.empty()) {
    std::string working = caption;
    result.shownText = caption;
    labelPart = measure(result.shownText) + 4;
    // A caption cut down to nothing ends the loop with "..." as the label, even if that is still
    // too wide.
    while (base + combo + labelPart > kTabWidthLimit && !working.empty()) {
      DropLastCodePoint(working);
      result.shownText = working + "...";
      labelPart = measure(result.shownText) + 4;
    }
  }
  result.width = base + combo + labelPart + (dropDown ? 6 : kTabLeftMargin);
  return result;
}

uint32_t TintGreyLevel(int grey, uint32_t light, uint32_t dark) {
  if (grey >= 255) return 0xFFFFFFFFu;
  auto channel = [grey](uint32_t l, uint32_t d) {
    // Dividing by 254 makes the ends exact: grey 0 gives the dark channel, 254 the light one, and
    // 127 between 100 and 200 gives 150.
    const double value = static_cast<double>(d) + (static_cast<double>(l) - static_cast<double>(d)) * grey / 254.0;
    return static_cast<uint32_t>(std::lround(value));
  };
  const uint32_t r = channel((light >> 16) & 0xFF, (dark >> 16) & 0xFF);
  const uint32_t g = channel((light >> 8) & 0xFF, (dark >> 8) & 0xFF);
  const uint32_t b = channel(light & 0xFF, dark & 0xFF);
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

std::string HotKeyHintText(uint8_t modifiers, uint16_t key) {
  // Bits above the lowest three are ignored. Modifiers 5 with key 75 give "(Ctrl+Shift+K)".
  if ((modifiers & 7) == 0) return {};
  std::string text = "(";
  if (modifiers & 4) text += "Ctrl+";
  if (modifiers & 1) text += "Shift+";
  if (modifiers & 2) text += "Alt+";
  text += static_cast<char>(key);
  return text + ")";
}

std::string TabHintText(const std::string& caption, const std::string* itemText, const std::string& hotKeyText) {
  std::string hint = caption + " ";
  if (itemText) hint += *itemText + " ";
  return hint + hotKeyText;
}

}  // namespace ondo
