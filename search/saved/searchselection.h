#pragma once
// Which saved search is on screen: where it was chosen, its locator and, for
// a file opened directly, that file's path. One program-wide instance,
// saved to and loaded from section General of "state.ini". User-interface
// thread.
#include <cstdint>
#include <memory>
#include <string>

#include "search/saved/searchlocator.h"

namespace ondo {

class TSafeIni;

inline constexpr uint8_t kSelectionNone = 0;
inline constexpr uint8_t kSelectionSavedTree = 1;
inline constexpr uint8_t kSelectionFavorites = 2;
inline constexpr uint8_t kSelectionOpenedFile = 3;

class TCurSearchSelectionInfo {
 public:
  void SetLocator(const TSearchLocator& locator_) { locator = locator_; }
  const std::string& GetName() const { return locator.name; }
  const std::string& GetLocation() const { return locator.location; }
  // The path for an opened file; otherwise the saved-searches folder, the
  // location and "/" when there is one, then the name and ".Ondo".
  std::string GetFilePath() const;
  // The three General keys (m_path empty unless an opened file).
  void Save(TSafeIni& ini) const;
  // m_searchLocator, or the older m_name and m_server when it is absent or
  // does not split into a locator (logged); m_location (0 when missing),
  // m_path.
  void Load(TSafeIni& ini);
  void Clear();
  std::unique_ptr<TCurSearchSelectionInfo> Copy() const {
    return std::make_unique<TCurSearchSelectionInfo>(*this);
  }

  uint8_t place = kSelectionNone;
  TSearchLocator locator;
  std::string path;
};

// The program's instance.
TCurSearchSelectionInfo& CurSearchSelectionInfo();

}  // namespace ondo
