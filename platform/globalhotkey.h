#pragma once
// A key grabbed on the whole X display (the root window) on a connection of
// its own: pressing it anywhere calls the handler on the thread that made
// the grab (its Qt event loop reads the connection). The grab holds also
// with NumLock and CapsLock on. Without an X display nothing is grabbed.
#include <cstdint>
#include <functional>
#include <memory>

namespace ondo::platform {

// Modifier bits as the program keeps them: Shift 1, Alt 2, Ctrl 4.
class TGlobalHotKey {
 public:
  TGlobalHotKey();
  ~TGlobalHotKey();
  TGlobalHotKey(const TGlobalHotKey&) = delete;
  TGlobalHotKey& operator=(const TGlobalHotKey&) = delete;

  // Replaces the grab by the key (a virtual-key number: "A"-"Z" and "0"-"9"
  // their character codes, Space 32, F1-F12 112-123); key 0 releases it.
  // False when nothing could be grabbed (no display, an unknown key, a key
  // another client holds).
  bool Grab(uint16_t key, uint8_t modifiers);
  void Release();
  bool Grabbed() const;

  std::function<void()> onPressed;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ondo::platform
