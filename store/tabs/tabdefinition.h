#pragma once
// The definition of a user tab: its columns and its database's fields, from
// the settings (section "Tabs", key prefix "Tab" + n: the tab's IniKey), from
// a sample of its data file, or from a saved search; the companions beside
// the data file (name + ".ini" with section "INet", name + ".template"); and
// the writing of the definition back into the settings.
//
// A data file is plain text, one row a line, fields separated by tabs; its
// first line holds the captions. Sampling reads the captions and at most 499
// rows after them, up to the first empty line, whatever the file's size.
//
// Everything here runs on the user-interface thread; the settings store is
// written in memory, and DefineTabFromFile writes the file out.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ondo {

struct TTabInfo;
class TAdminIni;
class TDatabase;
struct TSavedSearchTabFields;

inline constexpr const char* kTabsSection = "Tabs";
// The settings store; raises std::runtime_error when the start-up has made none.
TAdminIni& TabSettings();

// The classes a column's sampled values fall into. Number class: 4 nothing
// but empty values, 3 whole numbers, 2 numbers with one ".", 1 with more
// points, 0 text. Date class: 2 nothing but empty values, 1 numeric
// date-times, 0 other. The lowest class of the sampled values wins.
struct TColumnSample {
  uint8_t numberClass = 4;
  uint8_t dateClass = 2;
  bool big = false;  // a value over 65536 characters
};

inline constexpr int32_t kMaxSampledRows = 499;
inline constexpr size_t kBigValueLength = 65536;

// The number class of one value (see TColumnSample).
uint8_t NumberClass(std::string_view value);
// Lowers the classes of the first min(values, columns) columns by the values.
void SampleRow(std::vector<TColumnSample>& columns, const std::vector<std::string>& values);
// The data type code of a sampled column's field.
int32_t SampledDataType(const TColumnSample& sample);

// Whether the path ends in the saved-search extension (".ondo", any case).
bool HasSavedSearchExtension(std::string_view path);
// The saved search beside a data file whose own name ends in ".table" (any
// case): the same path ending in ".ondo"; empty for any other data file.
std::string SavedSearchBesideTable(const std::string& dataFile);

// Kind 0 and no field positions; a new tab data for the data file (its
// scanner disabled when a saved search is given) with one value per column.
// For window 0 and a user tab: the saved search (given, or the data file
// when it has the saved-search extension) gives the server fields, flags
// and template, and kind 2; otherwise the ".ini" companion (when it exists)
// gives the field positions, host, port and kind, and the ".template"
// companion the template (empty when missing). The ".ini" companion's
// "UrlField" and "PageUrlField" (default 0) name a row's web address fields.
void InitTabData(TTabInfo& tab, int32_t window, const std::string& dataFile,
                 const TSavedSearchTabFields* searchState);

// The tab's columns and the database's fields from the "Tabs" keys under the
// tab's IniKey. A null database defines the columns only.
void DefineColumnsFromSettings(TDatabase* database, TTabInfo& tab);
// The tab's columns and the database's fields from the sampled captions and
// classes (one per column).
void DefineColumnsFromSample(TDatabase* database, TTabInfo& tab, const std::vector<std::string>& captions,
                             const std::vector<TColumnSample>& samples);
// Writes the tab's definition under the key prefix into section "Tabs".
void SaveTabDefinition(TDatabase* database, const TTabInfo& tab, const std::string& keyPrefix,
                       const std::string& dataFile);

// Builds a table, socket or server-search tab from its data file or saved
// search: sampling, tab data and companions, the database (made when the
// registry has none of the tab's id), columns and fields; a table or socket
// tab's definition is saved under the key prefix and the settings file
// written. A data file that is missing or cannot be opened leaves the tab as
// it was (false).
bool DefineTabFromFile(TTabInfo& tab, const std::string& keyPrefix, const std::string& dataFile,
                       const TSavedSearchTabFields* searchState);
// DefineTabFromFile for the tab of window 0 with that id; an empty data file
// or key prefix takes the tab's own. Nothing for a missing tab or when no key
// prefix is known.
void RedefineTab(int32_t tabId, const std::string& keyPrefix = {}, const std::string& dataFile = {},
                 const TSavedSearchTabFields* searchState = nullptr);

// The tab table's hook for user tab n: data file, tab data, the database
// (made when the registry has none of the id) and its columns from the
// settings. The record already holds its IniKey, name and ids.
void LoadUserTabFromSettings(int32_t window, TTabInfo& tab, int32_t n);

}  // namespace ondo
