#pragma once
// The administrator's locks on the options dialog, without widgets: the
// state words, the table of followers, and the two files.
//
//   "adminoptions.ini"              program folder; read in normal mode
//   "admin_setting_up_options.ini"  data folder; read and written in
//                                   administrator mode
// Both: one section per option-tree row that has a description (the
// section is that description: "IDS_1004", "Set display options"); key
// "nodeState" for the node and one key per control of the row's page, named
// after the control; values "readwrite", "readonly", "hidden" (anything
// else, and a missing key, reads as read-write).
//
// Administrator mode is on only when the program was started with
// "-adminmode" AND the user may write the program folder (where
// "adminoptions.ini" lives): anyone else started with the switch still gets
// the locks. Every use of the switch goes through AdminModeOn.
#include <array>
#include <optional>
#include <string>

#include "core/settings/memini.h"
#include "panes/options/optionsrows.h"

namespace ondo {

inline constexpr const char* kAdminOptionsFile = "adminoptions.ini";
inline constexpr const char* kAdminSetupFile = "admin_setting_up_options.ini";
inline constexpr const char* kAdminNodeStateKey = "nodeState";
inline constexpr const char* kAdminMarkSuffix = "AdminCheck";

// 4 for "hidden", 5 for "readonly", 3 for anything else.
int AdminStateFromWord(const std::string& word);
std::string AdminStateWord(int state);
// The next state of a clicked mark: read-write, read-only, hidden, read-write.
int NextAdminState(int state);

// The control that follows `control` (locked or hidden with it); "" when
// none.
std::string AdminFollowerOf(const std::string& control);

// Whether the user may write `folder`.
bool FolderWritable(const std::string& folder);
// "-adminmode" given and the program folder writable.
bool AdminModeOn();
// The same with both inputs given (tests).
bool AdminModeFor(bool switchGiven, const std::string& programFolder);

// One of the two files held in memory.
class TAdminOptionsFile {
 public:
  // Reads the file; false when it is missing or unreadable (the object is
  // then empty: everything reads as read-write).
  bool Load(const std::string& path);
  bool Loaded() const { return loaded_; }
  // The state of a key of a row's section; read-write for a row without a
  // description.
  int State(const TNodeSettings& row, const std::string& key) const;
  void SetState(const TNodeSettings& row, const std::string& key, int state);
  // Writes the whole file; false when it cannot be written.
  bool Save(const std::string& path) const;

 private:
  TMemIniFile ini_;
  bool loaded_ = false;
};

// The rows whose node the file hides (nodeState=hidden).
std::vector<int> AdminHiddenRows(const TAdminOptionsFile& file,
                                 const std::array<TNodeSettings, kOptionRowCount>& rows);

// The paths of the two files.
std::string AdminOptionsPath();
std::string AdminSetupPath();

}  // namespace ondo
