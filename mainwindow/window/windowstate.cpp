/*
 * Converts the window's placement, web pane switches and sort lists between the settings store and
 * plain structs. Reading repairs bad placement values instead of failing, and FitPlacementToArea
 * is a separate step that needs the screen's area. ParseSortList and FormatSortList are each
 * other's counterpart and share one packed number for a column and its direction.
 */
#include "mainwindow/window/windowstate.h"

#include <algorithm>
#include <charconv>

namespace ondo {

namespace {
constexpr const char* kSection = "Window";
}  // namespace

TWindowPlacement ReadWindowPlacement(TSafeIni& ini) {
  TWindowPlacement placement;
  // "State" marks a stored placement: without it the other four values are not even read.
  if (!ini.ValueExists(kSection, "State")) return placement;
  placement.firstRun = false;
  placement.state = ini.ReadInteger(kSection, "State", kWindowStateNormal);
  // An unknown state, such as 7, becomes normal.
  if (placement.state < kWindowStateNormal || placement.state > kWindowStateMaximized)
    placement.state = kWindowStateNormal;
  placement.left = ini.ReadInteger(kSection, "Left", placement.left);
  placement.top = ini.ReadInteger(kSection, "Top", placement.top);
  placement.width = std::max(kMinWindowSide, ini.ReadInteger(kSection, "Width", placement.width));
  placement.height = std::max(kMinWindowSide, ini.ReadInteger(kSection, "Height", placement.height));
  return placement;
}

TWindowPlacement FitPlacementToArea(TWindowPlacement placement, const TScreenArea& area) {
  if (area.width <= 0 || area.height <= 0) return placement;
  // Sizes are fitted before positions, because the limits below use the fitted size. With an area
  // from 0 that is 1366 wide and a width of 935, left can be at most 431, so 600 becomes 431. The
  // std::max calls keep each upper bound from falling under its lower one, which std::clamp
  // requires, when the area is smaller than the minimum side.
  placement.width = std::clamp(placement.width, kMinWindowSide, std::max(kMinWindowSide, area.width));
  placement.height = std::clamp(placement.height, kMinWindowSide, std::max(kMinWindowSide, area.height));
  placement.left = std::clamp(placement.left, area.left, std::max(area.left, area.left + area.width - placement.width));
  placement.top = std::clamp(placement.top, area.top, std::max(area.top, area.top + area.height - placement.height));
  return placement;
}

void WriteWindowPlacement(TSafeIni& ini, const TWindowPlacement& placement) {
  struct Flush {
    TSafeIni& ini;
    ~Flush() { ini.UpdateFile(); }
  } flush{ini};
  // Only "State" is skipped when minimised. The rectangle is still written.
  if (placement.state != kWindowStateMinimized) ini.WriteInteger(kSection, "State", placement.state);
  ini.WriteInteger(kSection, "Left", placement.left);
  ini.WriteInteger(kSection, "Top", placement.top);
  ini.WriteInteger(kSection, "Width", placement.width);
  ini.WriteInteger(kSection, "Height", placement.height);
}

TWebPanes ReadWebPanes(TSafeIni& ini) {
  TWebPanes panes;
  panes.eBay = ini.ReadInteger(kSection, "eBayShow", 0) != 0;
  panes.slashDot = ini.ReadInteger(kSection, "slashShow", 0) != 0;
  // The [Window] value just read serves as the default, so it stands only where [WebSearch] has
  // none.
  panes.eBay = ini.ReadBool("WebSearch", "m_eBay", panes.eBay);
  panes.slashDot = ini.ReadBool("WebSearch", "m_SlashDot", panes.slashDot);
  return panes;
}

void WriteWindowWebPanes(TSafeIni& ini, const TWebPanes& panes) {
  ini.WriteInteger(kSection, "eBayShow", panes.eBay ? 1 : 0);
  ini.WriteInteger(kSection, "slashShow", panes.slashDot ? 1 : 0);
}

void WriteWebSearchPanes(TSafeIni& ini, const TWebPanes& panes) {
  ini.WriteBool("WebSearch", "m_eBay", panes.eBay);
  ini.WriteBool("WebSearch", "m_SlashDot", panes.slashDot);
}

// Window 0 and tab 3 give "Sort03Column".
std::string SortKeyName(int windowIndex, int tabPosition) {
  return "Sort" + std::to_string(windowIndex) + std::to_string(tabPosition) + "Column";
}

std::optional<std::vector<TSortKey>> ParseSortList(const std::string& text) {
  std::vector<TSortKey> keys;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view entry(text.data() + start, end - start);
    long long value = 0;
    const auto [rest, error] = std::from_chars(entry.data(), entry.data() + entry.size(), value);
    // The whole entry must be a number that is not negative, so "12a", "-1" and the gap in "1,,2"
    // each reject the full list.
    if (entry.empty() || error != std::errc() || rest != entry.data() + entry.size() || value < 0) return std::nullopt;
    // 65538 is 0x10002, which gives column 2, descending. In "65538,2" the second entry names
    // column 2 again and is skipped, so the first direction holds.
    const TSortKey key{static_cast<int>(value & 0xFFFF), ((value >> 16) & 0xFFFF) != 0};
    const bool seen = std::any_of(keys.begin(), keys.end(), [&](const TSortKey& k) { return k.column == key.column; });
    if (!seen) keys.push_back(key);
    start = end + 1;
  }
  return keys;
}

std::string FormatSortList(const std::vector<TSortKey>& keys) {
  std::string text;
  for (const TSortKey& key : keys) {
    if (!text.empty()) text += ',';
    // Column 2 descending becomes 2 | 65536 = 65538. Columns must lie within 0 to 65535, or they
    // would run into the direction bits.
    text += std::to_string(key.column | (key.descending ? 0x10000 : 0));
  }
  return text;
}

}  // namespace ondo
