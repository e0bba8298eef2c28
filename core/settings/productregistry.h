#pragma once
// The program's own registry key ("\Software\" + base name, under the current
// user or the local machine) and a few other registry values.
//
// Reads open keys read-only, never create them, and give the default for a
// missing key or value or a value of another type. Writes open the key with
// full access, create it when missing, and raise ERegistryException when the
// key cannot be created or the value cannot be written (under the local
// machine without the right to change the installation, for one).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace ondo {

// "\Software\" + base name.
std::string ProductKeyPath();

// `currentUser` chooses HKEY_CURRENT_USER, else HKEY_LOCAL_MACHINE.
std::string ReadProductRegString(const std::string& name, const std::string& def, bool currentUser);
int32_t ReadProductRegInteger(const std::string& name, int32_t def, bool currentUser);
void WriteProductRegString(const std::string& name, const std::string& value, bool currentUser);
void WriteProductRegInteger(const std::string& name, int32_t value, bool currentUser);
// Creates the key when missing, then deletes the value.
void DeleteProductRegValue(const std::string& name, bool currentUser);

// Values the program itself keeps under the local machine's product key (the
// log id, the channel id, the base-name seeds of test runs). An ordinary user
// of a system-wide installation may not change that key: a refused write then
// keeps the value for this run (the product reads above give it back), logs
// one line, and returns false instead of raising.
bool WriteMachineProductRegString(const std::string& name, const std::string& value);
bool WriteMachineProductRegInteger(const std::string& name, int32_t value);

// ReadProductRegString("AdminInstall", "No", local machine) == "Yes".
bool IsAdminInstall();

// Writes a string value under any key path (key created); raises as above.
void WriteRegString(const std::string& keyPath, const std::string& name, const std::string& value,
                    bool currentUser);

// The pending file-operation list: pairs of a path and a target, where an
// empty target means "delete the path". A deletion is one list entry (the
// path); a rename is carried as one entry "path" NUL "target", so that it
// survives a read and write-back unchanged. Reading gives false when the key
// or the value is missing or the value is not a multi-string (the list is
// then emptied). Writing needs an existing key; true when written.
bool ReadRegMultiString(platform::RegRoot root, const std::string& keyPath, const std::string& name,
                        std::vector<std::string>& list);
bool WriteRegMultiString(platform::RegRoot root, const std::string& keyPath, const std::string& name,
                         const std::vector<std::string>& list);

// The folder (with a trailing "/") of the program named by the value
// "UninstallString" of the local machine's uninstall entry of the base name
// (key "Software\Microsoft\Windows\CurrentVersion\Uninstall\<base name>");
// empty without one.
std::string InstallFolderFromUninstallEntry();

// A string value of any key, opened read-only: empty when the key or the
// value is missing, of another type, or cannot be read. Never raises.
// `name` "" is the key's default value.
std::string ReadRegStringQuietly(platform::RegRoot root, const std::string& keyPath, const std::string& name);

// The number before the first "." of the local machine's
// "\Software\Microsoft\Internet Explorer" value "Version"; 0 without one.
int IEMajorVersion();

}  // namespace ondo
