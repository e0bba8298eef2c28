#pragma once
// The window's menus and bars find their commands by name: the item
// commands and the saved-search commands are offered to them here, and the
// Searches menu the menu bar makes is filled by the saved-search code.
// Installed once per process, before the first window makes its menus;
// user-interface thread.

namespace ondo {

void InstallWindowCommandProviders();

}  // namespace ondo
