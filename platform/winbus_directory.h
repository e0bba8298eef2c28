#pragma once
// The per-user directory behind the window messages: one small file per
// published window, the listener sockets of the processes and the table of
// registered message names, all in one folder.
//
//   w-<handle, 16 hex digits>   pid=, start= (the process's start time),
//                               class=, title= (line breaks and "\" escaped)
//   p-<pid>.sock                the listener of process <pid>
//   messages                    "<number in hex> <name>" lines, under flock
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/winbus.h"

namespace ondo::platform::directory {

// Writes (or rewrites) the entry of a window of this process.
bool WriteEntry(const std::string& folder, const WindowInfo& info, std::string* error);
void RemoveEntry(const std::string& folder, HWND hwnd);
// The entry when its process still lives; a dead process's entry is removed.
std::optional<WindowInfo> ReadLiveEntry(const std::string& folder, HWND hwnd);
// Every live entry, oldest handle of each process first; dead ones removed.
std::vector<WindowInfo> ListLive(const std::string& folder);

std::string SocketPath(const std::string& folder, pid_t pid);

// The number of a registered message name, added to the table when new.
// 0 when the table cannot be used or is full.
std::uint32_t MessageNumber(const std::string& folder, const std::string& name);

}  // namespace ondo::platform::directory
