/*
 * Keeps the one record of the search on screen, works out its file path, and stores it in and
 * restores it from the settings. The path is derived from the locator at each call, except for a
 * file opened directly, which has its own. Load accepts the present locator text or, failing that,
 * the older separate name and server.
 */
#include "search/saved/searchselection.h"

#include "core/settings/safeini.h"
#include "core/startmodes.h"
#include "platform/folders.h"
#include "search/saved/savedsearch.h"

namespace ondo {

namespace {
constexpr const char* kGeneral = "General";
constexpr const char* kLocatorKey = "CurSearchSelectionInfo.m_searchLocator";
constexpr const char* kPlaceKey = "CurSearchSelectionInfo.m_location";
constexpr const char* kPathKey = "CurSearchSelectionInfo.m_path";
constexpr const char* kOldNameKey = "CurSearchSelectionInfo.m_name";
constexpr const char* kOldServerKey = "CurSearchSelectionInfo.m_server";
}  // namespace

std::string TCurSearchSelectionInfo::GetFilePath() const {
  if (place == kSelectionOpenedFile) return path;
  std::string folder = StartValues().savedSearchesFolder;
  // With location "srv1" and name "Mail" the result is the folder, then "srv1/Mail.Ondo".
  if (!locator.location.empty()) folder = platform::JoinPath(folder, locator.location);
  return platform::JoinPath(folder, locator.name + kSearchFileExtension);
}

void TCurSearchSelectionInfo::Save(TSafeIni& ini) const {
  ini.WriteString(kGeneral, kLocatorKey, SearchLocatorText(locator));
  ini.WriteInteger(kGeneral, kPlaceKey, place);
  // A path left from a file opened earlier is not stored once another place is selected.
  ini.WriteString(kGeneral, kPathKey, place == kSelectionOpenedFile ? path : std::string());
}

void TCurSearchSelectionInfo::Load(TSafeIni& ini) {
  std::optional<TSearchLocator> parsed;
  // Tested first so that settings without this key go to the older ones without a log line about a
  // malformed locator.
  if (ini.ValueExists(kGeneral, kLocatorKey)) {
    parsed = LocatorFromSettingText(ini.ReadString(kGeneral, kLocatorKey, ""), kLocatorKey);
  }
  if (parsed) {
    locator = *parsed;
  } else {
    const std::string server = ini.ReadString(kGeneral, kOldServerKey, "");
    // An empty server means a local search; with no older keys either, the name is empty too.
    locator = TSearchLocator(ini.ReadString(kGeneral, kOldNameKey, ""), server.empty(), server);
  }
  const int32_t value = ini.ReadInteger(kGeneral, kPlaceKey, kSelectionNone);
  // The range is checked before narrowing to eight bits; 257 would otherwise turn into 1, a valid
  // place.
  place = value >= kSelectionNone && value <= kSelectionOpenedFile ? static_cast<uint8_t>(value) : kSelectionNone;
  path = ini.ReadString(kGeneral, kPathKey, "");
}

void TCurSearchSelectionInfo::Clear() {
  locator = TSearchLocator();
  place = kSelectionNone;
  path.clear();
}

TCurSearchSelectionInfo& CurSearchSelectionInfo() {
  static TCurSearchSelectionInfo info;
  return info;
}

}  // namespace ondo
