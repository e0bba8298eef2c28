#include "platform/regfile.h"

#include <QString>

#include <algorithm>
#include <cstdio>

namespace ondo::platform {
namespace {

constexpr const char* kHeader5 = "Windows Registry Editor Version 5.00";
constexpr const char* kHeader4 = "REGEDIT4";

std::u16string Utf16Units(const std::string& bytes) {
  std::u16string units(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  return units;
}

void AppendUnits(std::string& out, const char16_t* units, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    out += static_cast<char>(units[i] & 0xFF);
    out += static_cast<char>(units[i] >> 8);
  }
}

void AppendUtf16(std::string& out, const std::string& text) {
  QString q = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  AppendUnits(out, reinterpret_cast<const char16_t*>(q.utf16()), static_cast<size_t>(q.size()));
  out.append(2, '\0');
}

std::string UnitsToUtf8(const char16_t* units, size_t n) {
  return QString::fromUtf16(units, static_cast<qsizetype>(n)).toUtf8().toStdString();
}

bool RootFromName(const std::string& name, RegRoot* root) {
  for (RegRoot r : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT}) {
    if (FoldRegName(name) == FoldRegName(RegRootName(r))) {
      *root = r;
      return true;
    }
  }
  return false;
}

std::string TrimLeft(const std::string& s) {
  size_t i = s.find_first_not_of(" \t");
  return i == std::string::npos ? std::string() : s.substr(i);
}

std::string TrimRight(const std::string& s) {
  size_t i = s.find_last_not_of(" \t\r");
  return i == std::string::npos ? std::string() : s.substr(0, i + 1);
}

// A quoted text starting at s[pos] == '"'; on success pos is past the closing quote.
bool ParseQuoted(const std::string& s, size_t& pos, std::string& out) {
  out.clear();
  for (size_t i = pos + 1; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) {
      out += s[++i];
    } else if (c == '"') {
      pos = i + 1;
      return true;
    } else {
      out += c;
    }
  }
  return false;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseHexNumber(const std::string& s, size_t maxDigits, std::uint32_t& out) {
  if (s.empty() || s.size() > maxDigits) return false;
  out = 0;
  for (char c : s) {
    int d = HexDigit(c);
    if (d < 0) return false;
    out = out * 16 + static_cast<std::uint32_t>(d);
  }
  return true;
}

bool ParseHexBytes(const std::string& s, std::string& out) {
  out.clear();
  std::string t;
  for (char c : s) {
    if (c != ' ' && c != '\t') t += c;
  }
  if (t.empty()) return true;
  size_t start = 0;
  while (true) {
    size_t comma = t.find(',', start);
    std::string piece = t.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    std::uint32_t b = 0;
    if (!ParseHexNumber(piece, 2, b)) return false;
    out += static_cast<char>(b);
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + '"';
}

// Whether a REG_SZ value's bytes come back exactly from the quoted form.
bool QuotableString(const std::string& data) {
  if (data.size() < 2 || data.size() % 2 != 0) return false;
  std::u16string units = Utf16Units(data);
  if (units.back() != 0) return false;
  for (size_t i = 0; i + 1 < units.size(); ++i) {
    if (units[i] == 0 || units[i] == u'\r' || units[i] == u'\n') return false;
  }
  return RegStringBytes(RegStringText(data)) == data;
}

void AppendHex(std::string& out, const std::string& prefix, const std::string& data) {
  std::string line = prefix;
  for (size_t i = 0; i < data.size(); ++i) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned char>(data[i]));
    line += buf;
    if (i + 1 < data.size()) {
      line += ',';
      if (line.size() > 76) {
        out += line + "\\\n";
        line = "  ";
      }
    }
  }
  out += line + '\n';
}

void AppendValue(std::string& out, const RegValue& v) {
  std::string prefix = (v.name.empty() ? std::string("@") : Quote(v.name)) + "=";
  if (v.type == REG_SZ && QuotableString(v.data)) {
    out += prefix + Quote(RegStringText(v.data)) + '\n';
  } else if (v.type == REG_DWORD && v.data.size() == 4) {
    std::uint32_t d = 0;
    for (int i = 3; i >= 0; --i) d = (d << 8) | static_cast<unsigned char>(v.data[static_cast<size_t>(i)]);
    char buf[16];
    std::snprintf(buf, sizeof buf, "dword:%08x", d);
    out += prefix + buf + '\n';
  } else if (v.type == REG_BINARY) {
    AppendHex(out, prefix + "hex:", v.data);
  } else {
    char buf[24];
    std::snprintf(buf, sizeof buf, "hex(%x):", v.type);
    AppendHex(out, prefix + buf, v.data);
  }
}

void AppendKey(std::string& out, RegRoot root, std::vector<std::string>& path, const RegKey& key) {
  if (!path.empty() || !key.Values().empty()) {
    out += '[';
    out += RegRootName(root);
    for (const auto& p : path) out += "\\" + p;
    out += "]\n";
    for (const auto& v : key.Values()) AppendValue(out, v);
    out += '\n';
  }
  for (const auto& [folded, child] : key.SubKeys()) {
    path.push_back(child->Name());
    AppendKey(out, root, path, *child);
    path.pop_back();
  }
}

std::string DecodeText(const std::string& bytes) {
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    std::u16string units = Utf16Units(bytes.substr(2));
    return UnitsToUtf8(units.data(), units.size());
  }
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return bytes.substr(3);
  return bytes;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    size_t at = text.find(separator, start);
    pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return pieces;
    start = at + 1;
  }
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines = Split(text, '\n');
  for (auto& line : lines) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  return lines;
}

class RegTextParser {
 public:
  explicit RegTextParser(const std::string& bytes) : lines_(SplitLines(DecodeText(bytes))) {}

  RegFileContent Run() {
    bool headerSeen = false;
    for (index_ = 0; index_ < lines_.size(); ++index_) {
      std::string line = TrimLeft(lines_[index_]);
      if (TrimRight(line).empty() || line[0] == ';') continue;
      if (!headerSeen) {
        headerSeen = true;
        std::string head = TrimRight(line);
        eightBit_ = head == kHeader4;
        if (head == kHeader5 || eightBit_) continue;
        Problem("the file does not start with \"" + std::string(kHeader5) + "\"");
      }
      if (line[0] == '[') {
        Section(TrimRight(line));
      } else {
        Value(line);
      }
    }
    return std::move(content_);
  }

 private:
  void Problem(const std::string& text) {
    content_.problems.push_back({static_cast<int>(index_ + 1), text});
  }

  void Section(const std::string& line) {
    state_ = State::Invalid;
    if (line.back() != ']') return Problem("a key line must end with \"]\"");
    std::string inner = line.substr(1, line.size() - 2);
    RegFileSection s;
    s.line = static_cast<int>(index_ + 1);
    if (!inner.empty() && inner[0] == '-') {
      s.remove = true;
      inner.erase(0, 1);
    }
    std::string rootName = inner.substr(0, inner.find('\\'));
    if (!RootFromName(rootName, &s.root)) return Problem("unknown root key \"" + rootName + "\"");
    s.path = SplitRegKeyPath(inner.substr(rootName.size()));
    state_ = s.remove ? State::Deleted : State::Active;
    content_.sections.push_back(std::move(s));
  }

  void Value(std::string line) {
    RegFileValue v;
    size_t pos = 0;
    if (line[0] == '@') {
      pos = 1;
    } else if (line[0] != '"' || !ParseQuoted(line, pos, v.name)) {
      return Problem("expected a quoted value name or @");
    }
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    if (pos >= line.size() || line[pos] != '=') return Problem("expected \"=\" after the value name");
    std::string data = TrimLeft(line.substr(pos + 1));
    if (!ParseData(data, v)) return;
    if (state_ == State::None) return Problem("a value outside of any key");
    // Values below a malformed key line were reported with it; values below
    // a deleted key mean nothing.
    if (state_ != State::Active) return;
    content_.sections.back().values.push_back(std::move(v));
  }

  bool ParseData(std::string data, RegFileValue& v) {
    std::string trimmed = TrimRight(data);
    if (trimmed == "-") {
      v.remove = true;
      return true;
    }
    if (!trimmed.empty() && trimmed[0] == '"') {
      size_t pos = 0;
      std::string text;
      if (!ParseQuoted(trimmed, pos, text) || pos != trimmed.size()) {
        Problem("a string value must be one quoted text");
        return false;
      }
      v.type = REG_SZ;
      v.data = RegStringBytes(text);
      return true;
    }
    if (trimmed.compare(0, 6, "dword:") == 0) {
      std::uint32_t d = 0;
      if (!ParseHexNumber(trimmed.substr(6), 8, d)) {
        Problem("a dword value takes up to eight hex digits");
        return false;
      }
      v.type = REG_DWORD;
      v.data.clear();
      for (int i = 0; i < 4; ++i) v.data += static_cast<char>((d >> (8 * i)) & 0xFF);
      return true;
    }
    if (trimmed.compare(0, 3, "hex") != 0) {
      Problem("unknown kind of value data");
      return false;
    }
    size_t colon = trimmed.find(':');
    std::string kind = trimmed.substr(0, colon);
    v.type = REG_BINARY;
    if (kind != "hex") {
      if (kind.size() < 6 || kind.compare(0, 4, "hex(") != 0 || kind.back() != ')' ||
          !ParseHexNumber(kind.substr(4, kind.size() - 5), 8, v.type)) {
        Problem("expected hex: or hex(type):");
        return false;
      }
    }
    if (colon == std::string::npos) {
      Problem("expected \":\" after " + kind);
      return false;
    }
    std::string hex = trimmed.substr(colon + 1);
    while (!hex.empty() && hex.back() == '\\' && index_ + 1 < lines_.size()) {
      hex.pop_back();
      hex += TrimRight(TrimLeft(lines_[++index_]));
    }
    if (!ParseHexBytes(hex, v.data)) {
      Problem("malformed hex bytes");
      return false;
    }
    // The older format gives string types as 8-bit text, here UTF-8.
    if (eightBit_ && (v.type == REG_SZ || v.type == REG_EXPAND_SZ || v.type == REG_MULTI_SZ)) {
      std::string wide;
      std::vector<std::string> pieces = Split(v.data, '\0');
      for (size_t i = 0; i < pieces.size(); ++i) {
        wide += RegStringBytes(pieces[i]);
        if (i + 1 == pieces.size()) wide.resize(wide.size() - 2);  // no NUL after the last piece
      }
      v.data = wide;
    }
    return true;
  }

  std::vector<std::string> lines_;
  size_t index_ = 0;
  RegFileContent content_;
  enum class State { None, Active, Deleted, Invalid } state_ = State::None;
  bool eightBit_ = false;  // a "REGEDIT4" file
};

}  // namespace

std::vector<std::string> SplitRegKeyPath(const std::string& key) {
  std::vector<std::string> names = Split(key, '\\');
  names.erase(std::remove(names.begin(), names.end(), std::string()), names.end());
  return names;
}

std::string FoldRegName(const std::string& name) {
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toCaseFolded().toUtf8().toStdString();
}

bool IsValidValueName(const std::string& name) {
  return name.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

bool IsValidKeyName(const std::string& name) {
  return !name.empty() && IsValidValueName(name) && name.find('\\') == std::string::npos;
}

std::string RegStringBytes(const std::string& text) {
  std::string out;
  AppendUtf16(out, text);
  return out;
}

std::string RegStringText(const std::string& bytes) {
  std::u16string units = Utf16Units(bytes);
  size_t end = units.find(u'\0');
  return UnitsToUtf8(units.data(), end == std::u16string::npos ? units.size() : end);
}

std::string RegMultiStringBytes(const std::vector<std::string>& entries) {
  std::string out;
  for (const auto& e : entries) AppendUtf16(out, e);
  out.append(2, '\0');
  return out;
}

std::vector<std::string> RegMultiStringEntries(const std::string& bytes) {
  std::u16string units = Utf16Units(bytes);
  if (!units.empty() && units.back() == 0) units.pop_back();
  std::vector<std::string> entries;
  size_t start = 0;
  for (size_t i = 0; i < units.size(); ++i) {
    if (units[i] == 0) {
      entries.push_back(UnitsToUtf8(units.data() + start, i - start));
      start = i + 1;
    }
  }
  if (start < units.size()) entries.push_back(UnitsToUtf8(units.data() + start, units.size() - start));
  return entries;
}

const RegValue* RegKey::FindValue(const std::string& name) const {
  std::string folded = FoldRegName(name);
  for (const auto& v : values_) {
    if (v.folded == folded) return &v;
  }
  return nullptr;
}

bool RegKey::SetValue(const std::string& name, std::uint32_t type, std::string data) {
  std::string folded = FoldRegName(name);
  for (auto& v : values_) {
    if (v.folded != folded) continue;
    if (v.type == type && v.data == data) return false;
    v.type = type;
    v.data = std::move(data);
    return true;
  }
  values_.push_back({name, folded, type, std::move(data)});
  return true;
}

bool RegKey::RemoveValue(const std::string& name) {
  std::string folded = FoldRegName(name);
  auto it = std::find_if(values_.begin(), values_.end(), [&](const RegValue& v) { return v.folded == folded; });
  if (it == values_.end()) return false;
  values_.erase(it);
  return true;
}

const RegKey* RegKey::Find(const std::vector<std::string>& path) const {
  const RegKey* key = this;
  for (const auto& name : path) {
    auto it = key->subkeys_.find(FoldRegName(name));
    if (it == key->subkeys_.end()) return nullptr;
    key = it->second.get();
  }
  return key;
}

RegKey* RegKey::Find(const std::vector<std::string>& path) {
  return const_cast<RegKey*>(static_cast<const RegKey*>(this)->Find(path));
}

RegKey& RegKey::Make(const std::vector<std::string>& path, bool* created) {
  RegKey* key = this;
  for (const auto& name : path) {
    auto& slot = key->subkeys_[FoldRegName(name)];
    if (!slot) {
      slot = std::make_unique<RegKey>(name);
      if (created) *created = true;
    }
    key = slot.get();
  }
  return *key;
}

bool RegKey::Remove(const std::vector<std::string>& path) {
  if (path.empty()) return false;
  RegKey* parent = Find(std::vector<std::string>(path.begin(), path.end() - 1));
  return parent && parent->subkeys_.erase(FoldRegName(path.back())) > 0;
}

void RegKey::Clear() {
  values_.clear();
  subkeys_.clear();
}

RegFileContent ParseRegText(const std::string& bytes) { return RegTextParser(bytes).Run(); }

bool ApplyRegSection(RegKey& root, const RegFileSection& section) {
  if (section.remove) {
    if (section.path.empty()) return false;
    root.Remove(section.path);
    return true;
  }
  RegKey& key = root.Make(section.path);
  for (const auto& v : section.values) {
    if (v.remove) {
      key.RemoveValue(v.name);
    } else {
      key.SetValue(v.name, v.type, v.data);
    }
  }
  return true;
}

std::string FormatRegText(RegRoot root, const std::vector<std::string>& path, const RegKey& key) {
  std::string out = std::string(kHeader5) + "\n\n";
  std::vector<std::string> names = path;
  AppendKey(out, root, names, key);
  return out;
}

}  // namespace ondo::platform
