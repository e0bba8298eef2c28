#pragma once
// The two start-up passes over the saved-search files: installing the
// factory searches from the program folder and bringing old local searches
// up to the per-source columns. User-interface thread, after the tab table
// is loaded.
#include <functional>
#include <set>
#include <string>

namespace ondo {

// Copies every "*.Ondo" of `programFolder` into `savedFolder` as a
// read-only factory search and deletes its working copy. Outside the
// portal edition an "IM" search is removed instead. Unless forced, a
// factory search already there stays; a user's own search of that name is
// kept as "<name>.Ondo.bak" (replacing an older backup, logged in
// "usage.log") before it is replaced. True when any file was written. A
// factory file that cannot be read raises its ESearchStateFile.
// Names in `skipNames` (upper-cased base names) are left to another owner.
bool InstallFactorySearches(bool force, const std::string& programFolder, const std::string& savedFolder,
                            const std::set<std::string>& skipNames = {});
// The program folder and the saved-searches folder of the start values.
bool InstallFactorySearches(bool force, const std::set<std::string>& skipNames = {});

// Every local search whose saved state the upgrade changes is written back
// and read again; its working copy and working state are dropped.
void UpgradeAllSourceSearches();

// The start-up's passes: the factory searches (not forced; or the given
// refresh in their place), the local searches of the saved-searches folder,
// then the upgrade.
void SetUpSavedSearches(const std::function<void()>& refreshFactory = {});

}  // namespace ondo
