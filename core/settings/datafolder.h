#pragma once
// Where the program keeps its data: the data folder chosen at start, its
// relocation to a folder the user or an administrator picked, the fresh
// folder of a self-test run, and the registry checks that go with them.
#include <functional>
#include <string>

namespace ondo {

// The administrator's data path for this user, given the program folder
// ("" for none). The install parts provide it; until then none.
using AdminDataPathFunc = std::function<std::string(const std::string& programFolder)>;

// The data folder without trailing "/": the per-user "dataPath" when set,
// else the data root + "/" + base name (else program folder + "/Data"),
// created; a pending "newDataPath" (or an administrator's path) moves the
// files there first. A failed move leaves every file where it was and tells
// the user where the index files are.
std::string ResolveDataFolder(const std::string& programFolder, const AdminDataPathFunc& adminNewDataPath = {});

// Keeps the index private to the user: from now on this process makes files
// 0600 and folders 0700 (the file-creation mask 077), and the data folder
// becomes 0700 and everything below it that this user owns 0600 (folders
// 0700), so files made by an earlier copy are narrowed too. Symbolic links
// are not followed. What cannot be changed is logged once; false then.
bool MakeDataFolderPrivate(const std::string& dataFolder);

enum class TMoveResult {
  Moved,     // every entry of `from` is now in `to`
  NotMoved,  // nothing was moved (or everything was moved back)
  Split,     // a failed move could not be undone: entries are in both folders
};
// Moves every entry of `from` into `to`. `to` must be new or empty (and not
// inside `from`), so that no file already there is ever overwritten. Moves
// across file systems copy, then delete the original. When one entry fails,
// the entries moved so far are moved back.
TMoveResult MoveIndexFiles(const std::string& from, const std::string& to);

// Rewrites the tab file paths ([Tabs] "Tab<n>File") of iniFolder +
// "/state.ini" that lie in `oldFolder` (or below it) to lie in `newFolder`,
// creating each new folder.
void RewriteTabFilePaths(const std::string& oldFolder, const std::string& newFolder, const std::string& iniFolder);

// Deletes the files "alltab*.*" directly inside the data folder.
void DeleteAllTabLeftovers(const std::string& dataFolder);

// Self-test runs: deletes the per-user product key, resolves the data folder
// anew, deletes its files and the folder, creates it empty again; returns it.
std::string ResetTestData(const std::string& programFolder);

// Under a base name other than the product display name: copies "ChannelID",
// "ExeLoc", "LogID" and "Ver" from the display name's machine key where the
// base name's key lacks them, and makes its "Admin" and "AdminLocks" keys.
void SeedBaseNameRegistry();

inline constexpr const char* kUninstallKeyPath = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
// HKLM's uninstall key holds the entry of the uninstall entry name or else
// of the base name.
bool UninstallEntryExists(const std::string& uninstallEntryName);
// HKLM "\Software\" + name can be read and holds "ExeLoc".
bool ProductInstalledAs(const std::string& name);

}  // namespace ondo
