#pragma once
// The launch hot key: the key of the program's desktop entry (the "Start
// menu shortcut"), kept there as the entry's key "X-Ondo-HotKey" (a decimal
// word: low byte the key, high byte the flags Shift 1, Ctrl 2, Alt 4, extended
// 8), and grabbed on the display while the program runs so that it brings
// the main window to the front. User-interface thread.
#include <cstdint>
#include <functional>
#include <string>

namespace ondo {

uint8_t ShiftStateToHotKeyFlags(uint8_t modifiers);
// Shift, Ctrl and Alt; other flags (extended 8) are dropped.
uint8_t HotKeyFlagsToShiftState(uint8_t flags);

// The user's entry (the XDG applications folder + "/ondo.desktop") when it
// exists, else the installation's share/applications one; empty when
// neither folder is known.
std::string StartMenuShortcutPath();

// False for a missing entry or one that does not read; an entry without
// the key gives true with key 0.
bool ReadShortcutHotKey(const std::string& path, uint16_t& key, uint8_t& modifiers);
// Writes the key (0 for none) into the entry, replacing the file atomically
// and keeping every other line as it is; false when the entry does not read
// or cannot be written.
bool SetShortcutHotKey(const std::string& path, uint16_t key, uint8_t modifiers);

// Key and modifiers 0 first; the given path or StartMenuShortcutPath.
bool GetLaunchHotKey(uint16_t& key, uint8_t& modifiers, const std::string& path = {});
// Writes the key into StartMenuShortcutPath's entry and, when that worked,
// applies it.
bool SetLaunchHotKey(uint16_t key, uint8_t modifiers);
// Hands the entry's key to the grabber (key 0 releases the grab); nothing
// when the entry does not read.
void ApplyLaunchHotKey();

// What applying a key does; the start-up sets the display's grab. Without
// one nothing is grabbed.
void SetLaunchHotKeyGrabber(std::function<void(uint16_t key, uint8_t modifiers)> grabber);

}  // namespace ondo
