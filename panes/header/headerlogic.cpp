/*
 * Holds the header bar's rules as plain functions that take a layout, lookups or a settings file
 * and hand back a string, a number or a list. They keep no state between calls.
 */
#include "panes/header/headerlogic.h"

#include <QString>
#include <stdexcept>

#include "core/settings/safeini.h"
#include "panes/header/panellayout.h"

namespace ondo {

// One pass over the bytes, so a "%" that an escape adds is not escaped again: "50% a+b" becomes
// "50%25+a%2Bb". Bytes without a case, such as those of UTF-8 letters, pass through unchanged.
std::string EncodeWebQuery(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '%': out += "%25"; break;
      case '!': out += "%21"; break;
      case ':': out += "%3A"; break;
      case '/': out += "%2F"; break;
      case '=': out += "%3D"; break;
      case '?': out += "%3F"; break;
      case '&': out += "%26"; break;
      case '+': out += "%2B"; break;
      case ' ': out += "+"; break;
      case '#': out += "%23"; break;
      default: out += c;
    }
  }
  return out;
}

std::vector<std::string> RememberSearch(TSafeIni& history, const std::string& text) {
  const QString wanted = QString::fromStdString(text);
  std::vector<std::string> items;
  std::string carry = text;
  bool moving = true;
  for (int key = 1; key <= kSearchHistoryKeys; ++key) {
    const std::string name = std::to_string(key);
    std::string old = QString::fromStdString(history.ReadString("Searches", name, ""))
                          .left(static_cast<qsizetype>(kSearchHistoryValueLength))
                          .toStdString();
    std::string value = old;
    // Each key takes the value carried from the key before, until the old duplicate has been
    // overwritten. With "a", "b", "c" stored, "B" gives "B", "a", "c": key 2 takes "a", its old
    // "b" matches, and "c" stays. Without a match the value of the last key drops out.
    if (moving) {
      history.WriteString("Searches", name, carry);
      value = carry;
      if (QString::fromStdString(old).compare(wanted, Qt::CaseInsensitive) == 0) moving = false;
      carry = old;
    }
    if (!value.empty()) items.push_back(value);
  }
  history.UpdateFile();
  return items;
}

int32_t TabButtonPosition(const TPanelLayout& bar, int32_t tabId, const std::function<int32_t(int32_t)>& buttonOf) {
  int32_t neighbour = -1;
  if (tabId == 3) neighbour = 2;
  else if (tabId == 6) neighbour = 0;
  else if (tabId >= 7) neighbour = tabId - 1;
  if (neighbour < 0) return 0;
  const int32_t button = buttonOf(neighbour);
  // A neighbour that has no button, is not in the layout or sits outside row 0 gives no place to
  // follow, so the button goes first.
  if (button < 0 || !bar.HasPanel(button) || bar.RowOf(button) != 0) return 0;
  return bar.PositionInRow(button) + 1;
}

int32_t AnyVisibleTab(const std::vector<int32_t>& tabIds, int32_t excluded, const std::function<bool(int32_t)>& hidden,
                      const std::function<bool(int32_t)>& disabled) {
  for (int32_t tabId : tabIds) {
    if (tabId != excluded && !hidden(tabId) && !disabled(tabId)) return tabId;
  }
  throw std::runtime_error("GoToAnyVisibleTab: No visible tabs");
}

int32_t BestFitWidth(int32_t widestText, int32_t currentWidth) {
  // Widest text 250 gives 258, a repeat at 258 gives 100, and the next gives 258 again. Text 3
  // wide gives 18.
  const int32_t width = std::max(widestText, 10) + 8;
  return width == currentWidth && width > 200 ? 100 : width;
}

std::string ContactUsUrl(int32_t kind, const std::string& host, const std::string& logId, const std::string& version) {
  const char* code = kind == 1000 ? "1200" : kind == 2000 ? "2200" : kind == 3000 ? "3200" : nullptr;
  if (!code) return {};
  return host + "/contact_us/index.html?code=" + code + "&info=" + logId + "-" + version;
}

}  // namespace ondo
