/*
 * Two lists are kept apart: the keys in force and the dialog's edits waiting to be applied.
 * SetHotKey checks a wish against both and records it as pending; CommitPending sends the edits
 * through StoreHotKey, which checks again, changes the list in force and, for the launch key, the
 * desktop entry. Loading goes through StoreHotKey too, so settings meet the same conflict rule.
 * HandleHotKey looks up a pressed key in the list in force alone. An entry is identified by its
 * kind, plus its locator for a search, and key 0 stands for no key.
 */
#include "search/hotkeys/hotkeys.h"

#include <algorithm>

#include "core/settings/safeini.h"
#include "core/text/strings.h"
#include "search/hotkeys/launchhotkey.h"
#include "search/tree/treemanager.h"

namespace ondo {

namespace {

constexpr const char* kSection = "HotKeys";
// Compared only when the modifiers are exactly Alt: Alt+F is refused, while Ctrl+Alt+F (modifiers
// 6) is not.
constexpr uint16_t kReservedAltKeys[] = {32, 115, 'F', 'E', 'V', 'T', 'A', 'H'};

// Decides whether an entry is the one asked for. Kinds other than a search match by kind alone, so
// PutEntry keeps a single launch entry; a search without a locator on either side matches nothing.
bool Matches(const TOndoHotKey& entry, const TSearchLocator* locator, uint8_t kind) {
  if (entry.kind != kind) return false;
  if (kind != kSearchHotKey) return true;
  return locator && entry.locator && SameSearchLocator(*entry.locator, *locator, false);
}

// The result points into the vector, so it must not be used after the list has been changed.
const TOndoHotKey* FindEntry(const std::vector<TOndoHotKey>& list, const TSearchLocator* locator, uint8_t kind) {
  for (const TOndoHotKey& entry : list) {
    if (Matches(entry, locator, kind)) return &entry;
  }
  return nullptr;
}

bool IsReserved(uint8_t modifiers, uint16_t key) {
  return modifiers == kAltModifier && std::find(std::begin(kReservedAltKeys), std::end(kReservedAltKeys), key) !=
                                          std::end(kReservedAltKeys);
}

// An edit that clears the key counts as well, since its holder is giving the old key up.
bool HasPendingEdit(const std::vector<TOndoHotKey>& pending, const TSearchLocator* locator, uint8_t kind) {
  for (const TOndoHotKey& entry : pending) {
    if (entry.kind != kind) continue;
    if (kind != kSearchHotKey || Matches(entry, locator, kind)) return true;
  }
  return false;
}

}  // namespace

// An existing entry is changed in place and a new one goes to the end, so the order of insertion
// stays; SaveToIni settles duplicates by it. Key 0 erases the entry unless keepEmpty is set: the
// pending list needs the empty entry to remember that a key is to be removed.
bool PutEntry(std::vector<TOndoHotKey>& list, const TSearchLocator* locator, bool keepEmpty, uint8_t modifiers,
              uint16_t key, uint8_t kind) {
  auto found = std::find_if(list.begin(), list.end(),
                            [&](const TOndoHotKey& entry) { return Matches(entry, locator, kind); });
  const bool keep = key != 0 || keepEmpty;
  if (found != list.end()) {
    if (keep) {
      found->key = key;
      found->modifiers = modifiers;
    } else {
      list.erase(found);
    }
  } else if (keep) {
    TOndoHotKey entry;
    entry.kind = kind;
    if (locator) entry.locator = *locator;
    entry.key = key;
    entry.modifiers = modifiers;
    list.push_back(std::move(entry));
  }
  return true;
}

bool FindKeyConflict(const std::vector<TOndoHotKey>& list, const TSearchLocator* locator, uint8_t kind,
                     uint8_t modifiers, uint16_t key, THotKeyConflict* conflict) {
  // Key 0 conflicts with nothing, so clearing a key passes every check built on this function.
  if (key == 0) return false;
  if (IsReserved(modifiers, key)) {
    if (conflict) conflict->kind = kReservedHotKey;
    return true;
  }
  for (const TOndoHotKey& entry : list) {
    if (entry.key != key || entry.modifiers != modifiers) continue;
    // An entry may be given the key it already has.
    if (Matches(entry, locator, kind)) continue;  // the same entry
    if (conflict) {
      // The conflict's locator is left untouched for an entry without one, so callers look at the
      // kind first.
      conflict->kind = entry.kind;
      if (entry.locator) conflict->locator = *entry.locator;
    }
    return true;
  }
  return false;
}

// The grabber has to be set before the list is made, or this call has nothing to hand the key to.
TOndoHotKeyList::TOndoHotKeyList(TTreeManager& manager) : manager_(manager) { ApplyLaunchHotKey(); }

bool TOndoHotKeyList::IsKeyTaken(const TSearchLocator* locator, uint8_t kind, uint8_t modifiers,
                                 uint16_t key) const {
  return FindKeyConflict(stored_, locator, kind, modifiers, key, nullptr);
}

bool TOndoHotKeyList::StoreHotKey(const TSearchLocator* locator, uint8_t kind, uint8_t modifiers, uint16_t key) {
  if (IsKeyTaken(locator, kind, modifiers, key)) return false;
  // With keepEmpty false, key 0 erases the entry, so the list in force holds no empty ones.
  PutEntry(stored_, locator, false, modifiers, key, kind);
  if (kind == kLaunchHotKey) SetLaunchHotKey(key, modifiers);
  TreeHost().RefreshSearchTabButtons();
  return true;
}

// On false the output arguments keep the caller's values.
bool TOndoHotKeyList::FindStoredHotKey(const TSearchLocator* locator, uint8_t kind, uint8_t& modifiers,
                                       uint16_t& key) const {
  const TOndoHotKey* entry = FindEntry(stored_, locator, kind);
  if (!entry) return false;
  modifiers = entry->modifiers;
  key = entry->key;
  return true;
}

// Goes to PutEntry directly instead of StoreHotKey: the key comes from the desktop entry, so it is
// not written back there, and no conflict check is made.
void TOndoHotKeyList::ReloadLaunchHotKey() {
  uint16_t key = 0;
  uint8_t modifiers = 0;
  if (!GetLaunchHotKey(key, modifiers)) key = modifiers = 0;
  PutEntry(stored_, nullptr, false, modifiers, key, kLaunchHotKey);
}

bool TOndoHotKeyList::HandleHotKey(uint16_t key, uint8_t modifiers) {
  if (key == 0) return false;
  auto found = std::find_if(stored_.begin(), stored_.end(), [&](const TOndoHotKey& entry) {
    return entry.key == key && entry.modifiers == modifiers;
  });
  // The launch entry is not acted on here, even when it is the first one with this key.
  if (found == stored_.end() || found->kind != kSearchHotKey || !found->locator) return false;
  // A copy, because StoreHotKey below erases the entry that holds the original.
  const TSearchLocator locator = *found->locator;
  if (manager_.SelectSearch(locator, false, false, {})) {
    TreeHost().MoveFocusToMainSearchCombo();
    return true;
  }
  StoreHotKey(&locator, kSearchHotKey, 0, 0);
  return false;
}

void TOndoHotKeyList::SearchChanged(const TSearchLocator& oldLocator, const TSearchLocator* newLocator,
                                    bool deleted) {
  for (std::vector<TOndoHotKey>* list : {&pending_, &stored_}) {
    // Runs from the end, so that erasing an entry does not move those still to be visited.
    for (std::size_t i = list->size(); i-- > 0;) {
      TOndoHotKey& entry = (*list)[i];
      if (entry.kind != kSearchHotKey || !entry.locator) continue;
      if (deleted) {
        // The old locator is not consulted for a deletion: every entry whose search the tree no
        // longer finds goes. The call therefore has to come after the node has left the tree.
        if (!manager_.FindNode(*entry.locator, false)) list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
      } else if (newLocator && SameSearchLocator(*entry.locator, oldLocator, false)) {
        entry.locator->Assign(newLocator->name, newLocator->location, newLocator->local);
      }
    }
  }
}

// True means that an edit was recorded. False covers both a refused key and a wish that changes
// nothing.
bool TOndoHotKeyList::SetHotKey(const TSearchLocator* locator, uint8_t kind, uint8_t modifiers, uint16_t key) {
  THotKeyConflict conflict;
  bool taken = FindKeyConflict(pending_, locator, kind, modifiers, key, &conflict);
  if (!taken && FindKeyConflict(stored_, locator, kind, modifiers, key, &conflict)) {
    // A stored key is free again when its holder has a pending edit, as the holder's new key was
    // already compared in the pending list. Say search A is stored with Ctrl+Shift+K and has a
    // pending Ctrl+Shift+L: another search may then ask for Ctrl+Shift+K. Reserved keys have no
    // holder and stay refused.
    taken = conflict.kind == kReservedHotKey ||
            !HasPendingEdit(pending_, conflict.kind == kSearchHotKey ? &conflict.locator : nullptr, conflict.kind);
  }
  if (taken) {
    // The refusal is recorded as an empty edit, so a commit takes away the key this entry had.
    PutEntry(pending_, locator, true, 0, 0, kind);
    return false;
  }
  // Without an earlier edit, a wish equal to the stored state records nothing. With one, even a
  // return to the stored key must be put, to overwrite that edit.
  if (!FindEntry(pending_, locator, kind)) {
    const TOndoHotKey* stored = FindEntry(stored_, locator, kind);
    if ((stored && stored->key == key && stored->modifiers == modifiers) || (!stored && key == 0)) return false;
  }
  PutEntry(pending_, locator, true, modifiers, key, kind);
  return true;
}

bool TOndoHotKeyList::FindHotKey(const TSearchLocator* locator, uint8_t kind, bool includeStored,
                                 uint8_t& modifiers, uint16_t& key) const {
  // The pending entry hides the stored one. When the edit clears the key, the result is true with
  // key 0.
  const TOndoHotKey* entry = FindEntry(pending_, locator, kind);
  if (!entry && includeStored) entry = FindEntry(stored_, locator, kind);
  if (!entry) return false;
  modifiers = entry->modifiers;
  key = entry->key;
  return true;
}

// Unlike SetHotKey, this counts a stored key as used even while its holder has a pending edit, and
// it does not look at the reserved keys.
bool TOndoHotKeyList::IsKeyUsed(uint16_t key, uint8_t modifiers) const {
  auto has = [&](const std::vector<TOndoHotKey>& list) {
    return std::any_of(list.begin(), list.end(), [&](const TOndoHotKey& entry) {
      return entry.key == key && entry.modifiers == modifiers;
    });
  };
  return has(pending_) || has(stored_);
}

void TOndoHotKeyList::CommitPending() {
  // The loop runs over a copy, so it does not depend on pending_ staying unchanged during
  // StoreHotKey. An edit with key 0 removes the stored entry.
  const std::vector<TOndoHotKey> edits = pending_;
  for (const TOndoHotKey& edit : edits) {
    StoreHotKey(edit.locator ? &*edit.locator : nullptr, edit.kind, edit.modifiers, edit.key);
  }
  ClearPending();
}

bool TOndoHotKeyList::LoadFromIni(TSafeIni& ini) {
  stored_.clear();
  const int32_t count = ini.ReadInteger(kSection, "NumHotKeys", 0);
  for (int32_t n = 0; n < count; ++n) {
    const std::string index = std::to_string(n);
    std::optional<TSearchLocator> locator;
    const std::string text = ini.ReadString(kSection, "SSLocator" + index, "");
    if (!text.empty()) {
      locator = LocatorFromSettingText(text, "hot key " + index);
    } else {
      const std::string file = NameBeforeFirstDot(ini.ReadString(kSection, "SSFile" + index, ""));
      const std::string server = NameBeforeFirstDot(ini.ReadString(kSection, "SSServer" + index, ""));
      // In the older form an empty server name marks a local search.
      if (!file.empty()) locator = TSearchLocator(file, server.empty(), server);
    }
    const uint32_t value = static_cast<uint32_t>(ini.ReadInteger(kSection, "SSHotKey" + index, 0));
    if (!locator || value == 0) continue;
    const uint16_t key = static_cast<uint16_t>(value & 0xFFFF);
    // Example: 327745 is 5 * 65536 + 65, so the key is 65 (A), bits 16 and 18 are set, and the
    // modifiers become 1 + 4 = 5, Ctrl+Shift.
    uint8_t modifiers = 0;
    if (value & (1u << 16)) modifiers |= kShiftModifier;
    if (value & (1u << 17)) modifiers |= kAltModifier;
    if (value & (1u << 18)) modifiers |= kCtrlModifier;
    // Searches are looked up in the tree, so it must be filled before loading. When two searches
    // claim one key, StoreHotKey refuses the later one.
    if (modifiers == kCtrlShift && manager_.FindNode(*locator, false)) {
      StoreHotKey(&*locator, kSearchHotKey, modifiers, key);
    }
  }
  uint16_t key = 0;
  uint8_t modifiers = 0;
  // Comes last, so a search already holding the same combination keeps it. The desktop entry has
  // this key already, so it is applied again but not rewritten.
  if (GetLaunchHotKey(key, modifiers)) StoreHotKey(nullptr, kLaunchHotKey, modifiers, key);
  return true;
}

bool TOndoHotKeyList::SaveToIni(TSafeIni& ini) {
  // Cleans the list in force itself, not just the written text. Going backwards, each entry is
  // compared with those before it only.
  for (std::size_t i = stored_.size(); i-- > 0;) {
    const TOndoHotKey& entry = stored_[i];
    const TSearchLocator* locator = entry.locator ? &*entry.locator : nullptr;
    // Taken by an entry before it (or reserved): the one nearer the start stays.
    std::vector<TOndoHotKey> before(stored_.begin(), stored_.begin() + static_cast<std::ptrdiff_t>(i));
    const bool taken = FindKeyConflict(before, locator, entry.kind, entry.modifiers, entry.key, nullptr);
    const bool gone = entry.kind == kSearchHotKey && (!locator || !manager_.FindNode(*locator, false));
    if (taken || gone) stored_.erase(stored_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // The earlier value is put back at the end instead of false, so a caller's own suspension
  // survives.
  const bool suspended = ini.UpdatesSuspended;
  ini.UpdatesSuspended = true;
  // The section is written whole: keys of entries not written again (a
  // longer list before, the older SSFile/SSServer form) would otherwise be
  // read back with the new ones.
  ini.EraseSection(kSection);
  int32_t n = 0;
  for (const TOndoHotKey& entry : stored_) {
    // Loading accepts only Ctrl+Shift for searches, and the launch key lives in the desktop entry.
    // Skipped entries use up no number, so the indexes stay dense. The search entries left all
    // have a locator, as the loop above erased the others.
    if (entry.kind != kSearchHotKey || entry.modifiers != kCtrlShift) continue;
    const std::string index = std::to_string(n++);
    ini.WriteString(kSection, "SSLocator" + index, SearchLocatorText(*entry.locator));
    ini.WriteInteger(kSection, "SSHotKey" + index,
                     static_cast<int32_t>((uint32_t(entry.modifiers & 7u) << 16) | entry.key));
  }
  ini.WriteInteger(kSection, "NumHotKeys", n);
  ini.UpdatesSuspended = suspended;
  ini.UpdateFile();
  return true;
}

}  // namespace ondo
