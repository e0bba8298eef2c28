/*
 * Gives the install steps their log line, their fatal exit, registry pruning and a few path
 * helpers. TerminateInstall ties several of them together: it logs, shows the message, releases
 * the graphics module and exits. The path of that module's temporary copy is the one piece of
 * state kept here, stored by one function and taken by another under a mutex.
 */
#include "install/installutils.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "core/exitcodes.h"
#include "core/graphicsmodule.h"
#include "core/logs/usagelog.h"
#include "core/text/asciitext.h"

namespace ondo {
namespace {

std::mutex g_graphicsMutex;
std::string g_graphicsCopy;

bool Kept(const std::string& name, const std::vector<std::string>& keep) {
  for (const std::string& kept : keep)
    if (EqualsNoCase(kept, name)) return true;
  return false;
}

// Prunes the open key of `reg` (its path `keyPath`); the values left.
int PruneOpenKey(platform::TRegistry& reg, const std::string& keyPath, const std::vector<std::string>& keep,
                 bool recurse, bool deleteEmptied) {
  int left = 0;
  for (const std::string& name : reg.GetValueNames()) {
    if (Kept(name, keep)) {
      ++left;
    } else if (!reg.DeleteValue(name)) {
      // A value that could not be deleted counts as left too, so its key is not taken for emptied
      // and removed.
      ++left;
    }
  }
  if (!recurse) return left;
  for (const std::string& subkey : reg.GetKeyNames()) {
    const std::string path = keyPath + "\\" + subkey;
    platform::TRegistry sub;
    sub.SetRootKey(reg.RootKey());
    if (!sub.OpenKey(path, false)) continue;
    const int subLeft = PruneOpenKey(sub, path, keep, recurse, deleteEmptied);
    sub.CloseKey();
    // Only the subkey's own values count. With `keep` holding "Ver", a subkey with "ver" and "Old"
    // gives 1 and stays; one with just "Old" gives 0 and goes.
    if (deleteEmptied && subLeft == 0) reg.DeleteKey(path);
  }
  return left;
}

}  // namespace

void WriteInstallerLog(const std::string& line) {
  try {
    WriteLogLine(line, true, kInstallerLogName, false, false);
  } catch (...) {
  }
}

void SetPayloadGraphicsCopy(const std::string& path) {
  std::lock_guard lock(g_graphicsMutex);
  g_graphicsCopy = path;
}

void ReleasePayloadGraphics() {
  UnloadGraphicsModule();
  std::string copy;
  {
    std::lock_guard lock(g_graphicsMutex);
    // The swap empties the shared path under the lock, so a second call finds nothing to delete.
    std::swap(copy, g_graphicsCopy);
  }
  if (!copy.empty()) std::remove(copy.c_str());
}

void TerminateInstall(const std::string& message, TMsgDlgType kind, std::uint8_t exitCode) {
  WriteInstallerLog("Installation terminated: " + message);
  ShowMessageDialog(message, kind, mbOK, 0, mrOk, true);
  ReleasePayloadGraphics();
  ExitProgram(exitCode);
}

void DeleteFileOnReboot(const std::string& path) {
  std::error_code ec;
  // Looks at a link itself, not at what it points to, so a link is removed and its target stays.
  const auto status = std::filesystem::symlink_status(path, ec);
  if (ec || status.type() == std::filesystem::file_type::not_found) return;
  if (status.type() == std::filesystem::file_type::directory) {
    if (std::filesystem::is_empty(path, ec) && !ec) std::filesystem::remove(path, ec);
    else ec = std::make_error_code(std::errc::directory_not_empty);
  } else {
    std::filesystem::remove(path, ec);
  }
  if (ec) WriteInstallerLog("Could not delete " + path + ": " + ec.message());
}

int PruneRegistryKey(platform::RegRoot root, const std::string& keyPath, const std::vector<std::string>& keep,
                     bool recurse, bool deleteEmptied) {
  try {
    platform::TRegistry reg;
    reg.SetRootKey(root);
    if (!reg.KeyExists(keyPath) || !reg.OpenKey(keyPath, false)) return 0;
    return PruneOpenKey(reg, keyPath, keep, recurse, deleteEmptied);
  } catch (const platform::ERegistryException&) {
    return 0;
  }
}

bool PathToPidl(const std::string& path, std::string& resolved) {
  if (path.empty()) return false;
  const QString absolute = QDir::cleanPath(QFileInfo(QString::fromStdString(path)).absoluteFilePath());
  // Set even when the result is false; only an empty `path` leaves `resolved` untouched. In
  // "/tmp", "a/../b" gives "/tmp/b".
  resolved = absolute.toStdString();
  return QFileInfo::exists(absolute);
}

}  // namespace ondo
