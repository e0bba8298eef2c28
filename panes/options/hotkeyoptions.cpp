#include "panes/options/hotkeyoptions.h"

#include <algorithm>

namespace ondo {

namespace {

THotKeyListLink* installed = nullptr;

TShortcutSources& Sources() {
  static TShortcutSources sources;
  return sources;
}

// "A" to "Z" and "0" to "9", in the sorted order the lists show.
std::string AllKeys() {
  std::string keys;
  for (char c = '0'; c <= '9'; ++c) keys += c;
  for (char c = 'A'; c <= 'Z'; ++c) keys += c;
  return keys;
}

}  // namespace

void TMemoryHotKeyList::ClearPending() { pending_.clear(); }

bool TMemoryHotKeyList::IsKeyUsed(char key, int modifiers) const {
  for (const auto* list : {&pending_, &stored_}) {
    for (const auto& e : *list) {
      if (e.key.key == key && e.key.modifiers == modifiers) {
        // A pending change of the same entry hides its stored key.
        if (list == &stored_ && std::any_of(pending_.begin(), pending_.end(),
                                            [&](const Entry& p) { return p.search == e.search; })) {
          continue;
        }
        return true;
      }
    }
  }
  return false;
}

std::optional<THotKey> TMemoryHotKeyList::FindHotKey(const std::string& search) const {
  for (const auto* list : {&pending_, &stored_}) {
    for (const auto& e : *list) {
      if (e.search == search) return e.key.key ? std::optional<THotKey>(e.key) : std::nullopt;
    }
  }
  return std::nullopt;
}

void TMemoryHotKeyList::SetSearchHotKey(const std::string& search, THotKey key) {
  if (key.key != 0) {
    const auto current = FindHotKey(search);
    if (!(current && *current == key) && IsKeyUsed(key.key, key.modifiers)) key.key = 0;
  }
  std::erase_if(pending_, [&](const Entry& e) { return e.search == search; });
  pending_.push_back({search, key});
}

void TMemoryHotKeyList::SetLaunchHotKey(THotKey key) { SetSearchHotKey("", key); }

std::optional<THotKey> TMemoryHotKeyList::LaunchHotKey() { return launchShortcut_; }

void TMemoryHotKeyList::CommitPending() {
  for (const auto& p : pending_) {
    std::erase_if(stored_, [&](const Entry& e) { return e.search == p.search; });
    if (p.key.key) stored_.push_back(p);
    if (p.search.empty() && launchShortcut_) launchShortcut_ = p.key;
  }
  pending_.clear();
  if (Sources().refreshSearchTabButtons) Sources().refreshSearchTabButtons();
}

void TMemoryHotKeyList::SetStored(const std::string& search, THotKey key) {
  std::erase_if(stored_, [&](const Entry& e) { return e.search == search; });
  stored_.push_back({search, key});
}

std::optional<THotKey> TMemoryHotKeyList::StoredOf(const std::string& search) const {
  for (const auto& e : stored_) {
    if (e.search == search) return e.key;
  }
  return std::nullopt;
}

THotKeyListLink& HotKeyList() {
  static TMemoryHotKeyList memory;
  return installed ? *installed : memory;
}

void SetHotKeyList(THotKeyListLink* list) { installed = list; }

std::string HotKeySuffix(const THotKey& key) {
  if (!key.key) return {};
  std::string text;
  auto add = [&](const char* word) { text += text.empty() ? word : std::string("+") + word; };
  if (key.modifiers & kHotKeyCtrl) add("Ctrl");
  if (key.modifiers & kHotKeyShift) add("Shift");
  if (key.modifiers & kHotKeyAlt) add("Alt");
  return " (" + text + "+" + std::string(1, key.key) + ")";
}

std::string StripHotKeySuffix(const std::string& caption) {
  if (caption.size() < 4 || caption.back() != ')') return caption;
  const auto open = caption.rfind(" (");
  if (open == std::string::npos) return caption;
  const std::string inner = caption.substr(open + 2);
  const bool modifiersFirst = inner.rfind("Ctrl+", 0) == 0 || inner.rfind("Shift+", 0) == 0 ||
                              inner.rfind("Alt+", 0) == 0;
  return modifiersFirst ? caption.substr(0, open) : caption;
}

std::string HotKeyCaption(const std::string& caption, const std::optional<THotKey>& key) {
  const std::string base = StripHotKeySuffix(caption);
  return key ? base + HotKeySuffix(*key) : base;
}

std::vector<std::string> OfferedSearchKeys(const THotKeyListLink& list, const std::string& mainWindowKeys) {
  std::vector<std::string> keys = {""};
  for (char c : AllKeys()) {
    if (list.IsKeyUsed(c, kSearchHotKeyModifiers)) continue;
    if (mainWindowKeys.find(c) != std::string::npos) continue;
    keys.emplace_back(1, c);
  }
  return keys;
}

std::vector<std::string> OfferedLaunchKeys() {
  std::vector<std::string> keys = {""};
  for (char c : AllKeys()) keys.emplace_back(1, c);
  return keys;
}

void SetShortcutSources(const TShortcutSources& sources) { Sources() = sources; }
const TShortcutSources& ShortcutSources() { return Sources(); }

}  // namespace ondo
