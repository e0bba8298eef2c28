/*
 * Keeps one process-wide set of replaceable functions behind a mutex and answers the file source's
 * questions through it. Each query copies the set under the lock, then calls the installed
 * function from its copy or, when that slot is empty, takes the fallback. A newly installed set
 * counts for later queries; one already under way finishes with its copy.
 */
#include "scanning/files/filesourceservices.h"

#include "scanning/files/fileaccess.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "core/settings/adminini.h"
#include "core/settings/memini.h"
#include "platform/folders.h"
#include "scanning/files/watchbudget.h"

namespace ondo {
namespace {

std::mutex& ServicesMutex() {
  static std::mutex mutex;
  return mutex;
}

TFileSourceServices& Stored() {
  static TFileSourceServices services;
  return services;
}

// Returns a copy so that the lock is gone before a service runs; a service may then query or
// install services itself without deadlocking on the non-recursive mutex.
TFileSourceServices Current() {
  std::lock_guard<std::mutex> guard(ServicesMutex());
  return Stored();
}

}  // namespace

// Replaces the whole set: slots left empty in `services` lose whatever was installed there.
void SetFileSourceServices(const TFileSourceServices& services) {
  std::lock_guard<std::mutex> guard(ServicesMutex());
  Stored() = services;
}

TFileSourceServices FileSourceServices() { return Current(); }

bool ViewerEnabled() {
  auto services = Current();
  return services.viewerEnabled ? services.viewerEnabled() : true;
}

bool ViewerUsable() {
  auto services = Current();
  return services.viewerUsable ? services.viewerUsable() : ViewerEnabled();
}

bool ViewerInstalled() {
  auto services = Current();
  return services.viewerInstalled ? services.viewerInstalled() : true;
}

bool FilterPackInstalled() {
  auto services = Current();
  return services.filterPackInstalled ? services.filterPackInstalled() : true;
}

bool AdminOptionBool(const std::string& section, const std::string& key, bool def) {
  auto services = Current();
  if (services.adminOption) return services.adminOption(section, key, def);
  std::ifstream in(platform::JoinPath(platform::ProgramFolder(), "adminoptions.ini"), std::ios::binary);
  if (!in) return def;
  std::stringstream text;
  text << in.rdbuf();
  TMemIniFile ini;
  ini.Parse(text.str());
  const auto value = ini.Value(section, key);
  if (!value) return def;
  if (*value == "true" || *value == "True" || *value == "TRUE") return true;
  // "0" gives false and "7" gives true; text that stol rejects, or a number out of its range, ends
  // in `def`.
  try {
    return std::stol(*value) != 0;
  } catch (...) {
    return def;
  }
}

std::size_t UserWatchLimit() {
  auto services = Current();
  return services.userWatchLimit ? services.userWatchLimit() : ReadUserWatchLimit();
}

std::string GetEudoraMailFolder() {
  auto services = Current();
  if (services.eudoraMailFolder) return services.eudoraMailFolder();
  TAdminIni* ini = StateIni();
  if (!ini) return {};
  const std::string folder = ini->ReadString("General", "EudoraFolder", "");
  // With the error code, is_directory answers false instead of throwing when the folder cannot be
  // examined.
  std::error_code error;
  return !folder.empty() && std::filesystem::is_directory(folder, error) ? folder : std::string();
}

bool GetFileReadAcl(const std::string& path, std::string& allow, std::string& deny) {
  auto services = Current();
  // Cleared first so that no text from an earlier file survives a failed read.
  allow.clear();
  deny.clear();
  return services.fileReadAcl ? services.fileReadAcl(path, allow, deny) : ReadPathAccess(path, allow, deny);
}

}  // namespace ondo
