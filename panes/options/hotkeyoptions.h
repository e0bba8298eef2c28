#pragma once
// The keyboard-shortcuts page without widgets: the hot-key list it edits,
// the captions of saved searches with their keys, and the keys offered.
//
// The hot-key list (saved-search keys Ctrl+Shift, the launch key Ctrl+Alt)
// belongs to the main window's hot keys; until they are built the page works
// on THotKeyListLink, whose default is an in-memory list with no launch
// shortcut (so the launch controls are hidden). The page only makes pending
// edits; Apply commits them. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ondo {

inline constexpr int kHotKeyShift = 1;
inline constexpr int kHotKeyAlt = 2;
inline constexpr int kHotKeyCtrl = 4;
inline constexpr int kSearchHotKeyModifiers = kHotKeyCtrl | kHotKeyShift;
inline constexpr int kLaunchHotKeyModifiers = kHotKeyCtrl | kHotKeyAlt;

struct THotKey {
  int modifiers = 0;
  char key = 0;  // 0: none
  bool operator==(const THotKey&) const = default;
};

class THotKeyListLink {
 public:
  virtual ~THotKeyListLink() = default;
  virtual void ClearPending() = 0;
  // Used by any entry, pending first, then stored.
  virtual bool IsKeyUsed(char key, int modifiers) const = 0;
  // The search's key, pending first, then stored.
  virtual std::optional<THotKey> FindHotKey(const std::string& search) const = 0;
  // A key already used by another entry clears this one instead; key 0
  // removes the search's key.
  virtual void SetSearchHotKey(const std::string& search, THotKey key) = 0;
  virtual void SetLaunchHotKey(THotKey key) = 0;
  // The launch key of the program's desktop shortcut; none without one.
  virtual std::optional<THotKey> LaunchHotKey() = 0;
  virtual void CommitPending() = 0;
  virtual void SaveToIni() = 0;
};

// An in-memory list: stored and pending entries, a launch shortcut only when
// given one.
class TMemoryHotKeyList : public THotKeyListLink {
 public:
  void ClearPending() override;
  bool IsKeyUsed(char key, int modifiers) const override;
  std::optional<THotKey> FindHotKey(const std::string& search) const override;
  void SetSearchHotKey(const std::string& search, THotKey key) override;
  void SetLaunchHotKey(THotKey key) override;
  std::optional<THotKey> LaunchHotKey() override;
  void CommitPending() override;
  void SaveToIni() override {}

  void SetStored(const std::string& search, THotKey key);
  void SetLaunchShortcut(std::optional<THotKey> key) { launchShortcut_ = key; }
  std::optional<THotKey> StoredOf(const std::string& search) const;

 private:
  struct Entry {
    std::string search;  // empty for the launch key
    THotKey key;
  };
  std::vector<Entry> stored_;
  std::vector<Entry> pending_;
  std::optional<THotKey> launchShortcut_;
};

// The list the page edits (the installed one, else a process-wide in-memory
// list).
THotKeyListLink& HotKeyList();
// Null: back to the in-memory list. The caller keeps ownership.
void SetHotKeyList(THotKeyListLink* list);

// " (Ctrl+Shift+R)" style: "Ctrl", "Shift", "Alt" as present, in that
// order, joined by "+", then "+" and the key; "" without a key.
std::string HotKeySuffix(const THotKey& key);
// The caption without any hot-key suffix, then the key's suffix.
std::string HotKeyCaption(const std::string& caption, const std::optional<THotKey>& key);
std::string StripHotKeySuffix(const std::string& caption);

// The entries of the saved-search list, sorted: "" first, then the keys "0"
// to "9" and "A" to "Z" that no entry uses with Ctrl+Shift and no
// main-window command has as its Ctrl+Shift shortcut.
std::vector<std::string> OfferedSearchKeys(const THotKeyListLink& list, const std::string& mainWindowKeys);
// The launch list: "" and every key.
std::vector<std::string> OfferedLaunchKeys();

// A saved search of the page's copy of the searches tree.
struct TSearchTreeEntry {
  int depth = 0;
  std::string caption;
  std::string locator;  // empty: a folder, not a saved search
};
// The copy of the searches tree and the main window's Ctrl+Shift keys; the
// main window provides both once it is built (empty until then).
struct TShortcutSources {
  std::function<std::vector<TSearchTreeEntry>()> searchesTree;
  std::function<std::string()> mainWindowCtrlShiftKeys;
  std::function<void()> refreshSearchTabButtons;
};
void SetShortcutSources(const TShortcutSources& sources);
const TShortcutSources& ShortcutSources();

}  // namespace ondo
