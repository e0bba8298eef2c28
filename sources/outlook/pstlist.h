#pragma once
// The ".pst" files the user added to the indexing scope: their list in the
// settings store (section "GeneralEmailOutlookPSTOptions", "Name" entries
// 000000, 000001, ... up to the first empty one; an earlier release's
// "ol-pstfiles.txt" in the data folder is migrated once), and the names of
// their temporary MAPI profiles. The list is used on the user-interface
// thread (the settings store's).
#include <optional>
#include <string>
#include <vector>

namespace ondo {

using PstList = std::vector<std::string>;

// "GeneralEmailOutlookPSTOptions".
std::string PstOptionsSection();
// Whether `path` names a ".pst" file: it contains ".pst" in any letter case.
// Every caller that tells a PST profile or path from another asks this.
bool IsPstPath(const std::string& path);

// The section is administrator-locked; false without a settings store.
bool IsPstListLocked();
// The list, sorted without regard to case, duplicates dropped; nothing when
// the settings hold no entry and there is no legacy file (which, when there,
// is stored in the settings and deleted).
std::optional<PstList> LoadPstFileList();
// Replaces the section by the list.
void SavePstFileList(const PstList& list);
// Loads the list (migrating the legacy file) and stores it back; with no
// entry, one empty entry.
void MigratePstFileList();
// Drops `path` (compared without regard to case) from the list.
void RemovePSTFile(const std::string& path);

// "Ondo Profile " + the path's CRC-32 in 8 upper-case hex digits + " (" +
// the file name + ")", at most 64 bytes: a longer name keeps "..." and the
// tail of the file name (cut at a character boundary).
std::string GetPstProfileName(const std::string& path);
// The listed path whose profile name is `profile`; "" for a profile name
// that is not a PST one or no such path.
std::string FindPstFileOfProfile(const std::string& profile);

}  // namespace ondo
