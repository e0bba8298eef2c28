/*
 * Setters fill one of three maps and append a line to writes, while readers look in the maps and
 * record nothing. A test can seed the maps directly without leaving a trace in writes, then read
 * there what was stored and in which order.
 */
#pragma once
// An options store that keeps values in memory and records every write.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "panes/options/optionsmodel.h"

namespace ondo::test {

class TRecordingOptionsStore : public TOptionsStore {
 public:
  std::optional<std::string> RegString(const std::string& name) override {
    // Texts and integers live in separate maps, so a name stored only as an integer is absent
    // here.
    const auto it = strings.find(name);
    return it == strings.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  void SetRegString(const std::string& name, const std::string& value) override {
    strings[name] = value;
    writes.push_back("reg " + name + "=" + value);
  }
  std::optional<std::int32_t> RegInteger(const std::string& name) override {
    const auto it = integers.find(name);
    return it == integers.end() ? std::nullopt : std::optional<std::int32_t>(it->second);
  }
  void SetRegInteger(const std::string& name, std::int32_t value) override {
    integers[name] = value;
    writes.push_back("reg " + name + "=" + std::to_string(value));
  }
  void DeleteReg(const std::string& name) override {
    // The caller does not say which kind the value was, so both maps are cleared. The deletion is
    // recorded even if the name was in neither.
    strings.erase(name);
    integers.erase(name);
    writes.push_back("delete " + name);
  }
  bool IniBool(const std::string& section, const std::string& key, bool def) override {
    const auto it = ini.find(section + "/" + key);
    // Any stored number but 0 counts as true; def is used only when there is no entry.
    return it == ini.end() ? def : it->second != 0;
  }
  void SetIniBool(const std::string& section, const std::string& key, bool value) override {
    // Stored as 1 or 0 through the integer setter, which also records the write, so a bool leaves
    // one line and not two.
    SetIniInteger(section, key, value ? 1 : 0);
  }
  std::int32_t IniInteger(const std::string& section, const std::string& key, std::int32_t def) override {
    const auto it = ini.find(section + "/" + key);
    return it == ini.end() ? def : it->second;
  }
  void SetIniInteger(const std::string& section, const std::string& key, std::int32_t value) override {
    ini[section + "/" + key] = value;
    writes.push_back("ini " + section + "/" + key + "=" + std::to_string(value));
  }

  std::map<std::string, std::string> strings;
  std::map<std::string, std::int32_t> integers;
  std::map<std::string, std::int32_t> ini;
  std::vector<std::string> writes;
};

}  // namespace ondo::test
