#pragma once
// The boxes the desktop main window shows when another search server no
// longer publishes a search or refuses the user (WM_UNPUBLISHED_SEARCH_WARNING,
// WM_UNAUTHORIZED_SEARCH_WARNING, lParam the database id) and when the
// searches tree found a server search gone (WM_INVALID_SEARCH_WARNING).
//
// One box at a time: while one is open (its modal loop runs messages) a
// further warning is dropped. A warning counts only for the database of the
// current search and a search with a node in the saved-searches tree; a
// local copy of the search only warns, a server's own search is removed
// from the tree (when it is still the selected search after the box).
// User-interface thread.
#include <cstdint>
#include <functional>
#include <string>

namespace ondo {

inline constexpr std::uint32_t WM_INVALID_SEARCH_WARNING = 0x606;

// The box (an information box with OK). Default: ShowMessageDialog.
using TSearchWarningBox = std::function<void(const std::string& text)>;
void SetSearchWarningBox(TSearchWarningBox box);

// The two server refusals: `remove` chooses the REMOVE text over the WARNING
// text; the search name goes between double quotes into the text.
std::string UnpublishedSearchText(const std::string& name, bool remove);
std::string UnauthorizedSearchText(const std::string& name, bool remove);

// The handlers; false when the warning was dropped or did not count.
bool ShowServerSearchWarning(std::uint32_t message, std::int32_t databaseId);
bool ShowInvalidSearchWarning();

// Whether a box is open now.
bool SearchWarningOpen();

}  // namespace ondo
