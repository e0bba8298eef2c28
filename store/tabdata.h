#pragma once
// The data a tab record owns (TTabInfo::TabData). TTabRowData is the index
// item of one row of a user tab: one value per column, read back by column
// position. TTabData adds what the tab's definition gives: the data file,
// the data source's host and port, a saved search's further server texts,
// flags and preview template, and whether the tab's scanner starts
// disabled. The data source, its read positions and the tab's scanner come
// with the tab data store.
//
// Made and changed on the user-interface thread.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "store/indexitem.h"

namespace ondo {

class TTabRowData : public TIndexItem {
 public:
  TTabRowData(int32_t tabId, int32_t databaseId) : TabId(tabId), DatabaseId(databaseId) {}

  // The value at the column position; empty outside the row.
  std::string GetFieldText(int32_t field) override;
  bool HasFormattedText(int32_t) override { return false; }
  std::string GetFormattedText(int32_t) override { return {}; }
  int32_t MaxBodySize() override { return kMaxRowBodySize; }
  // Every value becomes empty; the row keeps its length.
  void Clear() override;

  static constexpr int32_t kMaxRowBodySize = 1048576;

  int32_t TabId;
  int32_t DatabaseId;
  std::vector<std::string> RowValues;
};

class TTabData : public TTabRowData {
 public:
  TTabData(int32_t tabId, int32_t databaseId, bool disableScanner, std::string dataFile)
      : TTabRowData(tabId, databaseId), DataFile(std::move(dataFile)), DisableScanner(disableScanner) {}

  const std::string& GetFileName() const { return DataFile; }

  // Full path of the data (definition) file; empty for built-in tabs.
  std::string DataFile;
  bool DisableScanner;
  // Host and port of the tab's data source or server ("INet" "DBLocation"
  // and "DBPort" of the companion file, or the saved search's server).
  std::string Location;
  std::string Port;
  // A saved search's further server texts (empty for table tabs); the third
  // is the path below the server that its pages are addressed from.
  std::array<std::string, 3> ServerTexts;
  // A saved search's two flags; the second is the search kind (1 files,
  // 2 Internet).
  std::array<uint8_t, 2> Flags{0, 0};
  // The tab's preview template text.
  std::string Template;
};

}  // namespace ondo
