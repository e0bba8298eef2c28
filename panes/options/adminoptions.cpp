/*
 * Keeps the locks as words in an in-memory ini and turns them into state numbers on the way in and
 * out, so callers of State and SetState handle only numbers. Load replaces the memory, SetState
 * changes it, and nothing reaches the disk until Save. Administrator mode is worked out anew on
 * each call, from the start-up switch and the folder's permission at that moment.
 */
#include "panes/options/adminoptions.h"

#include <unistd.h>

#include <map>

#include "core/atomicwrite.h"
#include "core/processstate.h"
#include "core/startmodes.h"
#include "core/text/textfiles.h"
#include "platform/folders.h"

namespace ondo {

// The match is exact and case-sensitive, so "Hidden" reads as read-write.
int AdminStateFromWord(const std::string& word) {
  if (word == "hidden") return kAdminHidden;
  if (word == "readonly") return kAdminReadOnly;
  return kAdminReadWrite;
}

std::string AdminStateWord(int state) {
  if (state == kAdminHidden) return "hidden";
  if (state == kAdminReadOnly) return "readonly";
  return "readwrite";
}

// Clicking from read-write runs 3, 5, 4 and back to 3; an unknown number is treated like
// read-write and goes to read-only.
int NextAdminState(int state) {
  if (state == kAdminReadOnly) return kAdminHidden;
  if (state == kAdminHidden) return kAdminReadWrite;
  return kAdminReadOnly;
}

// Gives one step of a chain, so a caller repeats it until the answer is empty: "SearchHotKeyCombo"
// leads to "Label7", "Label6", "SearchesTree", "Label5" and then nothing. A new entry must not
// lead back into its own chain, or such a walk would not end.
std::string AdminFollowerOf(const std::string& control) {
  static const std::map<std::string, std::string> followers = {
      {"LaunchOndoHotKeyCombo", "Label2"},
      {"Label2", "Label4"},
      {"SearchHotKeyCombo", "Label7"},
      {"Label7", "Label6"},
      {"Label6", "SearchesTree"},
      {"SearchesTree", "Label5"},
      {"StoreEmailBodiesCheck", "StoreEmailBodiesWarningLabel"},
      {"ScanMinutesRadio", "ScanMinutesEdit"},
      {"ScanMinutesEdit", "ScanMinutesUpDown"},
      {"ScanMinutesUpDown", "ScanMinutesLabel"},
      {"ScanMinutesLabel", "ScanDailyRadio"},
      {"ScanDailyRadio", "ScanTimePicker"},
      {"ScanTimePicker", "ScanManualRadio"},
      {"NeverDelayRadioButton", "DelayUntilRadioButton"},
      {"DelayUntilRadioButton", "AlwaysDelayRadioButton"},
      {"AlwaysDelayRadioButton", "ScanPostponeComboBox"},
      {"ScanPostponeComboBox", "ScanPostponeMinutesLabel"},
      {"CarryOverCheck", "CarryOverLabel1"},
      {"CarryOverLabel1", "CarryOverClickTypeCombo"},
      {"CarryOverClickTypeCombo", "CarryOverLabel2"},
      {"CarryOverLabel2", "CarryOverLabel3"},
      {"ServerPortEdit", "ServerPortText"},
      {"ServerProcessPriorityCombo", "ServerProcessPriorityLabel1"},
      {"ServerProcessPriorityLabel1", "ServerProcessPriorityLabel2"},
      {"IconInSystemTrayCheck", "Label12"},
  };
  const auto it = followers.find(control);
  return it == followers.end() ? std::string() : it->second;
}

// A folder that does not exist fails the access call and counts as not writable.
bool FolderWritable(const std::string& folder) { return !folder.empty() && access(folder.c_str(), W_OK) == 0; }

bool AdminModeFor(bool switchGiven, const std::string& programFolder) {
  return switchGiven && FolderWritable(programFolder);
}

namespace {

// The program folder the start-up recorded, else the executable's.
std::string ProgramFolderOfRun() {
  // AdminModeOn and AdminOptionsPath both use this folder, so the permission tested is that of the
  // place the locks are looked up in.
  const std::string folder = Identity().programFolder;
  return folder.empty() ? platform::ProgramFolder() : folder;
}

}  // namespace

bool AdminModeOn() { return AdminModeFor(IsAdminModeSwitch(), ProgramFolderOfRun()); }

bool TAdminOptionsFile::Load(const std::string& path) {
  // Emptied before the read, so a failed second Load leaves no locks from the first.
  ini_.Clear();
  std::string text;
  loaded_ = ReadWholeFile(path, text);
  if (loaded_) ini_.Parse(text);
  return loaded_;
}

int TAdminOptionsFile::State(const TNodeSettings& row, const std::string& key) const {
  if (row.description.empty()) return kAdminReadWrite;
  // A missing key becomes an empty word, which reads as read-write.
  return AdminStateFromWord(ini_.Value(row.description, key).value_or(""));
}

void TAdminOptionsFile::SetState(const TNodeSettings& row, const std::string& key, int state) {
  if (row.description.empty()) return;
  ini_.SetValue(row.description, key, AdminStateWord(state));
}

bool TAdminOptionsFile::Save(const std::string& path) const {
  std::string error;
  // Only success or failure is passed on; the error text is dropped.
  return ReplaceFileAtomically(path, ini_.Text(), &error);
}

std::vector<int> AdminHiddenRows(const TAdminOptionsFile& file,
                                 const std::array<TNodeSettings, kOptionRowCount>& rows) {
  std::vector<int> hidden;
  // Only the first kOptionNodeCount rows are asked, so the row numbers come back in ascending
  // order without repeats.
  for (int n = 0; n < kOptionNodeCount; ++n) {
    if (file.State(rows[n], kAdminNodeStateKey) == kAdminHidden) hidden.push_back(n);
  }
  return hidden;
}

std::string AdminOptionsPath() { return platform::JoinPath(ProgramFolderOfRun(), kAdminOptionsFile); }
std::string AdminSetupPath() { return platform::JoinPath(Identity().dataFolder, kAdminSetupFile); }

}  // namespace ondo
