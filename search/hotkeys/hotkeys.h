#pragma once
// The hot keys of saved searches (Ctrl+Shift+key while the main window has
// the focus) and the program's launch hot key, as one list of the keys in
// force and one of the options dialog's edits not yet applied. Keys are
// virtual-key numbers ("A"-"Z", "0"-"9" their character codes, Space 32,
// F4 115); modifier sets the bits Shift 1, Alt 2, Ctrl 4. Settings live in
// section "HotKeys" of "state.ini" (administrator override off). One list,
// the desktop main window's, over the saved-searches tree's manager.
// User-interface thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "search/saved/searchlocator.h"

namespace ondo {

class TSafeIni;
class TTreeManager;

inline constexpr uint8_t kShiftModifier = 1;
inline constexpr uint8_t kAltModifier = 2;
inline constexpr uint8_t kCtrlModifier = 4;
inline constexpr uint8_t kCtrlShift = kCtrlModifier | kShiftModifier;

inline constexpr uint8_t kSearchHotKey = 0;
inline constexpr uint8_t kLaunchHotKey = 1;
inline constexpr uint8_t kReservedHotKey = 2;  // only as a conflict's kind

struct TOndoHotKey {
  uint8_t kind = kSearchHotKey;
  std::optional<TSearchLocator> locator;  // none for the launch entry
  uint16_t key = 0;
  uint8_t modifiers = 0;
};

// What a key conflicts with.
struct THotKeyConflict {
  uint8_t kind = kSearchHotKey;
  TSearchLocator locator;
};

class TOndoHotKeyList {
 public:
  // Applies the launch hot key (ApplyLaunchHotKey). The manager is not
  // owned and outlives the list.
  explicit TOndoHotKeyList(TTreeManager& manager);

  // The keys in force: false, nothing changed, when the key is taken;
  // otherwise the entry is put (a key 0 removes it; a launch key is written
  // to the desktop entry), the search tabs' hints are refreshed; true.
  bool StoreHotKey(const TSearchLocator* locator, uint8_t kind, uint8_t modifiers, uint16_t key);
  bool FindStoredHotKey(const TSearchLocator* locator, uint8_t kind, uint8_t& modifiers, uint16_t& key) const;
  // The stored launch entry takes the desktop entry's key (none on failure).
  void ReloadLaunchHotKey();
  // The first stored entry of the key and set decides: a saved search is
  // selected in the tree and the focus goes to the main search box (true);
  // a search the tree no longer has loses its key (false).
  bool HandleHotKey(uint16_t key, uint8_t modifiers);
  // A search renamed (new locator) or deleted: pending, then stored entries.
  void SearchChanged(const TSearchLocator& oldLocator, const TSearchLocator* newLocator, bool deleted);

  // The options dialog's edits.
  bool SetHotKey(const TSearchLocator* locator, uint8_t kind, uint8_t modifiers, uint16_t key);
  bool FindHotKey(const TSearchLocator* locator, uint8_t kind, bool includeStored, uint8_t& modifiers,
                  uint16_t& key) const;
  bool IsKeyUsed(uint16_t key, uint8_t modifiers) const;
  void CommitPending();
  void ClearPending() { pending_.clear(); }
  bool IsKeyTaken(const TSearchLocator* locator, uint8_t kind, uint8_t modifiers, uint16_t key) const;

  // [HotKeys] NumHotKeys, SSLocator<n>, SSHotKey<n> (bits 0-15 the key,
  // 16 Shift, 17 Alt, 18 Ctrl); older SSFile<n>/SSServer<n> read only.
  bool LoadFromIni(TSafeIni& ini);
  bool SaveToIni(TSafeIni& ini);

  const std::vector<TOndoHotKey>& Stored() const { return stored_; }
  const std::vector<TOndoHotKey>& Pending() const { return pending_; }

 private:
  TTreeManager& manager_;
  std::vector<TOndoHotKey> stored_;
  std::vector<TOndoHotKey> pending_;
};

// The internal list operations, for the dialog's tests.
bool PutEntry(std::vector<TOndoHotKey>& list, const TSearchLocator* locator, bool keepEmpty, uint8_t modifiers,
              uint16_t key, uint8_t kind);
bool FindKeyConflict(const std::vector<TOndoHotKey>& list, const TSearchLocator* locator, uint8_t kind,
                     uint8_t modifiers, uint16_t key, THotKeyConflict* conflict);

}  // namespace ondo
