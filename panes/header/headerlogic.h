#pragma once
// The header bar's rules that need no widgets: the web query encoding, the
// search history of "Searches.ini", where a shown-again tab button goes,
// which tab stands in for a hidden one, the best-fit width of a column and
// the contact page address. User-interface thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ondo {

class TSafeIni;
class TPanelLayout;

// For a query string: "%" first, then ! : / = ? & + and "#" as %XX, a blank
// as "+".
std::string EncodeWebQuery(const std::string& text);

inline constexpr int kSearchHistoryKeys = 25;
inline constexpr size_t kSearchHistoryValueLength = 500;
// Puts `text` first in [Searches] "1".."25" of the history file: older
// values move down one key until the one equal to it (ignoring case) is
// overwritten; the rest stay. Returns the non-empty values in key order
// (the search box's list). The file is saved.
std::vector<std::string> RememberSearch(TSafeIni& history, const std::string& text);

// Where tab `tabId`'s button goes when it is shown again on the tab bar, as
// a position in row 0: after Email (2) for Attachments (3), after Files (0)
// for Contacts (6), after tab id - 1 for ids 7 and above, else first.
// `buttonOf` gives a tab id's button (sub-panel id), -1 when none.
int32_t TabButtonPosition(const TPanelLayout& bar, int32_t tabId, const std::function<int32_t(int32_t tabId)>& buttonOf);

// The first tab id of `tabIds` (table order) that is not hidden, not
// `excluded` and not switched off; raises std::runtime_error
// "GoToAnyVisibleTab: No visible tabs" when none is.
int32_t AnyVisibleTab(const std::vector<int32_t>& tabIds, int32_t excluded, const std::function<bool(int32_t)>& hidden,
                      const std::function<bool(int32_t)>& disabled);

// A column fitted to its widest text (at least 10) + 8; when that is its
// width already and over 200, 100 (a second double click shrinks it).
int32_t BestFitWidth(int32_t widestText, int32_t currentWidth);

// The contact page of the maker for kinds 1000, 2000, 3000 (codes "1200",
// "2200", "3200"): host + "/contact_us/index.html?code=" + code + "&info=" +
// log id + "-" + version; "" for other kinds.
std::string ContactUsUrl(int32_t kind, const std::string& host, const std::string& logId, const std::string& version);

}  // namespace ondo
