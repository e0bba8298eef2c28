#pragma once
// The check of the installed portal toolbar that the install steps make:
// its in-process server file from the registry (the default value of
// "InprocServer32" under the class id in HKEY_CLASSES_ROOT), its product
// version, and whether that is at least 6, 1, 2, 0. The four numbers compare
// as numbers ("6, 1, 10, 0" is newer than "6, 1, 2, 0"); a file without
// version information ("Unknown") counts as new enough. Each step is a line
// of "installer.log".
#include <string>

namespace ondo {

inline constexpr const char* kPortalToolbarClassId = "{5C4E2B7A-91D3-4F0E-B6A8-3E7D1C9F2A64}";
inline constexpr const char* kRequiredToolbarVersion = "6, 1, 2, 0";

// True when `version` is at least `required` ("Unknown" always is).
bool ToolbarVersionAtLeast(const std::string& version, const std::string& required);
bool CheckToolbarVersion();

}  // namespace ondo
