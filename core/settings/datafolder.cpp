#include "core/settings/datafolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/settings/buildidentity.h"
#include "core/filehelpers.h"
#include "core/messages.h"
#include "core/processstate.h"
#include "core/settings/productregistry.h"
#include "core/settings/safeini.h"
#include "core/startmodes.h"
#include "core/text/versiontexts.h"
#include "platform/eventlog.h"
#include "platform/folders.h"
#include "platform/registry.h"

namespace ondo {
namespace fs = std::filesystem;
namespace {

using platform::TRegistry;

void ShowError(const std::string& text) { ShowMessageDialog(text, TMsgDlgType::Error, mbOK, 0, mrOk); }

void CreateFolder(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
}

bool IsInside(const fs::path& inner, const fs::path& outer) {
  auto o = outer.begin(), i = inner.begin();
  for (; o != outer.end(); ++o, ++i)
    if (i == inner.end() || *i != *o) return false;
  return true;
}

// Moves one entry; across file systems by copy and delete. On a failed copy
// the partial copy is removed and the original stays.
bool MoveEntry(const fs::path& source, const fs::path& target) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(target, ec))) return false;
  fs::rename(source, target, ec);
  if (!ec) return true;
  if (ec != std::errc::cross_device_link) return false;
  fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove_all(target, ignored);
    return false;
  }
  fs::remove_all(source, ec);
  return !ec;
}

// Narrows one entry of ours to `mode` unless it is narrow already.
bool Narrow(const fs::path& path, mode_t mode, std::string* failed) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode) || st.st_uid != ::getuid()) return true;
  if ((st.st_mode & 07777 & ~mode) == 0) return true;
  if (::chmod(path.c_str(), (st.st_mode & 07777) & mode) == 0) return true;
  if (failed->empty()) *failed = path.string() + ": " + std::strerror(errno);
  return false;
}

std::string QuotedPath(const std::string& path) { return "\"" + path + "\""; }

std::string WithoutSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Tells the user what became of a relocation that did not complete.
void ReportFailedMove(TMoveResult result, const std::string& dataFolder, const std::string& newPath) {
  if (result == TMoveResult::NotMoved) {
    ShowError("Sorry, could not relocate index folders to " + QuotedPath(newPath));
    return;
  }
  ShowError("Uh oh... Something went wrong relocating the index folders to " + QuotedPath(newPath) +
            ". Your index files are partly in " + QuotedPath(dataFolder) + " and partly in " +
            QuotedPath(newPath) + "; nothing was deleted.");
}

}  // namespace

bool MakeDataFolderPrivate(const std::string& dataFolder) {
  ::umask(077);
  std::string failed;
  bool ok = Narrow(dataFolder, 0700, &failed);
  std::error_code ec;
  fs::recursive_directory_iterator it(dataFolder, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const fs::file_status status = it->symlink_status(ec);
    if (ec) break;
    if (fs::is_directory(status)) ok = Narrow(it->path(), 0700, &failed) && ok;
    else if (fs::is_regular_file(status)) ok = Narrow(it->path(), 0600, &failed) && ok;
  }
  if (!ok) platform::LogEvent(platform::EventType::Warning, "Could not make the data folder private: " + failed);
  return ok;
}

TMoveResult MoveIndexFiles(const std::string& from, const std::string& to) {
  std::error_code ec;
  const fs::path source = fs::weakly_canonical(from, ec);
  if (ec || !fs::is_directory(source, ec)) return TMoveResult::NotMoved;
  const fs::path target = fs::weakly_canonical(to, ec);
  if (ec || IsInside(target, source) || IsInside(source, target)) return TMoveResult::NotMoved;
  if (fs::exists(fs::symlink_status(target, ec))) {
    if (!fs::is_directory(target, ec) || !fs::is_empty(target, ec)) return TMoveResult::NotMoved;
  } else if (!fs::create_directories(target, ec)) {
    return TMoveResult::NotMoved;
  }
  std::vector<fs::path> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(source, ec)) names.push_back(entry.path().filename());
  if (ec) return TMoveResult::NotMoved;
  std::vector<fs::path> moved;
  for (const fs::path& name : names) {
    if (MoveEntry(source / name, target / name)) {
      moved.push_back(name);
      continue;
    }
    bool allBack = true;
    for (const fs::path& back : moved) allBack = MoveEntry(target / back, source / back) && allBack;
    return allBack ? TMoveResult::NotMoved : TMoveResult::Split;
  }
  return TMoveResult::Moved;
}

void RewriteTabFilePaths(const std::string& oldFolder, const std::string& newFolder, const std::string& iniFolder) {
  const std::string oldBase = WithoutSlash(oldFolder);
  const std::string newBase = WithoutSlash(newFolder);
  TSafeIni ini(platform::JoinPath(iniFolder, "state.ini"));
  const int count = ini.ReadInteger("Tabs", "NumTabs", 0);
  for (int n = 0; n < count; ++n) {
    const std::string key = "Tab" + std::to_string(n) + "File";
    const std::string path = ini.ReadString("Tabs", key, "");
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) continue;
    const std::string folder = WithoutSlash(path.substr(0, slash + 1));
    const bool inside = folder.compare(0, oldBase.size(), oldBase) == 0 &&
                        (folder.size() == oldBase.size() || folder[oldBase.size()] == '/');
    if (!inside) continue;
    const std::string moved = newBase + folder.substr(oldBase.size());
    CreateFolder(moved);
    ini.WriteString("Tabs", key, platform::JoinPath(moved, path.substr(slash + 1)));
  }
}

std::string ResolveDataFolder(const std::string& programFolder, const AdminDataPathFunc& adminNewDataPath) {
  const std::string dataPath = ReadProductRegString("dataPath", "", true);
  std::string pending = ReadProductRegString("newDataPath", "", true);
  bool adminPathUsed = false;
  if (IsAdminInstall() && ReadProductRegString("DoneAdminNewPathCheck", "No", true) == "No") {
    const std::string adminPath = adminNewDataPath ? adminNewDataPath(programFolder) : std::string();
    WriteProductRegString("DoneAdminNewPathCheck", "Yes", true);
    if (!adminPath.empty()) {
      CreateFolder(adminPath);
      pending = adminPath;
      adminPathUsed = true;
    }
  }
  std::string folder;
  if (!dataPath.empty())
    folder = dataPath;
  else if (!platform::DataRoot().empty())
    folder = platform::DataFolderFor(BaseName());
  else
    folder = platform::JoinPath(programFolder, "Data");
  folder = WithoutSlash(folder);
  CreateFolder(folder);

  const std::string installed = ReadProductRegString("Ver", "", false);
  const std::string version = VersionText();
  if (CompareVersionTexts(installed, version) > 0 && version.find("coder") == std::string::npos) {
    StartValues().newerVersionInstalled = true;
    return folder;
  }
  if (dataPath.empty() && CompareVersionTexts(installed, "729") < 0 && CompareVersionTexts(version, "729") >= 0 &&
      !adminPathUsed) {
    const std::string oldFolder = platform::JoinPath(platform::ConfigHome(), BaseName());
    std::error_code ec;
    if (fs::is_directory(oldFolder, ec)) {
      RewriteTabFilePaths(oldFolder, folder, oldFolder);
      MoveIndexFiles(oldFolder, folder);
    }
    return folder;
  }
  if (!pending.empty()) {
    pending = WithoutSlash(pending);
    const TMoveResult result = MoveIndexFiles(folder, pending);
    if (result == TMoveResult::Moved) {
      RewriteTabFilePaths(folder, pending, pending);
      WriteProductRegString("dataPath", pending, true);
      folder = pending;
    } else {
      ReportFailedMove(result, folder, pending);
    }
    DeleteProductRegValue("newDataPath", true);
  }
  return folder;
}

void DeleteAllTabLeftovers(const std::string& dataFolder) {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(dataFolder, ec)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file(ec) && MatchesFileMask(name, "alltab*.*")) fs::remove(entry.path(), ec);
  }
}

std::string ResetTestData(const std::string& programFolder) {
  try {
    TRegistry reg;
    reg.SetRootKey(platform::HKEY_CURRENT_USER);
    reg.DeleteKey(ProductKeyPath());
  } catch (const std::exception&) {
  }
  const std::string folder = ResolveDataFolder(programFolder);
  DeleteFolderFiles(folder);
  CreateFolder(folder);
  return folder;
}

void SeedBaseNameRegistry() {
  const std::string display = ProductDisplayName();
  if (BaseName() == display) return;
  try {
    TRegistry source(platform::KEY_READ);
    source.SetRootKey(platform::HKEY_LOCAL_MACHINE);
    if (source.OpenKeyReadOnly("\\Software\\" + display)) {
      for (const char* name : {"ChannelID", "ExeLoc", "LogID", "Ver"}) {
        if (!source.ValueExists(name) || !ReadProductRegString(name, "", false).empty()) continue;
        WriteMachineProductRegString(name, source.ReadString(name));
      }
    }
    TRegistry target;
    target.SetRootKey(platform::HKEY_LOCAL_MACHINE);
    for (const std::string& key : {ProductKeyPath() + "\\Admin", ProductKeyPath() + "\\AdminLocks"})
      if (!target.KeyExists(key) && target.OpenKey(key, true)) target.WriteString("", "");
  } catch (const std::exception&) {
    // An installation this user may not change keeps its keys as they are.
  }
}

bool UninstallEntryExists(const std::string& uninstallEntryName) {
  try {
    TRegistry reg(platform::KEY_READ);
    reg.SetRootKey(platform::HKEY_LOCAL_MACHINE);
    return reg.KeyExists(kUninstallKeyPath + uninstallEntryName) || reg.KeyExists(kUninstallKeyPath + BaseName());
  } catch (const std::exception&) {
    return false;
  }
}

bool ProductInstalledAs(const std::string& name) {
  try {
    TRegistry reg(platform::KEY_READ);
    reg.SetRootKey(platform::HKEY_LOCAL_MACHINE);
    return reg.OpenKeyReadOnly("\\Software\\" + name) && reg.ValueExists("ExeLoc");
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace ondo
