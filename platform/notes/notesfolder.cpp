#include "platform/notes/notesfolder.h"

#include <sodium.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace ondo::platform::notes {

namespace {

namespace fs = std::filesystem;

constexpr const char* kIdPrefix = "ondo-notes-id1:";

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool SameAscii(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool IsSection(const std::string& line, std::string* name) {
  const std::string text = Trim(line);
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') return false;
  *name = text.substr(1, text.size() - 2);
  return true;
}

// The names of a relative path ("\" or "/" between them); nullopt when it
// would leave its folder.
std::optional<std::vector<std::string>> SafeNames(const std::string& path) {
  std::vector<std::string> names;
  std::string name;
  std::string text = path;
  std::replace(text.begin(), text.end(), '\\', '/');
  if (text.empty() || text.front() == '/') return std::nullopt;
  std::stringstream in(text);
  while (std::getline(in, name, '/')) {
    if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos) return std::nullopt;
    names.push_back(name);
  }
  if (names.empty()) return std::nullopt;
  return names;
}

}  // namespace

TNotesIni::TNotesIni(std::string path) : path_(std::move(path)) {
  std::ifstream in(path_);
  exists_ = static_cast<bool>(in);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(line);
  }
}

std::string TNotesIni::Get(const std::string& section, const std::string& key) const {
  std::string current;
  for (const std::string& line : lines_) {
    std::string name;
    if (IsSection(line, &name)) {
      current = name;
      continue;
    }
    const size_t eq = line.find('=');
    if (eq != std::string::npos && SameAscii(current, section) && SameAscii(Trim(line.substr(0, eq)), key))
      return Trim(line.substr(eq + 1));
  }
  return {};
}

void TNotesIni::Set(const std::string& section, const std::string& key, const std::string& value) {
  std::string current;
  size_t sectionEnd = std::string::npos;
  for (size_t i = 0; i < lines_.size(); ++i) {
    std::string name;
    if (IsSection(lines_[i], &name)) {
      current = name;
      if (SameAscii(current, section)) sectionEnd = i + 1;
      continue;
    }
    if (!SameAscii(current, section)) continue;
    if (!Trim(lines_[i]).empty()) sectionEnd = i + 1;
    const size_t eq = lines_[i].find('=');
    if (eq != std::string::npos && SameAscii(Trim(lines_[i].substr(0, eq)), key)) {
      lines_[i] = key + "=" + value;
      return;
    }
  }
  if (sectionEnd == std::string::npos) {
    lines_.push_back("[" + section + "]");
    lines_.push_back(key + "=" + value);
    return;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(sectionEnd), key + "=" + value);
}

void TNotesIni::Remove(const std::string& section, const std::string& key) {
  std::string current;
  for (size_t i = 0; i < lines_.size(); ++i) {
    std::string name;
    if (IsSection(lines_[i], &name)) {
      current = name;
      continue;
    }
    const size_t eq = lines_[i].find('=');
    if (eq != std::string::npos && SameAscii(current, section) && SameAscii(Trim(lines_[i].substr(0, eq)), key)) {
      lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

bool TNotesIni::Save() const {
  const std::string temp = path_ + ".tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    for (const std::string& line : lines_) out << line << '\n';
    out.flush();
    if (!out) return false;
  }
  std::error_code error;
  fs::rename(temp, path_, error);
  return !error;
}

std::string NotesDataFolder(const std::string& programFolder) {
  std::string directory = TNotesIni((fs::path(programFolder) / kNotesIniName).string()).Get("Notes", "Directory");
  if (directory.empty()) directory = "data";
  const fs::path path(directory);
  return (path.is_absolute() ? path : fs::path(programFolder) / path).lexically_normal().string();
}

std::optional<std::string> NotesServerFolder(const std::string& programFolder, const std::string& server) {
  fs::path folder = NotesDataFolder(programFolder);
  const std::string name = Trim(server);
  if (name.empty()) return folder.string();
  folder /= "servers";
  std::stringstream in(name);
  std::string part;
  bool any = false;
  while (std::getline(in, part, '/')) {
    part = Trim(part);
    for (const char* label : {"CN=", "OU=", "O=", "C="}) {
      const std::string prefix(label);
      if (part.size() > prefix.size() && SameAscii(part.substr(0, prefix.size()), prefix)) {
        part = part.substr(prefix.size());
        break;
      }
    }
    if (!SafeNames(part) || part.find('\\') != std::string::npos) return std::nullopt;
    folder /= part;
    any = true;
  }
  if (!any) return std::nullopt;
  return folder.string();
}

std::optional<std::string> NotesDatabaseFile(const std::string& programFolder, const std::string& server,
                                             const std::string& path) {
  const std::optional<std::string> folder = NotesServerFolder(programFolder, server);
  const std::optional<std::vector<std::string>> names = SafeNames(Trim(path));
  if (!folder || !names) return std::nullopt;
  fs::path file(*folder);
  for (const std::string& name : *names) file /= name;
  return file.string();
}

bool MarkNotesServer(const std::string& programFolder, const std::string& server) {
  const std::optional<std::string> folder = NotesServerFolder(programFolder, server);
  if (!folder || Trim(server).empty()) return false;
  std::error_code error;
  fs::create_directories(*folder, error);
  std::ofstream out(fs::path(*folder) / kServerMarkName, std::ios::trunc);
  out << Trim(server) << '\n';
  out.flush();
  return static_cast<bool>(out);
}

bool AddinListed(const std::string& list, const std::string& name) {
  std::stringstream in(list);
  std::string entry;
  while (std::getline(in, entry, ',')) {
    if (SameAscii(Trim(entry), name)) return true;
  }
  return false;
}

std::string WithAddin(const std::string& list, const std::string& name) {
  if (Trim(list).empty()) return name;
  if (AddinListed(list, name)) return list;
  return list + "," + name;
}

bool WriteNotesIdFile(const std::string& path, const std::string& password) {
  if (sodium_init() < 0) return false;
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return false;
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << kIdPrefix << hash << '\n';
    out.flush();
    if (!out) return false;
  }
  ::chmod(temp.c_str(), 0600);
  std::error_code error;
  fs::rename(temp, path, error);
  return !error;
}

int CheckNotesIdFile(const std::string& path, const std::string& password) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line) || line.rfind(kIdPrefix, 0) != 0) return -1;
  if (sodium_init() < 0) return -1;
  const std::string hash = Trim(line.substr(std::char_traits<char>::length(kIdPrefix)));
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0 ? 1 : 0;
}

}  // namespace ondo::platform::notes
