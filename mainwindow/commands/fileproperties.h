#pragma once
// "Properties..." of the Files tab: the desktop's properties window for the
// selected rows' files and folders (platform/fileproperties.h). Only on the
// Files tab and not while the program closes; with 10 or more rows selected
// the user confirms first ("Are you sure you want to perform this operation
// on <n> files?"). A row's path is its folder (field 3 of the All database)
// with its name (field 2) unless the row is a folder (the third character of
// field 11, padded with "0" to three, is "1"). A path on a network mount
// whose root does not answer within 5 polls 100 ms apart is skipped; a path
// inside a ".zip" archive that exists shows the member extracted to a
// temporary file; any other path that does not exist is skipped. No file
// manager: one event-log line. User-interface thread.
#include <cstdint>
#include <string>
#include <vector>

namespace ondo {

class TMainForm;

// The path of a row from its fields (folder, name, flags text).
std::string RowPath(const std::string& folder, const std::string& name, const std::string& flags);

// What the properties window shows for a row's path (`name` the row's name,
// the member looked for in a ".zip" archive): the path when it exists, the
// extracted member, or "" (skipped) as said above.
std::string PropertiesTarget(const std::string& path, const std::string& name);

// The targets of the selected items, in item order ("" ones left out).
std::vector<std::string> SelectedRowPaths(TMainForm& form);

void FilePropertiesButtonClick(TMainForm& form);

}  // namespace ondo
