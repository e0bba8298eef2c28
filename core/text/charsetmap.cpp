/*
 * Parses the charset file into a list of entries and answers lookups from it. A loaded map is
 * never changed: loading builds a new one and swaps the shared pointer under g_mutex, and a lookup
 * copies that pointer and then searches without the lock. A name goes through CharsetDisplayName
 * to its display name, from there to a font character set, and FontsHaveCharset asks about that
 * number.
 */
#include "core/text/charsetmap.h"

#include <QFile>
#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "core/text/asciitext.h"
#include "core/displayinfo.h"
#include "platform/folders.h"

namespace ondo {
namespace {

struct Entry {
  std::string displayName;
  std::vector<std::string> names;  // lower case, sorted; the display name included
};
using Map = std::vector<Entry>;

std::mutex g_mutex;
std::shared_ptr<const Map> g_map = std::make_shared<Map>();

// The copied pointer keeps this map alive for its reader even when a load replaces g_map
// meanwhile.
std::shared_ptr<const Map> CurrentMap() {
  std::lock_guard lock(g_mutex);
  return g_map;
}

// Takes off "\r" too, so lines ending in CR LF parse alike; tabs stay, as they separate names.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

Map ParseMap(std::string_view text) {
  Map map;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // A line of blanks alone also ends the reading, while one holding just a tab goes on and is
    // passed over below.
    if (Trim(line).empty()) break;
    Entry entry;
    size_t start = 0;
    while (start <= line.size()) {
      size_t stop = line.find_first_of("\t,", start);
      if (stop == std::string_view::npos) stop = line.size();
      std::string_view name = Trim(line.substr(start, stop - start));
      // Only the field at the line's start can be the display name, so a line beginning with a
      // separator has none.
      if (start == 0) entry.displayName = std::string(name);
      if (!name.empty()) entry.names.push_back(LowerCaseText(name));
      start = stop + 1;
    }
    if (entry.displayName.empty()) continue;
    // CharsetDisplayName uses a binary search, which needs this order.
    std::sort(entry.names.begin(), entry.names.end());
    map.push_back(std::move(entry));
  }
  return map;
}

// The first word found wins, so "CHINESE SIMPLIFIED" must stand before "CHINESE": "Chinese
// Simplified (GB)" gives 134, any other Chinese name 136.
int FontCharsetOfDisplayName(const std::string& displayName) {
  static const std::pair<const char*, int> kWords[] = {
      {"WESTERN", 0},   {"SYMBOL", 2},       {"SHIFT_JIS", 128}, {"JAPANESE", 128},
      {"KOREAN", 129},  {"CHINESE SIMPLIFIED", 134},           {"CHINESE", 136},
      {"HEBREW", 177},  {"ARABIC", 178},     {"GREEK", 161},     {"TURKISH", 162},
      {"VIETNAMESE", 163}, {"THAI", 222},    {"CENTRAL EUROPE", 238},
      {"CYRILLIC", 204}, {"BALTIC", 186},
  };
  std::string upper = AsciiUpperText(displayName);
  for (const auto& [word, charset] : kWords)
    if (upper.find(word) != std::string::npos) return charset;
  return 1;
}

}  // namespace

void LoadCharsetMap() { LoadCharsetMapFile(platform::JoinPath(platform::ProgramFolder(), "charsetmap.txt")); }

void LoadCharsetMapFile(const std::string& path) {
  auto map = std::make_shared<Map>();
  QFile file(QString::fromStdString(path));
  if (file.open(QIODevice::ReadOnly)) *map = ParseMap(file.readAll().toStdString());
  // The file is read and parsed before the lock is taken, so readers wait only for the swap.
  std::lock_guard lock(g_mutex);
  g_map = std::move(map);
}

std::string CharsetDisplayName(std::string_view name) {
  std::string key = LowerCaseText(Trim(name));
  auto map = CurrentMap();
  for (const Entry& entry : *map)
    if (std::binary_search(entry.names.begin(), entry.names.end(), key)) return entry.displayName;
  return {};
}

int CharsetToFontCharset(std::string_view name) {
  std::string displayName = CharsetDisplayName(name);
  return displayName.empty() ? 1 : FontCharsetOfDisplayName(displayName);
}

bool FontsHaveCharset(std::string_view names, const std::function<bool(int fontCharset)>& hasFont) {
  while (true) {
    size_t comma = names.find(',');
    std::string_view name = Trim(names.substr(0, comma));
    // Blank items are skipped, but an unknown name is still asked for, as character set 1.
    if (!name.empty() && !hasFont(CharsetToFontCharset(name))) return false;
    if (comma == std::string_view::npos) return true;
    names.remove_prefix(comma + 1);
  }
}

bool FontsHaveCharset(std::string_view names) {
  return FontsHaveCharset(names, [](int fontCharset) { return DisplayFontCoversCharset(fontCharset); });
}

}  // namespace ondo
