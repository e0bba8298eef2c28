#pragma once
// Writing the installer's payload into a program folder. No file is ever
// written over in place (a running program maps its files): each is written
// beside its target and renamed over it, with the modes of installfiles.h.
#include <cstdint>
#include <string>

namespace ondo {

// Copies the first `length` bytes of `source` to `target` that way; when the
// rename is refused the target is moved aside to "<target>.old" (or ".old1",
// ".old2" ...) first. False with `error` set on failure.
bool ReplaceFile(const std::string& source, std::uint64_t length, const std::string& target, unsigned mode,
                 std::string& error);

// Every entry of `programFile`'s payload, in list order, written into
// `programFolder`: ".reg" entries are imported into the registry and
// deleted; ".zip" entries (but "admincontrols.zip") are unpacked into the
// folder and deleted ("data_path_on_first_run.zip" stays); the rest stay
// as written. Each written path goes to the installer log. A file that
// cannot be written ends the install (TerminateInstall, code 6).
void ExtractPayloadEntries(const std::string& programFile, const std::string& programFolder);

// Cuts an installed copy of the installer to its executable image (the
// program without its payload); false when it cannot be cut.
bool CutToExecutableImage(const std::string& path);

}  // namespace ondo
