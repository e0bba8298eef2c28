#include "core/settings/options.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>
#include <vector>

#include "core/settings/adminini.h"
#include "core/text/asciitext.h"
#include "core/settings/safeini.h"
#include "core/tempfiles.h"
#include "core/text/versiontexts.h"
#include "platform/registry.h"

namespace ondo {
namespace {

constexpr std::array<std::string_view, 7> kFeatureNames = {"LargeCopies", "DragAndDrop", "CalendarTab", "JournalTab",
                                                           "NotesTab",    "TasksTab",    "BCM"};
constexpr std::string_view kFeatureSection = "OptionalFeatures";

std::mutex g_mutex;
std::array<bool, kFeatureNames.size()> g_features{};
std::optional<std::vector<std::string>> g_publishers;

std::optional<size_t> FeatureIndex(std::string_view name) {
  for (size_t i = 0; i < kFeatureNames.size(); ++i)
    if (EqualsNoCase(kFeatureNames[i], name)) return i;
  return std::nullopt;
}

std::string AsFolder(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

void AddPublisherPath(std::vector<std::string>& list, const std::string& path) {
  for (const std::string& entry : list)
    if (path.starts_with(entry)) return;
  auto inside = std::find_if(list.begin(), list.end(), [&](const std::string& e) { return e.starts_with(path); });
  if (inside != list.end()) list.erase(inside);
  list.push_back(path);
}

constexpr std::array<const char*, 5> kHighlightDefaults = {"$003399FF", "$00FF9999", "$0066CC66", "$00FF99CC",
                                                           "$0033CCFF"};

uint32_t ColorNumber(std::string_view text) {
  int32_t value = 0;
  TextToInt32(text, &value);
  return static_cast<uint32_t>(value);
}

}  // namespace

bool ReadOptionalFeature(std::string_view name) {
  TAdminIni* ini = StateIni();
  if (!ini) return false;
  if (ini->ValueExists(kFeatureSection, name)) return ini->ReadInteger(kFeatureSection, name, 0) == 1;
  return ini->ReadInteger(kFeatureSection, "Master35Features", 0) == 1;
}

void LoadOptionalFeatures() {
  std::array<bool, kFeatureNames.size()> features{};
  for (size_t i = 0; i < kFeatureNames.size(); ++i) features[i] = ReadOptionalFeature(kFeatureNames[i]);
  std::lock_guard lock(g_mutex);
  g_features = features;
}

bool OptionalFeatureOn(std::string_view name) {
  std::optional<size_t> index = FeatureIndex(name);
  std::lock_guard lock(g_mutex);
  return index && g_features[*index];
}

void LoadPublisherPaths(bool currentUser) {
  std::lock_guard lock(g_mutex);
  if (g_publishers) return;
  std::vector<std::string> list;
  if (std::string temp = ProductTempFolder(); !temp.empty()) list.push_back(AsFolder(temp));
  platform::TRegistry reg(platform::KEY_READ);
  reg.SetRootKey(currentUser ? platform::HKEY_CURRENT_USER : platform::HKEY_LOCAL_MACHINE);
  const std::string root = "\\Software\\" + ProductDisplayName() + "\\Publishers";
  if (reg.OpenKeyReadOnly(root)) {
    for (const std::string& publisher : reg.GetKeyNames()) {
      platform::TRegistry databases(platform::KEY_READ);
      databases.SetRootKey(reg.RootKey());
      if (!databases.OpenKeyReadOnly(root + "\\" + publisher + "\\Databases")) continue;
      for (const std::string& name : databases.GetValueNames()) {
        auto type = databases.GetDataType(name);
        if (type != platform::TRegDataType::rdString && type != platform::TRegDataType::rdExpandString) continue;
        std::string path = databases.ReadString(name);
        if (!path.empty()) AddPublisherPath(list, AsFolder(path));
      }
    }
  }
  g_publishers = std::move(list);
}

bool IsPublisherPath(std::string_view path) {
  std::string asFolder = AsFolder(std::string(path));
  std::lock_guard lock(g_mutex);
  if (!g_publishers) return false;
  for (const std::string& entry : *g_publishers)
    if (path.starts_with(entry) || asFolder == entry) return true;
  return false;
}

void ResetPublisherPaths() {
  std::lock_guard lock(g_mutex);
  g_publishers.reset();
}

uint32_t HighlightColor(int index) {
  if (index == -1) return 0x0000FFFF;
  TAdminIni* ini = StateIni();
  size_t slot = static_cast<size_t>(((index % 5) + 5) % 5);
  if (!ini) return ColorNumber(kHighlightDefaults[0]);
  std::string key = "Highlight" + std::to_string(slot + 1);
  int32_t value = 0;
  if (TextToInt32(ini->ReadString("Colors", key, kHighlightDefaults[slot]), &value)) return static_cast<uint32_t>(value);
  return ColorNumber(kHighlightDefaults[slot]);
}

uint32_t HighlightColorRgb(int index) {
  uint32_t bgr = HighlightColor(index);
  return (bgr & 0xFF00FF00u) | ((bgr & 0xFF) << 16) | ((bgr >> 16) & 0xFF);
}

}  // namespace ondo
