#include "core/text/translations.h"

#include <fstream>
#include <sstream>

#include "platform/folders.h"
#include "platform/lineescape.h"

namespace ondo {
namespace {

bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return true;
}

bool SectionName(const std::string& line, std::string& name) {
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return false;
  name = line.substr(1, line.size() - 2);
  return true;
}

}  // namespace

bool TTranslationTable::Load(const std::string& translationsPath, const std::string& languagesPath,
                             std::string* error) {
  std::vector<std::string> silLines, iniLines;
  if (!ReadLines(translationsPath, silLines)) {
    if (error) *error = "Cannot read " + translationsPath;
    return false;
  }
  if (!ReadLines(languagesPath, iniLines)) {
    if (error) *error = "Cannot read " + languagesPath;
    return false;
  }
  std::map<std::string, std::map<std::string, std::string>> texts;
  std::string section;
  for (const std::string& line : silLines) {
    if (line.empty() || line[0] == '#') continue;
    if (SectionName(line, section)) {
      texts[section];
      continue;
    }
    const size_t eq = line.find('=');
    if (section.empty() || eq == std::string::npos || eq == 0) continue;
    texts[section].emplace(line.substr(0, eq), platform::UnescapeLine(line.substr(eq + 1)));
  }
  std::vector<std::string> languages;
  std::string current;
  section.clear();
  for (const std::string& line : iniLines) {
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (SectionName(line, section)) continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    if (section == "Languages" && texts.count(key)) languages.push_back(key);
    if (section == "Current" && key == "Language") current = line.substr(eq + 1);
  }
  if (languages.empty()) {
    if (error) *error = "No language of " + languagesPath + " is in " + translationsPath;
    return false;
  }
  texts_ = std::move(texts);
  languages_ = std::move(languages);
  language_ = languages_.front();
  SetLanguage(current);
  return true;
}

bool TTranslationTable::LoadFromFolder(const std::string& folder, std::string* error) {
  return Load(platform::JoinPath(folder, kTranslationsFileName), platform::JoinPath(folder, kLanguagesFileName),
              error);
}

bool TTranslationTable::SetLanguage(const std::string& language) {
  for (const std::string& known : languages_) {
    if (known == language) {
      language_ = language;
      return true;
    }
  }
  return false;
}

std::string TTranslationTable::Text(const std::string& id, const std::string& form) const {
  const auto lang = texts_.find(language_);
  if (lang == texts_.end()) return id;
  if (!form.empty()) {
    const auto scoped = lang->second.find(form + "." + id);
    if (scoped != lang->second.end()) return scoped->second;
  }
  const auto it = lang->second.find(id);
  return it == lang->second.end() ? id : it->second;
}

bool TTranslationTable::Has(const std::string& id) const {
  const auto lang = texts_.find(language_);
  return lang != texts_.end() && lang->second.count(id) > 0;
}

TTranslationTable& Translations() {
  static TTranslationTable table;
  return table;
}

std::string Translate(const std::string& id, const std::string& form) { return Translations().Text(id, form); }

std::string FillPlaceholder(std::string text, const std::string& value) {
  if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, value);
  return text;
}

}  // namespace ondo
