#pragma once
// TSafeIni: the program's ini file. The whole file is read when the object is
// made and held in memory (see core/memini.h for the dialect); every
// operation checks that it runs on the thread that made the object (a call
// from another thread raises AssertionFailure naming "SafeIni" and changes
// nothing); every write is saved at once unless UpdatesSuspended is set. A
// write under a key name that would not read back (StorableIniKey) raises
// std::invalid_argument and changes nothing.
//
// Saving replaces the file whole and atomically (temp file in the same
// folder, fsync, rename), so a crash leaves the old or the new file, never a
// torn one. A save that still fails after a short retry raises nothing: the
// values stay in memory, one "(NON CRASH)" line goes to the event log, and
// the next save writes them again.
//
// Dates, times and floats are stored in the fixed text forms of
// core/storeddates.h; reads give the default for anything that does not parse.
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/settings/memini.h"

namespace ondo {

class TSafeUpdateFile;

class TSafeIni {
 public:
  explicit TSafeIni(std::string fileName);
  virtual ~TSafeIni();
  TSafeIni(const TSafeIni&) = delete;
  TSafeIni& operator=(const TSafeIni&) = delete;

  const std::string& FileName() const { return fileName_; }

  // While set, UpdateFile writes nothing; clearing it saves nothing by itself.
  bool UpdatesSuspended = false;

  std::string ReadString(std::string_view section, std::string_view key, std::string_view def);
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def);
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);
  bool ReadBool(std::string_view section, std::string_view key, bool def);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  QDate ReadDate(std::string_view section, std::string_view key, const QDate& def);
  QDateTime ReadDateTime(std::string_view section, std::string_view key, const QDateTime& def);
  double ReadFloat(std::string_view section, std::string_view key, double def);
  QTime ReadTime(std::string_view section, std::string_view key, const QTime& def);
  void WriteDate(std::string_view section, std::string_view key, const QDate& value);
  void WriteDateTime(std::string_view section, std::string_view key, const QDateTime& value);
  void WriteFloat(std::string_view section, std::string_view key, double value);
  void WriteTime(std::string_view section, std::string_view key, const QTime& value);

  std::vector<std::string> ReadSection(std::string_view section);
  std::vector<std::string> ReadSections();
  std::vector<std::string> ReadSectionValues(std::string_view section);
  bool SectionExists(std::string_view section);
  bool ValueExists(std::string_view section, std::string_view key);

  // Both change memory only; the next save writes the change.
  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view key);

  // Saves unless UpdatesSuspended is set; never raises for a failed save.
  void UpdateFile();
  // Saves unconditionally; raises std::runtime_error when the file cannot be
  // written. This is the step that UpdateFile retries.
  void UpdateFileNow();

  // How the retries of a failed save wait (a real sleep unless set).
  void SetSaveRetrySleep(std::function<void(int milliseconds)> sleep);

  // Raises AssertionFailure naming "SafeIni" unless called on the thread
  // that made the object.
  void AssertOwningThread() const;
  // Whether the caller runs on the thread that made the object.
  bool OnOwningThread() const { return std::this_thread::get_id() == owner_; }

 private:
  std::string fileName_;
  TMemIniFile ini_;
  std::unique_ptr<TSafeUpdateFile> saver_;
  std::function<void(int)> saveSleep_;
  std::thread::id owner_;
};

// The number syntax of settings texts: optional blanks and control characters
// around, an optional sign, then decimal digits or "$" and hexadecimal digits
// (up to 8, taken as the bits of a 32-bit value). Returns false for anything
// else or a decimal value outside 32 bits.
bool TextToInt32(std::string_view text, int32_t* value);

// Holds back the saves of a run of writes and saves once at its end (when
// saves were not suspended already), so that many keys cost one save.
class TSettingsBatch {
 public:
  explicit TSettingsBatch(TSafeIni& ini) : ini_(ini), wasSuspended_(ini.UpdatesSuspended) {
    ini_.UpdatesSuspended = true;
  }
  ~TSettingsBatch() {
    ini_.UpdatesSuspended = wasSuspended_;
    if (!wasSuspended_) ini_.UpdateFile();
  }
  TSettingsBatch(const TSettingsBatch&) = delete;
  TSettingsBatch& operator=(const TSettingsBatch&) = delete;

 private:
  TSafeIni& ini_;
  bool wasSuspended_;
};

}  // namespace ondo
