#pragma once
// The ".reg" text format and the tree of keys it describes. The registry's
// files and its import and export all go through this one reader and writer.
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\Ondo]
//   @="default value"
//   "Name"="text with \\ and \""
//   "Count"=dword:0000002a
//   "Blob"=hex:01,02,ff
//   "Path"=hex(2):25,00,48,00,00,00          (expandable string, UTF-16LE)
//   "List"=hex(7):61,00,00,00,00,00          (multi-string, UTF-16LE)
//   "Gone"=-                                 (deletes the value)
//   [-HKEY_CURRENT_USER\Software\Old]        (deletes the key and below)
//
// Values are kept as the raw bytes the registry stores: strings as UTF-16LE
// with their closing NUL. A string value that the quoted form cannot carry
// exactly (a NUL or line break inside, bytes that are no valid UTF-16) is
// written as hex(1): so that every value comes back byte for byte. The text
// of the file is UTF-8.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace ondo::platform {

// The form under which key and value names are compared (Unicode case
// folding of the UTF-8 text).
std::string FoldRegName(const std::string& name);

// The key names of a "\"-separated key path; empty names (a leading,
// trailing or doubled "\") are dropped.
std::vector<std::string> SplitRegKeyPath(const std::string& key);

// Whether a key or value name can be stored (no NUL, CR or LF; key names also
// no "\").
bool IsValidValueName(const std::string& name);
bool IsValidKeyName(const std::string& name);

// Raw value bytes from and to UTF-8 text.
std::string RegStringBytes(const std::string& text);       // UTF-16LE + NUL
std::string RegStringText(const std::string& bytes);       // up to the first NUL
std::string RegMultiStringBytes(const std::vector<std::string>& entries);
std::vector<std::string> RegMultiStringEntries(const std::string& bytes);

struct RegValue {
  std::string name;
  std::string folded;
  std::uint32_t type = REG_SZ;
  std::string data;  // raw bytes
};

class RegKey {
 public:
  explicit RegKey(std::string name = std::string()) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  const std::vector<RegValue>& Values() const { return values_; }
  const std::map<std::string, std::unique_ptr<RegKey>>& SubKeys() const { return subkeys_; }

  const RegValue* FindValue(const std::string& name) const;
  // Sets a value (the first-written case of its name is kept); false when
  // the value already held exactly this type and data.
  bool SetValue(const std::string& name, std::uint32_t type, std::string data);
  bool RemoveValue(const std::string& name);

  const RegKey* Find(const std::vector<std::string>& path) const;
  RegKey* Find(const std::vector<std::string>& path);
  // Finds or creates every key along `path`; `created` tells whether any was new.
  RegKey& Make(const std::vector<std::string>& path, bool* created = nullptr);
  // Removes the key at `path` (not the root itself) with everything below it.
  bool Remove(const std::vector<std::string>& path);
  void Clear();

 private:
  std::string name_;
  std::vector<RegValue> values_;
  std::map<std::string, std::unique_ptr<RegKey>> subkeys_;  // by folded name
};

struct RegFileValue {
  std::string name;
  bool remove = false;
  std::uint32_t type = REG_SZ;
  std::string data;
};

struct RegFileSection {
  RegRoot root = HKEY_CURRENT_USER;
  std::vector<std::string> path;
  bool remove = false;
  int line = 0;
  std::vector<RegFileValue> values;
};

struct RegFileProblem {
  int line = 0;
  std::string text;
};

struct RegFileContent {
  std::vector<RegFileSection> sections;
  std::vector<RegFileProblem> problems;
};

// Reads .reg text (UTF-8 with or without a BOM, or UTF-16LE with a BOM).
// Malformed lines are skipped and listed in `problems` with their number.
RegFileContent ParseRegText(const std::string& bytes);

// Applies one section to the tree of its root; false when it cannot apply
// (deleting the root itself).
bool ApplyRegSection(RegKey& root, const RegFileSection& section);

// The text of `key` and everything below it, each section named by its full
// path ("[HKEY_CURRENT_USER\" + path...), after the version 5.00 header.
std::string FormatRegText(RegRoot root, const std::vector<std::string>& path, const RegKey& key);

}  // namespace ondo::platform
