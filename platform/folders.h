#pragma once
// Per-user folders of the program on Linux, and the one path-join helper.
//
//   program folder  the folder of the running executable, as it is (case kept)
//   data root       $XDG_DATA_HOME, else ~/.local/share; a base name's data
//                   folder is <data root>/<base name>
//   config home     $XDG_CONFIG_HOME, else ~/.config
//   state home      $XDG_STATE_HOME, else ~/.local/state
//   runtime folder  $XDG_RUNTIME_DIR/ondo, else <temp>/ondo-runtime-<uid>;
//                   created 0700, for sockets and lock files only
//   machine runtime $ONDO_MACHINE_RUNTIME_DIR, else /run/ondo when writable,
//                   else the runtime folder ("Global\" names live here)
//   temp folder     $TMPDIR (else /tmp) + /ondo-<uid>, created 0700
//
// Private folders are refused (empty result, reason in *error) when they are
// a symbolic link, not a folder, or owned by another user; a folder of ours
// with wider rights is narrowed to 0700.
#include <string>

namespace ondo::platform {

// The running executable and its folder, read once per process.
std::string ProgramFolder();
std::string ProgramPath();
std::string HomeFolder();
std::string DataRoot();
std::string DataFolderFor(const std::string& baseName);
std::string ConfigHome();
std::string StateHome();
std::string RuntimeFolder(std::string* error = nullptr);
std::string MachineRuntimeFolder(std::string* error = nullptr);
std::string UserTempFolder(std::string* error = nullptr);

// Creates `path` (and its parents) when missing and checks that it is a real
// folder owned by this user with mode 0700. Returns false with a reason.
bool EnsurePrivateFolder(const std::string& path, std::string* error = nullptr);

// Joins two path pieces with exactly one "/" between them. An empty piece
// leaves the other as it is; an absolute `tail` is still appended below `head`.
std::string JoinPath(const std::string& head, const std::string& tail);

}  // namespace ondo::platform
