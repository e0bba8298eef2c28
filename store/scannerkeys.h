#pragma once
// Names of the settings that belong to one source scanner. A scanner is a
// database id and a scanner kind (its client id, 1 to 13); its settings keys
// carry the infix "<database caption><kind's settings name>" ("AllOutlook",
// "AllFiles"), as in "LastDaily" + infix + "Scan" and the folder-option
// sections "General" + infix + "FolderOptions".
#include <cstdint>
#include <string>
#include <vector>

namespace ondo {

// The kind's settings name ("Outlook", "ContactsOE", "Files", "IMTellan!", ...);
// empty for a number that is no scanner kind.
std::string ScannerKindSettingsName(int32_t kind);

// The database's caption followed by the kind's settings name. A database
// that does not exist contributes an empty caption.
std::string ScannerSettingKey(int32_t databaseId, int32_t kind);

// "General" + ScannerSettingKey + "FolderOptions": the numbered folder entries
// ("000000.Name", "000000.State", ...) of the scanner's older folder options.
std::string FolderOptionsSection(int32_t databaseId, int32_t kind);

// "General" + the All database's infix for the Lotus kind + "DBOptions".
std::string LotusDbOptionsSection();

// The "Name" entries of the Lotus database options in order, up to the first
// empty one; empty when there is none or no settings store yet.
std::vector<std::string> LotusDbOptionNames();

}  // namespace ondo
