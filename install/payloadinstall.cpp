/*
 * Puts files into a program folder by writing each under a temporary name and renaming it into
 * place. CopyBytes and RenameOver are the two halves of ReplaceFile; ExtractPayloadEntries uses
 * the same rename for payload entries and hands archives to UnpackZip, which unpacks into a stage
 * folder before MoveUnpacked moves the members out. Temporary names start with ".install-" and
 * carry the process id. They lie in the target's folder or below the program folder, because a
 * rename cannot cross file systems.
 */
#include "install/payloadinstall.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <system_error>
#include <vector>

#include "core/messages.h"
#include "install/appendedfiles.h"
#include "install/installfiles.h"
#include "install/installutils.h"
#include "install/unzip.h"
#include "platform/registry.h"

namespace ondo {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kCopyChunk = 1 << 20;

// Lowers ASCII letters only, whatever the locale: "Setup.REG" gives ".reg", and a name without a
// dot gives "".
std::string LowerExtension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return extension;
}

// For process 42, "/opt/ondo/a.so" becomes "/opt/ondo/.install-42-a.so". The install file list
// leaves out names with this start.
std::string TempBeside(const std::string& target) {
  const fs::path path(target);
  return (path.parent_path() / (".install-" + std::to_string(::getpid()) + "-" + path.filename().string())).string();
}

bool CopyBytes(const std::string& source, std::uint64_t length, const std::string& target, unsigned mode,
               std::string& error) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    error = "cannot read " + source + ": " + std::strerror(errno);
    return false;
  }
  // Private to the owner while it is being filled; the wanted mode is set once the bytes are
  // complete.
  const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out < 0) {
    error = "cannot write " + target + ": " + std::strerror(errno);
    ::close(in);
    return false;
  }
  std::unique_ptr<char[]> buffer(new char[kCopyChunk]);
  bool ok = true;
  while (ok && length > 0) {
    const std::size_t want = length < kCopyChunk ? static_cast<std::size_t>(length) : kCopyChunk;
    const ssize_t got = ::read(in, buffer.get(), want);
    if (got < 0 && errno == EINTR) continue;
    // An end of file here means the source is shorter than `length`; that is a failure, not a
    // short copy.
    if (got <= 0) {
      ok = false;
      break;
    }
    // A write may take fewer bytes than offered: of 1000 read, 600 may go out first and the other
    // 400 on the next round.
    for (ssize_t done = 0; ok && done < got;) {
      const ssize_t put = ::write(out, buffer.get() + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      ok = put > 0;
      if (ok) done += put;
    }
    length -= static_cast<std::uint64_t>(got);
  }
  // fchmod is not subject to the umask, so the file gets exactly `mode`. The fsync puts the data
  // on disk before the caller renames the file over its target.
  ok = ok && ::fchmod(out, static_cast<mode_t>(mode)) == 0 && ::fsync(out) == 0;
  if (!ok) error = "cannot copy " + source + " to " + target + ": " + std::strerror(errno);
  // close stands first so that it runs even after a failure; its own error also counts, since it
  // can report a failed write.
  ok = ::close(out) == 0 && ok;
  ::close(in);
  if (!ok) std::remove(target.c_str());
  return ok;
}

// Renames `temp` over `target`, moving the target aside when that is refused.
bool RenameOver(const std::string& temp, const std::string& target, std::string& error) {
  std::error_code ec;
  fs::rename(temp, target, ec);
  if (!ec) return true;
  // Looks for a free name among ".old", ".old1" up to ".old999". A leftover that cannot be
  // deleted, perhaps from an earlier install, only moves the search to the next number. The first
  // usable name gets the single attempt.
  for (int i = 0; i < 1000; ++i) {
    const std::string aside = target + ".old" + (i == 0 ? std::string() : std::to_string(i));
    std::error_code ignored;
    if (fs::exists(aside, ignored)) fs::remove(aside, ignored);
    if (fs::exists(aside, ignored)) continue;
    fs::rename(target, aside, ec);
    if (ec) break;
    fs::rename(temp, target, ec);
    if (!ec) return true;
    break;
  }
  error = "cannot replace " + target + ": " + ec.message();
  std::remove(temp.c_str());
  return false;
}

// Moves the unpacked members below `stage` into `folder`, each by rename.
void MoveUnpacked(const std::string& stage, const std::string& folder, const std::string& result) {
  std::stringstream paths(result);
  std::string path;
  while (std::getline(paths, path, '\t')) {
    // `result` is a tab-separated list of paths; pieces holding the error marker are not files to
    // move.
    if (path.empty() || path.find(kZipErrorMarker) != std::string::npos) continue;
    // With the stage "/p/.install-42-unpacked", its member "sub/a.dll" goes to "/p/sub/a.dll", so
    // the parent folder may have to be made first.
    const std::string relative = fs::relative(path, stage).generic_string();
    const std::string target = (fs::path(folder) / relative).string();
    std::error_code ec;
    fs::create_directories(fs::path(target).parent_path(), ec);
    ::chmod(path.c_str(), InstallFileMode(relative));
    std::string error;
    if (ec || !RenameOver(path, target, error))
      TerminateInstall("Installation Cancelled!  Failed to copy " + target + ".", TMsgDlgType::Information, 6);
    WriteInstallerLog(target);
  }
}

void UnpackZip(const std::string& zip, const std::string& folder) {
  const std::string stage = (fs::path(folder) / (".install-" + std::to_string(::getpid()) + "-unpacked")).string();
  std::error_code ec;
  // A stage left by an earlier process with the same id would mix its files into this one.
  fs::remove_all(stage, ec);
  const std::string result = ExtractZipMembers(zip, stage, false, true);
  const std::size_t marker = result.find(kZipErrorMarker);
  if (marker != std::string::npos) {
    // Cuts out the piece that ends at the marker: in "a", tab, "b", marker, the tab is at 1 and
    // the marker at 3, which leaves "b".
    const std::size_t tab = result.rfind('\t', marker);
    const std::string failed = result.substr(tab == std::string::npos ? 0 : tab + 1, marker - (tab == std::string::npos ? 0 : tab + 1));
    // Cleared here because TerminateInstall does not return. Nothing has been moved into the
    // program folder from this archive yet.
    fs::remove_all(stage, ec);
    TerminateInstall("Installation Cancelled!  Failed to copy " + failed + ".", TMsgDlgType::Information, 6);
  }
  MoveUnpacked(stage, folder, result);
  fs::remove_all(stage, ec);
}

}  // namespace

bool ReplaceFile(const std::string& source, std::uint64_t length, const std::string& target, unsigned mode,
                 std::string& error) {
  const std::string temp = TempBeside(target);
  // The rename is tried only after a complete copy; CopyBytes deletes its own partial file.
  return CopyBytes(source, length, temp, mode, error) && RenameOver(temp, target, error);
}

void ExtractPayloadEntries(const std::string& programFile, const std::string& programFolder) {
  TAppendedFiles payload(programFile);
  for (const TAppendedFile& entry : payload.Entries()) {
    const std::string target = (fs::path(programFolder) / entry.name).string();
    const std::string temp = TempBeside(target);
    std::string error;
    if (!payload.ExtractToFile(entry.name, temp) || ::chmod(temp.c_str(), InstallFileMode(entry.name)) != 0 ||
        !RenameOver(temp, target, error)) {
      std::remove(temp.c_str());
      TerminateInstall("Installation Cancelled!  Failed to copy " + target + ".", TMsgDlgType::Information, 6);
    }
    // Logged before the type is looked at, so the log also names registry files and archives that
    // are deleted below.
    WriteInstallerLog(target);
    const std::string extension = LowerExtension(entry.name);
    if (extension == ".reg") {
      std::string importError;
      // A failed import is only logged; the install goes on.
      if (!platform::ImportRegFile(target, &importError)) WriteInstallerLog("Registry import: " + importError);
      std::remove(target.c_str());
    } else if (extension == ".zip" && entry.name != "admincontrols.zip") {
      UnpackZip(target, programFolder);
      std::string lower = entry.name;
      for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (lower != "data_path_on_first_run.zip") std::remove(target.c_str());
    }
  }
}

bool CutToExecutableImage(const std::string& path) {
  std::uint64_t imageEnd = 0;
  {
    // The inner block ends the reader's life before the file is cut. A file without entries is
    // left as it is and counts as success.
    TAppendedFiles payload(path);
    if (payload.Count() == 0) return true;
    imageEnd = payload.ImageEnd();
  }
  return ::truncate(path.c_str(), static_cast<off_t>(imageEnd)) == 0;
}

}  // namespace ondo
