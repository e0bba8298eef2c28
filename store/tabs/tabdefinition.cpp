#include "store/tabs/tabdefinition.h"

#include <QString>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "core/settings/adminini.h"
#include "core/text/dates.h"
#include "core/settings/memini.h"
#include "core/text/strings.h"
#include "core/text/textfiles.h"
#include "platform/eventlog.h"
#include "store/lists/bufferedfile.h"
#include "store/tabs/columntable.h"
#include "store/tabs/genericdatabase.h"
#include "store/savedsearchtype.h"
#include "store/tabs/tabdata.h"
#include "store/tabs/tabtable.h"
#include "store/tabs/usertabhost.h"

namespace ondo {
namespace {

constexpr const char* kExtraFieldName = "cols";
constexpr int32_t kUserColumnWidth = 100;

bool IsBlank(char c) { return c == ' '; }

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() &&
         EqualsIgnoringCase(std::string(text.substr(text.size() - end.size())), std::string(end));
}

void DefineExtraField(TDatabase* database, std::vector<TGenericFieldInfo>* infos, int32_t position) {
  if (database) database->DefineField(position, kExtraFieldName, kGenericTypeNone, 3, true, false, false, -1);
  if (infos) (*infos)[static_cast<size_t>(position)] = {kExtraFieldName, kGenericTypeNone, true, false};
}

// The field infos of a generic database, sized for the tab's fields; null
// for any other database.
std::vector<TGenericFieldInfo>* PrepareFields(TDatabase* database, int32_t columns) {
  if (database) database->SetFieldCount(columns + 1);
  auto* generic = dynamic_cast<TGenericDatabase*>(database);
  if (!generic) return nullptr;
  generic->FieldInfos.assign(static_cast<size_t>(columns) + 1, {});
  return &generic->FieldInfos;
}

// The saved search read from a file through the host; false when it cannot be read.
bool ReadSavedSearchFile(const std::string& path, TSavedSearchTabFields& fields) {
  return UserTabHost().ReadSavedSearch(path, fields);
}

void TakeSavedSearch(TTabInfo& tab, TTabData& data, const TSavedSearchTabFields& search) {
  data.Location = search.location;
  data.Port = search.port;
  for (size_t i = 0; i < data.ServerTexts.size(); ++i) data.ServerTexts[i] = search.serverTexts[i];
  data.Flags = {search.flags[0], search.flags[1]};
  data.Template = search.templateText;
  tab.Kind = kServerSearchTab;
}

void ReadIniCompanion(TTabInfo& tab, TTabData& data, const std::string& path) {
  std::string text;
  if (!ReadWholeFile(path, text)) return;
  TMemIniFile ini;
  ini.Parse(text);
  auto value = [&](const char* key, const std::string& def) { return ini.Value("INet", key).value_or(def); };
  auto number = [&](const char* key, int32_t def) {
    bool ok = false;
    const int32_t n = QString::fromStdString(value(key, "")).trimmed().toInt(&ok);
    return ok ? n : def;
  };
  tab.UniqueField = number("UniqueField", 0);
  tab.PathField = number("Path", -1);
  tab.NameField = number("Name", -1);
  tab.FlagsField = number("Flags", -1);
  tab.UrlField = number("UrlField", 0);
  tab.PageUrlField = number("PageUrlField", 0);
  data.Location = value("DBLocation", "**");
  data.Port = value("DBPort", "**");
  if (number("ServerSearch", 0) != 0)
    tab.Kind = kServerSearchTab;
  else if (data.Location != "**")
    tab.Kind = kSocketTab;
  else
    tab.Kind = kTableTab;
}

int32_t ColumnOfCaption(const TTabInfo& tab, const std::string& caption) {
  for (int32_t i = 0; i < tab.ColumnCount(); ++i)
    if (tab.Columns[static_cast<size_t>(i)].Caption == caption) return i;
  return -1;
}

// The registry's database of the tab, made (and kept by the tab table) when
// there is none. Null when it cannot be made.
TDatabase* TabDatabaseMade(const TTabInfo& tab) {
  if (TDatabase* database = FindDatabase(tab.DatabaseId)) return database;
  try {
    std::unique_ptr<TUIDatabase> made = tab.Kind == kServerSearchTab
                                            ? UserTabHost().CreateServerSearchDatabase(tab)
                                            : std::make_unique<TGenericDatabase>(tab);
    return made ? AdoptTabDatabase(std::move(made)) : nullptr;
  } catch (const std::exception& error) {
    platform::LogEvent(platform::EventType::Error, error.what());
    return nullptr;
  }
}

}  // namespace

TAdminIni& TabSettings() {
  TAdminIni* ini = StateIni();
  if (!ini) throw std::runtime_error("User tabs: no settings store");
  return *ini;
}

uint8_t NumberClass(std::string_view value) {
  size_t start = 0;
  while (start < value.size() && IsBlank(value[start])) ++start;
  if (start == value.size()) return 4;  // empty, or blanks only
  size_t end = value.size();
  while (end > start && IsBlank(value[end - 1])) --end;
  if (value[start] == '-') ++start;
  const std::string_view number = value.substr(start, end - start);
  if (number.size() > 1 && number[0] == '0' && number[1] >= '0' && number[1] <= '9')
    return 0;  // a code like 0123
  int digits = 0;
  int points = 0;
  for (const char c : number) {
    if (c >= '0' && c <= '9')
      ++digits;
    else if (c == '.')
      ++points;
    else
      return 0;
  }
  if (digits == 0) return 0;
  return points == 0 ? 3 : points == 1 ? 2 : 1;
}

void SampleRow(std::vector<TColumnSample>& columns, const std::vector<std::string>& values) {
  const size_t count = std::min(columns.size(), values.size());
  for (size_t i = 0; i < count; ++i) {
    TColumnSample& column = columns[i];
    const std::string& value = values[i];
    column.numberClass = std::min(column.numberClass, NumberClass(value));
    TDateTime date = 0;
    const uint8_t dateClass = value.empty() ? 2 : ParseNumericDateTime(value, date) ? 1 : 0;
    column.dateClass = std::min(column.dateClass, dateClass);
    if (value.size() > kBigValueLength) column.big = true;
  }
}

int32_t SampledDataType(const TColumnSample& sample) {
  const uint8_t n = sample.numberClass;
  const uint8_t d = sample.dateClass;
  if (n == 4 && d == 2) return kGenericTypeWhole;  // no values at all
  if (n > 0 && d > 0) return kGenericTypeText;
  if (n == 0) return d == 1 ? kGenericTypeDate : kGenericTypeText;
  return n == 1 ? kGenericTypeDotted : n == 2 ? kGenericTypeNumber : kGenericTypeWhole;
}

bool HasSavedSearchExtension(std::string_view path) {
  return EndsWithIgnoringCase(path, kSavedSearchExtension);
}

std::string SavedSearchBesideTable(const std::string& dataFile) {
  static constexpr std::string_view kTable = ".table";
  const size_t slash = dataFile.rfind('/');
  const std::string_view name = std::string_view(dataFile).substr(slash == std::string::npos ? 0 : slash + 1);
  if (name.size() <= kTable.size() || !EndsWithIgnoringCase(name, kTable)) return {};
  return dataFile.substr(0, dataFile.size() - kTable.size()) + kSavedSearchExtension;
}

void InitTabData(TTabInfo& tab, int32_t window, const std::string& dataFile,
                 const TSavedSearchTabFields* searchState) {
  tab.Kind = kTableTab;
  tab.UniqueField = tab.PathField = tab.NameField = tab.FlagsField = -1;
  tab.UrlField = tab.PageUrlField = 0;
  auto data = CreateTabData(tab.TabId, tab.DatabaseId, searchState != nullptr, dataFile);
  data->RowValues.resize(static_cast<size_t>(tab.ColumnCount()));
  {
    // The scanner thread takes the tab's data under the lock (a tab defined
    // again replaces it while its scan may be stepping).
    std::lock_guard guard(TabTableLock());
    tab.TabData = data;
  }
  if (window != 0 || !tab.IsUserTab()) return;
  TSavedSearchTabFields fromFile;
  if (!searchState && HasSavedSearchExtension(dataFile) && ReadSavedSearchFile(dataFile, fromFile))
    searchState = &fromFile;
  if (searchState) {
    TakeSavedSearch(tab, *data, *searchState);
    return;
  }
  if (std::filesystem::exists(dataFile + ".ini")) ReadIniCompanion(tab, *data, dataFile + ".ini");
  if (!ReadWholeFile(dataFile + ".template", data->Template)) data->Template.clear();
}

void DefineColumnsFromSettings(TDatabase* database, TTabInfo& tab) {
  TAdminIni& ini = TabSettings();
  const int32_t count = tab.ColumnCount();
  std::vector<TGenericFieldInfo>* infos = PrepareFields(database, count);
  for (int32_t i = 0; i < count; ++i) {
    const std::string key = tab.IniKey + "Column" + std::to_string(i);
    auto text = [&](const char* name, const std::string& def) {
      return ini.ReadString(kTabsSection, key + name, def);
    };
    auto flag = [&](const char* name, bool def) { return ini.ReadBool(kTabsSection, key + name, def); };
    TColumnInfo& column = tab.Columns[static_cast<size_t>(i)];
    column.Caption = text("Name", "");
    column.FieldId = i;
    std::string fieldName = text("FieldName", std::to_string(i));
    if (!AllDigits(fieldName)) fieldName = std::to_string(i);
    column.RightAlign = flag("RightAlign", false);
    column.KeepRightEnd = flag("Right", false);
    column.Kind = flag("Date", false)                ? kColumnDateTime
                  : flag("Comma", column.RightAlign) ? kColumnNumber
                                                     : kColumnText;
    column.HasSearchEdit = flag("Search", false);
    column.Width = kUserColumnWidth;
    const bool big = flag("IsBig", false);
    const bool inColumns = flag("InCols", true);
    const int32_t dataType = ini.ReadInteger(kTabsSection, key + "FieldDataType", kGenericTypeText);
    if (database) {
      database->DefineField(i, fieldName, dataType, 0, big, inColumns, false, -1);
      database->SetColumnCaption(column.Caption, i);
    }
    if (infos) (*infos)[static_cast<size_t>(i)] = {fieldName, dataType, big, inColumns};
  }
  DefineExtraField(database, infos, count);
}

void DefineColumnsFromSample(TDatabase* database, TTabInfo& tab, const std::vector<std::string>& captions,
                             const std::vector<TColumnSample>& samples) {
  const auto count = static_cast<int32_t>(captions.size());
  tab.Columns.resize(captions.size());
  std::vector<TGenericFieldInfo>* infos = PrepareFields(database, count);
  for (int32_t i = 0; i < count; ++i) {
    const TColumnSample& sample = samples[static_cast<size_t>(i)];
    const int32_t type = SampledDataType(sample);
    const std::string name = std::to_string(i);
    const TGenericFieldInfo info = sample.big ? TGenericFieldInfo{name, kGenericTypeNone, true, false}
                                              : TGenericFieldInfo{name, type, false, true};
    if (database) database->DefineField(i, name, info.DataType, 0, info.Big, info.InColumns, false, -1);
    if (infos) (*infos)[static_cast<size_t>(i)] = info;
    const uint8_t kind = type == kGenericTypeWhole  ? kColumnNumber
                         : type == kGenericTypeDate ? kColumnDateTime
                         : i == tab.FlagsField      ? kColumnFileFlags
                                                    : kColumnText;
    TColumnInfo& column = tab.Columns[static_cast<size_t>(i)];
    SetColumnInfo(column, captions[static_cast<size_t>(i)], i, sample.numberClass > 0, false, kind,
                  kUserColumnWidth);
    if (database) database->SetColumnCaption(column.Caption, i);
  }
  DefineExtraField(database, infos, count);
}

void SaveTabDefinition(TDatabase* database, const TTabInfo& tab, const std::string& keyPrefix,
                       const std::string& dataFile) {
  TAdminIni& ini = TabSettings();
  TSettingsBatch batch(ini);
  ini.WriteString(kTabsSection, keyPrefix + "File", dataFile);
  ini.WriteString(kTabsSection, keyPrefix + "Name", tab.Name);
  ini.WriteInteger(kTabsSection, keyPrefix + "ID", tab.TabId);
  ini.WriteInteger(kTabsSection, keyPrefix + "NumCols", tab.ColumnCount());
  auto* generic = dynamic_cast<TGenericDatabase*>(database);
  for (int32_t i = 0; i < tab.ColumnCount(); ++i) {
    const TColumnInfo& column = tab.Columns[static_cast<size_t>(i)];
    TGenericFieldInfo info{std::to_string(i), kGenericTypeText, false, true};
    if (generic && static_cast<size_t>(i) < generic->FieldInfos.size())
      info = generic->FieldInfos[static_cast<size_t>(i)];
    const std::string key = keyPrefix + "Column" + std::to_string(i);
    ini.WriteString(kTabsSection, key + "Name", column.Caption);
    ini.WriteString(kTabsSection, key + "FieldName", info.FieldName);
    ini.WriteInteger(kTabsSection, key + "FieldDataType", info.DataType);
    ini.WriteBool(kTabsSection, key + "RightAlign", column.RightAlign);
    ini.WriteBool(kTabsSection, key + "Right", column.KeepRightEnd);
    ini.WriteBool(kTabsSection, key + "Date", column.Kind == kColumnDateTime);
    ini.WriteBool(kTabsSection, key + "Comma", column.Kind == kColumnNumber);
    ini.WriteBool(kTabsSection, key + "Search", column.HasSearchEdit);
    ini.WriteBool(kTabsSection, key + "IsBig", info.Big);
    ini.WriteBool(kTabsSection, key + "InCols", info.InColumns);
  }
}

bool DefineTabFromFile(TTabInfo& tab, const std::string& keyPrefix, const std::string& dataFile,
                       const TSavedSearchTabFields* searchState) {
  TSavedSearchTabFields fromFile;
  if (!searchState && HasSavedSearchExtension(dataFile) && ReadSavedSearchFile(dataFile, fromFile))
    searchState = &fromFile;
  std::vector<std::string> captions;
  std::vector<TColumnSample> samples;
  if (searchState) {
    captions = SplitFields(searchState->captions, '\t');
    samples.resize(captions.size());
    SampleRow(samples, SplitFields(searchState->sampleRow, '\t'));
  } else {
    if (!std::filesystem::exists(dataFile)) return false;
    try {
      TBufferedFile file(dataFile, 0);
      captions = SplitFields(file.ReadLine(), '\t');
      samples.resize(captions.size());
      for (int32_t row = 0; row < kMaxSampledRows; ++row) {
        const std::string line = file.ReadLine();
        if (line.empty()) break;
        SampleRow(samples, SplitFields(line, '\t'));
      }
    } catch (const EBufferedFileError&) {
      return false;  // cannot be opened or read: the tab stays as it was
    }
  }
  tab.Columns.resize(captions.size());
  InitTabData(tab, 0, dataFile, searchState);
  TDatabase* database = TabDatabaseMade(tab);
  DefineColumnsFromSample(database, tab, captions, samples);
  if (searchState) {
    tab.PathField = ColumnOfCaption(tab, searchState->pathField);
    tab.NameField = ColumnOfCaption(tab, searchState->nameField);
    tab.FlagsField = ColumnOfCaption(tab, searchState->flagsField);
    if (searchState->SearchKind() == kInternetSearchKind) tab.UniqueField = tab.NameField;
  }
  if (tab.Kind != kServerSearchTab) SaveTabDefinition(database, tab, keyPrefix, dataFile);
  TabSettings().UpdateFile();
  return true;
}

void RedefineTab(int32_t tabId, const std::string& keyPrefix, const std::string& dataFile,
                 const TSavedSearchTabFields* searchState) {
  TabInfoPtr tab = LookupTabInfo(0, tabId);
  if (!tab) return;
  const std::string file = !dataFile.empty() ? dataFile
                           : tab->TabData    ? tab->TabData->DataFile
                                             : std::string();
  const std::string prefix = !keyPrefix.empty() ? keyPrefix : tab->IniKey;
  if (prefix.empty()) return;
  DefineTabFromFile(*tab, prefix, file, searchState);
}

void LoadUserTabFromSettings(int32_t window, TTabInfo& tab, int32_t) {
  TAdminIni& ini = TabSettings();
  const std::string dataFile = ini.ReadString(kTabsSection, tab.IniKey + "File", "");
  tab.Columns.resize(
      static_cast<size_t>(std::max(ini.ReadInteger(kTabsSection, tab.IniKey + "NumCols", 0), 0)));
  InitTabData(tab, window, dataFile, nullptr);
  DefineColumnsFromSettings(TabDatabaseMade(tab), tab);
}

}  // namespace ondo
