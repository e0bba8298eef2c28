/*
 * Keeps the launch key as one line of a desktop entry file and passes it to a replaceable grabber.
 * Reading and writing both split the file into lines that keep their own ends, so joining them
 * gives back the same text apart from the key's line. SetLaunchHotKey writes first and then
 * applies by reading the file again, so what is grabbed is what the file says. The grabber is the
 * only state held in memory.
 */
#include "search/hotkeys/launchhotkey.h"

#include <filesystem>
#include <vector>

#include "core/atomicwrite.h"
#include "core/shellpaths.h"
#include "core/text/numbers.h"
#include "core/text/textfiles.h"
#include "platform/folders.h"
#include "search/hotkeys/hotkeys.h"

namespace ondo {

namespace {

constexpr const char* kEntryName = "ondo.desktop";
constexpr std::string_view kHotKeyKey = "X-Ondo-HotKey";
constexpr std::string_view kEntryGroup = "[Desktop Entry]";

// A local static, made at first use and empty until SetLaunchHotKeyGrabber fills it. The reference
// lets callers both replace and call it.
std::function<void(uint16_t, uint8_t)>& Grabber() {
  static std::function<void(uint16_t, uint8_t)> grabber;
  return grabber;
}

// The entry's lines, each with its own line end.
std::vector<std::string> Lines(const std::string& text) {
  // Text "a\nb" gives "a\n" and "b": the last line has no end when the file has none.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, next - start));
    start = next;
  }
  return lines;
}

std::string WithoutLineEnd(const std::string& line) {
  std::string bare = line;
  while (!bare.empty() && (bare.back() == '\n' || bare.back() == '\r')) bare.pop_back();
  return bare;
}

bool IsHotKeyLine(const std::string& line) {
  const std::string bare = WithoutLineEnd(line);
  if (bare.compare(0, kHotKeyKey.size(), kHotKeyKey) != 0) return false;
  // The next character other than a space must be '=', so a longer name that merely starts the
  // same, such as "X-Ondo-HotKeyOld=1", is not taken for the key.
  const std::size_t rest = bare.find_first_not_of(' ', kHotKeyKey.size());
  return rest != std::string::npos && bare[rest] == '=';
}

bool IsGroupLine(const std::string& line) { return !line.empty() && line[0] == '['; }

// The place of the key's line in the [Desktop Entry] group, or where the
// group ends; false when the entry has no such group.
bool FindKeyLine(const std::vector<std::string>& lines, std::size_t& place, bool& found) {
  // The size of the list serves as "group not found".
  std::size_t group = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (WithoutLineEnd(lines[i]) == kEntryGroup) {
      group = i;
      break;
    }
  }
  if (group == lines.size()) return false;
  place = lines.size();
  for (std::size_t i = group + 1; i < lines.size(); ++i) {
    if (IsGroupLine(lines[i])) {
      place = i;
      break;
    }
    if (IsHotKeyLine(lines[i])) {
      place = i;
      found = true;
      return true;
    }
  }
  // After the group's last line that is neither blank nor a comment (the
  // comments before the next group are that group's).
  auto passedOver = [](const std::string& line) {
    const std::string bare = WithoutLineEnd(line);
    return bare.empty() || bare[0] == '#';
  };
  while (place > group + 1 && passedOver(lines[place - 1])) --place;
  found = false;
  return true;
}

}  // namespace

// Ctrl and Alt have each other's bits in the two forms, so the value cannot be copied as it is:
// Ctrl+Shift is 5 as modifiers and 3 as flags.
uint8_t ShiftStateToHotKeyFlags(uint8_t modifiers) {
  uint8_t flags = 0;
  if (modifiers & kShiftModifier) flags |= 1;
  if (modifiers & kCtrlModifier) flags |= 2;
  if (modifiers & kAltModifier) flags |= 4;
  return flags;
}

// The way back: flags 11 (8 + 2 + 1) become modifiers 5, the 8 being lost.
uint8_t HotKeyFlagsToShiftState(uint8_t flags) {
  uint8_t modifiers = 0;
  if (flags & 1) modifiers |= kShiftModifier;
  if (flags & 2) modifiers |= kCtrlModifier;
  if (flags & 4) modifiers |= kAltModifier;
  return modifiers;
}

std::string StartMenuShortcutPath() {
  const std::string programs = SpecialFolderPath(kShellPrograms);
  if (!programs.empty() && programs != "::") {
    const std::string user = platform::JoinPath(programs, kEntryName);
    std::error_code error;
    // A failed check sets the error code instead of throwing and counts as a missing file.
    if (std::filesystem::exists(user, error)) return user;
  }
  const std::string program = platform::ProgramFolder();
  // Two steps up from the program folder: "/usr/lib/ondo" gives
  // "/usr/share/applications/ondo.desktop". A trailing slash would use up one of the steps. The
  // result is not checked for existence.
  if (program.empty()) return {};
  // <prefix>/lib/ondo -> <prefix>/share/applications
  const std::filesystem::path prefix = std::filesystem::path(program).parent_path().parent_path();
  return (prefix / "share" / "applications" / kEntryName).string();
}

bool ReadShortcutHotKey(const std::string& path, uint16_t& key, uint8_t& modifiers) {
  key = 0;
  modifiers = 0;
  std::string text;
  if (!ReadWholeFile(path, text)) return false;
  const std::vector<std::string> lines = Lines(text);
  std::size_t place = 0;
  bool found = false;
  if (!FindKeyLine(lines, place, found)) return false;
  if (!found) return true;
  const std::string bare = WithoutLineEnd(lines[place]);
  std::int64_t word = 0;
  std::string value = bare.substr(bare.find('=') + 1);
  while (!value.empty() && value.front() == ' ') value.erase(0, 1);
  // A value that is no number or does not fit 16 bits reads like an absent key: true with key 0.
  if (!TextToInt64(value, word) || word < 0 || word > 0xFFFF) return true;
  // Example: 833 is 3 * 256 + 65, so the key is 65 (A) and flags 3 become Ctrl+Shift.
  key = static_cast<uint16_t>(word & 0xFF);
  modifiers = HotKeyFlagsToShiftState(static_cast<uint8_t>((word >> 8) & 0xFF));
  return true;
}

bool SetShortcutHotKey(const std::string& path, uint16_t key, uint8_t modifiers) {
  uint16_t oldKey = 0;
  uint8_t oldModifiers = 0;
  if (!ReadShortcutHotKey(path, oldKey, oldModifiers)) return false;
  // The entry already says so: nothing to write.
  if (oldKey == key && (key == 0 || oldModifiers == modifiers)) return true;
  std::string text;
  if (!ReadWholeFile(path, text)) return false;
  std::vector<std::string> lines = Lines(text);
  std::size_t place = 0;
  bool found = false;
  if (!FindKeyLine(lines, place, found)) return false;
  // Clearing writes the word 0 and keeps the line. Otherwise key 65 with Ctrl+Shift gives 65 + 3 *
  // 256 = 833.
  const unsigned word = key == 0 ? 0u : (key & 0xFFu) | (unsigned(ShiftStateToHotKeyFlags(modifiers)) << 8);
  const std::string line = std::string(kHotKeyKey) + "=" + std::to_string(word) + "\n";
  if (found) {
    const std::string& old = lines[place];
    const std::size_t end = WithoutLineEnd(old).size();
    lines[place] = line.substr(0, line.size() - 1) + old.substr(end);  // the old line end stays
  } else {
    // When the place is the end of a file without a final line end, the new line would otherwise
    // run on from the last one.
    if (place > 0 && !lines[place - 1].empty() && lines[place - 1].back() != '\n') lines[place - 1] += "\n";
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(place), line);
  }
  std::string result;
  for (const std::string& each : lines) result += each;
  std::string error;
  return ReplaceFileAtomically(path, result, &error);
}

bool GetLaunchHotKey(uint16_t& key, uint8_t& modifiers, const std::string& path) {
  key = 0;
  modifiers = 0;
  const std::string file = path.empty() ? StartMenuShortcutPath() : path;
  return !file.empty() && ReadShortcutHotKey(file, key, modifiers);
}

bool SetLaunchHotKey(uint16_t key, uint8_t modifiers) {
  const std::string path = StartMenuShortcutPath();
  if (path.empty() || !SetShortcutHotKey(path, key, modifiers)) return false;
  // Reached also when the entry already had the key and nothing was written.
  ApplyLaunchHotKey();
  return true;
}

void ApplyLaunchHotKey() {
  uint16_t key = 0;
  uint8_t modifiers = 0;
  // When the entry does not read, the grabber is not called, so an earlier grab stays as it was.
  if (!GetLaunchHotKey(key, modifiers)) return;
  if (Grabber()) Grabber()(key, modifiers);
}

// Setting a grabber does not apply the key; ApplyLaunchHotKey has to follow.
void SetLaunchHotKeyGrabber(std::function<void(uint16_t, uint8_t)> grabber) { Grabber() = std::move(grabber); }

}  // namespace ondo
