#pragma once
// The program's hot-key list (search/hotkeys/hotkeys.h) over the saved-searches
// tree, and the display's grab of the launch hot key. User-interface thread.
#include <functional>

namespace ondo {

class TOndoHotKeyList;

// Null before SetUpHotKeys and after FreeHotKeys.
TOndoHotKeyList* ProgramHotKeyList();

// Sets the launch key's grab (on the X display, when there is one), makes
// the list over the saved-searches manager (search/tree/searchtrees.h, set up
// first), follows its renames and deletions, and loads [HotKeys].
void SetUpHotKeys();
// Writes [HotKeys].
void SaveHotKeys();
void FreeHotKeys();

// What pressing the launch key does (the main window comes to the front).
void SetLaunchHotKeyAction(std::function<void()> action);

}  // namespace ondo
