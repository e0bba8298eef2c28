#pragma once
// The one customer's built-in table tab: with the build's channel
// "KELMIRA" (any case) and no user tab of that name in [Tabs], the five
// files "kelmira.table", "kelmira.table.selected.bmp",
// "kelmira.table.unselected.bmp", "kelmira.table.ini" and
// "kelmira.table.template" are copied from the program folder into
// "Tabs/Kelmira" of the data folder (overwriting) and the table tab of
// that folder is added to window 0. Other channels never make it.
// User-interface thread; needs the settings store.
#include <functional>
#include <string>

namespace ondo {

inline constexpr const char* kKelmiraChannel = "KELMIRA";

// `addTab` adds the tab of a table file to window 0 (AddUserTab). True when
// the tab was added (the caller writes the settings out).
bool EnsureKelmiraTab(const std::string& channel, const std::string& programFolder, const std::string& dataFolder,
                      const std::function<void(const std::string& tableFile)>& addTab);

}  // namespace ondo
