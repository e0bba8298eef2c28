#include "core/settings/memini.h"

#include <algorithm>
#include <stdexcept>

#include "core/text/folding.h"
#include "core/text/utf8.h"

namespace ondo {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string OneLine(std::string_view s) {
  std::string out(s);
  std::replace_if(out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return out;
}

// No NUL or other control byte but a tab, and valid UTF-8.
bool IsCleanText(std::string_view line) {
  for (std::size_t i = 0; i < line.size();) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c < 0x20 && c != '\t') return false;
    const Utf8Char read = DecodeUtf8At(line, i);
    if (c >= 0x80 && read.length == 1) return false;
    i += read.length;
  }
  return true;
}

}  // namespace

bool SameIniName(std::string_view a, std::string_view b) { return EqualFoldedText(a, b); }

TIniParseReport TMemIniFile::Parse(std::string_view text) {
  sections_.clear();
  TIniParseReport report;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Section* current = nullptr;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++lineNumber;
    auto bad = [&] {
      if (report.badLines++ == 0) report.firstBadLine = lineNumber;
    };
    if (!IsCleanText(line)) bad();

    std::string_view trimmed = TrimBlanks(line);
    if (trimmed.empty() || trimmed.front() == ';') continue;
    if (trimmed.front() == '[' && trimmed.back() == ']' && trimmed.size() >= 2) {
      std::string_view name = TrimBlanks(trimmed.substr(1, trimmed.size() - 2));
      current = Find(name);
      if (!current) current = &sections_.emplace_back(Section{std::string(name), {}});
      continue;
    }
    size_t eq = line.find('=');
    std::string_view key = eq == std::string_view::npos ? std::string_view() : TrimBlanks(line.substr(0, eq));
    if (!current || key.empty()) {
      if (IsCleanText(line)) bad();
      continue;
    }
    current->entries.emplace_back(std::string(key), std::string(line.substr(eq + 1)));
  }
  return report;
}

std::string TMemIniFile::Text() const {
  std::string out;
  for (const Section& s : sections_) {
    out += '[';
    out += s.name;
    out += "]\n";
    for (const auto& [key, value] : s.entries) {
      out += key;
      out += '=';
      out += value;
      out += '\n';
    }
    out += '\n';
  }
  return out;
}

TMemIniFile::Section* TMemIniFile::Find(std::string_view section) {
  for (Section& s : sections_)
    if (SameIniName(s.name, section)) return &s;
  return nullptr;
}

const TMemIniFile::Section* TMemIniFile::Find(std::string_view section) const {
  return const_cast<TMemIniFile*>(this)->Find(section);
}

std::optional<std::string> TMemIniFile::Value(std::string_view section, std::string_view key) const {
  if (const Section* s = Find(section))
    for (const auto& [name, value] : s->entries)
      if (SameIniName(name, key)) return value;
  return std::nullopt;
}

bool StorableIniKey(std::string_view key) {
  if (key.empty() || IsBlank(key.front()) || IsBlank(key.back())) return false;
  if (key.front() == ';' || key.front() == '[') return false;
  return key.find_first_of("=\r\n") == std::string_view::npos;
}

void TMemIniFile::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  if (!StorableIniKey(key)) {
    throw std::invalid_argument("The setting name \"" + OneLine(key) + "\" cannot be stored in an ini file.");
  }
  std::string name(key);
  Section* s = Find(section);
  if (!s) s = &sections_.emplace_back(Section{OneLine(TrimBlanks(section)), {}});
  for (auto& entry : s->entries) {
    if (SameIniName(entry.first, name)) {
      entry.second = OneLine(value);
      return;
    }
  }
  s->entries.emplace_back(std::move(name), OneLine(value));
}

bool TMemIniFile::SectionExists(std::string_view section) const { return Find(section) != nullptr; }

void TMemIniFile::EraseSection(std::string_view section) {
  std::erase_if(sections_, [&](const Section& s) { return SameIniName(s.name, section); });
}

void TMemIniFile::DeleteKey(std::string_view section, std::string_view key) {
  if (Section* s = Find(section)) {
    auto it = std::find_if(s->entries.begin(), s->entries.end(),
                           [&](const auto& e) { return SameIniName(e.first, key); });
    if (it != s->entries.end()) s->entries.erase(it);
  }
}

std::vector<std::string> TMemIniFile::SectionNames() const {
  std::vector<std::string> names;
  for (const Section& s : sections_) names.push_back(s.name);
  return names;
}

std::vector<std::string> TMemIniFile::KeyNames(std::string_view section) const {
  std::vector<std::string> names;
  if (const Section* s = Find(section))
    for (const auto& entry : s->entries) names.push_back(entry.first);
  return names;
}

std::vector<std::string> TMemIniFile::SectionLines(std::string_view section) const {
  std::vector<std::string> lines;
  if (const Section* s = Find(section))
    for (const auto& [key, value] : s->entries) lines.push_back(key + "=" + value);
  return lines;
}

}  // namespace ondo
