/*
 * Prepares the saved-search files at start-up, in a fixed order: factory searches are put into the
 * saved folder, the local searches are loaded from it, and the loaded ones are upgraded. Each pass
 * relies on the one before, since loading sees the files just installed and the upgrade walks the
 * loaded list. Both the installation and the upgrade delete a search's working copy after writing
 * its file.
 */
#include "search/saved/factorysearches.h"

#include <sys/stat.h>

#include <filesystem>

#include "core/text/asciitext.h"
#include "core/startmodes.h"
#include "core/logs/usagelog.h"
#include "platform/folders.h"
#include "search/saved/savedsearch.h"
#include "search/tree/searchnodedata.h"
#include "search/saved/searchstatefile.h"

namespace ondo {

namespace fs = std::filesystem;

namespace {

// Whether the file is a readable factory search.
bool IsFactoryFile(const std::string& path) {
  try {
    auto state = LoadSearchStateFile(path);
    // An unreadable file counts as the user's own, so it is backed up before being replaced.
    return state && state->IsFactory();
  } catch (const std::exception&) {
    return false;
  }
}

// Makes a copy and leaves the original in place. A failed copy is only logged, and the caller goes
// on to replace the file.
void KeepUserSearch(const std::string& target) {
  const std::string backup = target + ".bak";
  std::error_code error;
  fs::remove(backup, error);
  fs::copy_file(target, backup, fs::copy_options::overwrite_existing, error);
  WriteLogLine("Replacing the saved search " + target + " by the factory search of that name; the old file is " +
               (error ? "lost: " + error.message() : "kept as " + backup),
               true);
}

void MakeReadOnly(const std::string& path) {
  struct stat info {};
  // Clears the three write bits and keeps the rest: mode 0644 becomes 0444.
  if (::stat(path.c_str(), &info) == 0) ::chmod(path.c_str(), info.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH));
}

// The path must end in the search extension, which is cut off by length without a check; the
// caller's file filter sees to that.
std::string WorkingCopyOf(const std::string& path) {
  return path.substr(0, path.size() - std::char_traits<char>::length(kSearchFileExtension)) +
         kWorkingCopyExtension;
}

}  // namespace

bool InstallFactorySearches(bool force, const std::string& programFolder, const std::string& savedFolder,
                            const std::set<std::string>& skipNames) {
  bool installed = false;
  std::error_code error;
  const std::string extension = kSearchFileExtension;
  // With the error code, a program folder that cannot be opened gives an empty loop and the result
  // false.
  for (const auto& entry : fs::directory_iterator(programFolder, error)) {
    const std::string fileName = entry.path().filename().string();
    // A name made of the extension alone is skipped too, as it leaves no base name.
    if (fileName.size() <= extension.size() ||
        fileName.compare(fileName.size() - extension.size(), extension.size(), extension) != 0) {
      continue;
    }
    std::error_code kindError;
    if (!entry.is_regular_file(kindError)) continue;
    const std::string target = platform::JoinPath(savedFolder, fileName);
    const std::string baseName = fileName.substr(0, fileName.size() - extension.size());
    if (skipNames.count(AsciiUpperText(baseName))) continue;
    if (!StartValues().portalFeaturesOn && AsciiUpperText(baseName) == "IM") {
      fs::remove(target, kindError);
      continue;
    }
    if (fs::exists(target, kindError)) {
      const bool factory = IsFactoryFile(target);
      // Force matters for factory searches only: a user's search of the same name is replaced
      // either way.
      if (factory && !force) continue;
      if (!factory) KeepUserSearch(target);
    }
    auto state = LoadSearchStateFile(entry.path().string());
    if (!state) continue;
    state->Type = kFactorySearch;
    // The state is pointed at the saved folder before it is written, so the program folder's file
    // stays as it is.
    state->SetFolder(savedFolder);
    state->SetFileName(fileName);
    state->SaveToFile();
    MakeReadOnly(target);
    // A working copy left from the replaced file would not belong to the new one.
    fs::remove(WorkingCopyOf(target), kindError);
    installed = true;
  }
  return installed;
}

bool InstallFactorySearches(bool force, const std::set<std::string>& skipNames) {
  return InstallFactorySearches(force, platform::ProgramFolder(), StartValues().savedSearchesFolder, skipNames);
}

void UpgradeAllSourceSearches() {
  for (const auto& data : LocalSearches()) {
    if (data->deleted || !data->StateRead()) continue;
    // A head read whose column names the upgrade would keep as they are
    // stays a head: the whole file is read when the search is used.
    if (data->SavedStateIsHead() && !SourceUpgradeMayChange(*data->StateRead(), data->HeadColumnNames())) continue;
    if (!data->SavedState() || !UpgradeSourceSearch(*data->SavedState())) continue;
    try {
      data->SavedState()->SaveToFile();
    } catch (const std::runtime_error& error) {
      // A full disk: the search is used upgraded in memory and written at a
      // later start; its file and working copy stay as they are.
      try {
        WriteLogLine(std::string("Saved search not upgraded on disk: ") + error.what());
      } catch (const std::exception&) {
        // The log is on the same full disk.
      }
      continue;
    }
    // The search goes on with what was written. If reading gives nothing, the upgraded state in
    // memory stays, and the working copy is dropped all the same.
    if (auto again = LoadSearchStateFile(data->GetFilePath())) data->SetSavedState(std::move(again));
    std::error_code error;
    fs::remove(data->GetWorkingCopyPath(), error);
    data->workingState.reset();
  }
}

void SetUpSavedSearches(const std::function<void()>& refreshFactory) {
  if (refreshFactory) {
    refreshFactory();
  } else {
    InstallFactorySearches(false);
  }
  // The old list is freed first, so loading does not add to earlier entries.
  FreeLocalSearches();
  LoadLocalSearches(StartValues().savedSearchesFolder, true, LocalSearches());
  UpgradeAllSourceSearches();
}

}  // namespace ondo
