#pragma once
// The install code's shared utilities: its log, the one way an install step
// gives up, deleting files that may still be in use, pruning a registry key
// and checking a shell path.
#include <cstdint>
#include <string>
#include <vector>

#include "core/messages.h"
#include "platform/registry.h"

namespace ondo {

inline constexpr const char* kInstallerLogName = "installer.log";

// Appends a line to "installer.log" in the data folder (forced: written
// whatever the usage-log settings say); a line that cannot be written is lost.
void WriteInstallerLog(const std::string& line);

// The graphics module loaded from the installer's payload: its temporary
// copy, deleted when the module is released.
void SetPayloadGraphicsCopy(const std::string& path);
// Unloads the graphics module and deletes its temporary copy.
void ReleasePayloadGraphics();

// Logs "Installation terminated: <message>", shows the message with one OK
// button (even in server mode), releases the graphics module and ends the
// process with `exitCode`.
[[noreturn]] void TerminateInstall(const std::string& message, TMsgDlgType kind, std::uint8_t exitCode);

// Deletes a file now (a running program keeps its open copy), or a folder
// when it is empty. What cannot go is logged and left: it would not go at a
// restart either.
void DeleteFileOnReboot(const std::string& path);

// Deletes each value of the key whose name (in any letter case) is not in
// `keep`; with `recurse` every subkey is pruned the same way, and with
// `deleteEmptied` a subkey left without values goes with all below it. The
// number of values left in the key; 0, with nothing changed, when the key
// cannot be opened.
int PruneRegistryKey(platform::RegRoot root, const std::string& keyPath, const std::vector<std::string>& keep,
                     bool recurse, bool deleteEmptied);

// The cleaned absolute form of `path` in `resolved`; true when it exists.
bool PathToPidl(const std::string& path, std::string& resolved);

}  // namespace ondo
