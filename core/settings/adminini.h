#pragma once
// TAdminIni: the settings store of the whole program (the one object over
// "state.ini" in the data folder). A TSafeIni with administrator-aware reads
// and writes: with the administrator flag, a value an administrator placed in
// the registry takes precedence over the ini, and an administrator can lock a
// section. The user's own values live in the ini only: the program never
// writes them under "Admin" (a value there would shadow the user's later
// changes), except a registry-only setting (empty ini section), which has no
// other place.
//
// Registry layout (product key "\Software\" + base name):
//   HKCU, then HKLM   <product key>\Admin\<section>   one value per key name
//   HKLM              <product key>\AdminLocks        a 32-bit integer per
//                                                     section; non-zero locks it
// Value types: strings as text, integers and booleans as 32-bit integers
// (booleans written 0 or 1), floats as 8 raw bytes of a double, date-times as
// text in the fixed form of core/storeddates.h.
//
// Every administrator-aware operation takes, in this order: the ini section,
// the ini key, the value or default, the administrator flag, the
// administrator section and the administrator key. An empty administrator
// section or key means the ini one. An empty ini section leaves the ini alone
// (the operation works on the registry only, from any thread). Without the
// flag the operation is the plain TSafeIni one.
//
// Read order for a section's key: HKCU Admin, then HKLM Admin, then the ini.
// When HKLM locks the section, HKLM is asked before HKCU, so that a value of
// the user's own cannot defeat a locked policy. An override is per value: an
// administrator key of the section without the value hides nothing, the ini
// is read then. A registry value of the wrong type (or a
// date-time text that does not parse) counts as missing; a wrong type is
// logged once per run.
//
// Every operation raises AssertionFailure naming "AdminIni" when called on
// the scanner thread; the ini part also asserts the owning thread.
#include <QDateTime>
#include <cstdint>
#include <string>
#include <thread>

#include "core/settings/safeini.h"

namespace ondo {

class TAdminIni : public TSafeIni {
 public:
  using TSafeIni::TSafeIni;

  std::string AdminReadString(const std::string& section, const std::string& key, const std::string& def,
                              bool admin, const std::string& adminSection = {}, const std::string& adminKey = {});
  int32_t AdminReadInteger(const std::string& section, const std::string& key, int32_t def, bool admin,
                           const std::string& adminSection = {}, const std::string& adminKey = {});
  bool AdminReadBool(const std::string& section, const std::string& key, bool def, bool admin,
                     const std::string& adminSection = {}, const std::string& adminKey = {});
  double AdminReadFloat(const std::string& section, const std::string& key, double def, bool admin,
                        const std::string& adminSection = {}, const std::string& adminKey = {});
  QDateTime AdminReadDateTime(const std::string& section, const std::string& key, const QDateTime& def,
                              bool admin, const std::string& adminSection = {},
                              const std::string& adminKey = {});

  void AdminWriteString(const std::string& section, const std::string& key, const std::string& value,
                        bool admin, const std::string& adminSection = {}, const std::string& adminKey = {});
  void AdminWriteInteger(const std::string& section, const std::string& key, int32_t value, bool admin,
                         const std::string& adminSection = {}, const std::string& adminKey = {});
  void AdminWriteBool(const std::string& section, const std::string& key, bool value, bool admin,
                      const std::string& adminSection = {}, const std::string& adminKey = {});
  void AdminWriteFloat(const std::string& section, const std::string& key, double value, bool admin,
                       const std::string& adminSection = {}, const std::string& adminKey = {});
  void AdminWriteDateTime(const std::string& section, const std::string& key, const QDateTime& value,
                          bool admin, const std::string& adminSection = {}, const std::string& adminKey = {});

  // Deletes the HKCU administrator key of the section (unless locked), then
  // erases the ini section in memory.
  void AdminEraseSection(const std::string& section, bool admin, const std::string& adminSection = {});
  // Deletes the HKCU administrator value (unless locked), then the ini key in
  // memory.
  void AdminDeleteKey(const std::string& section, const std::string& key, bool admin,
                      const std::string& adminSection = {}, const std::string& adminKey = {});
  bool AdminValueExists(const std::string& section, const std::string& key, bool admin,
                        const std::string& adminSection = {}, const std::string& adminKey = {});
  // Whether the user may not change the section: it is locked, or its HKCU
  // administrator key exists but cannot be opened for writing.
  bool AdminSectionReadOnly(const std::string& section, bool admin, const std::string& adminSection = {});
  // Whether HKLM's AdminLocks holds a non-zero integer named after the section.
  static bool SectionLocked(const std::string& section);
};

// "\Software\" + base name + "\Admin", then "\" + section when given.
std::string AdminKeyPath(const std::string& section = {});
// "\Software\" + base name + "\AdminLocks".
std::string AdminLocksKeyPath();

// Writes a lock value 0 into HKLM's AdminLocks for every subkey of the HKCU
// administrator key that has none yet; existing locks stay.
void FillAdminLocks();

// The key name of entry n of an ordered list kept in settings: n as at least
// six digits, ".", the name ("000007.Inbox").
std::string IndexedKeyName(int n, const std::string& name);

// The program's one settings object over "state.ini" (null until the
// start-up has made it). The start-up owns it and sets it here.
TAdminIni* StateIni();
void SetStateIni(TAdminIni* ini);

// The scanner thread registers itself here; the settings store refuses it.
void SetScannerThreadId(std::thread::id id);
std::thread::id ScannerThreadId();

}  // namespace ondo
