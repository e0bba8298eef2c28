#pragma once
// The program's registry: a hierarchical store of typed values in three
// roots, kept in files of the ".reg" text format, with the shape of the
// class library's registry object.
//
// Where the roots live:
//   HKEY_CURRENT_USER   $XDG_CONFIG_HOME/ondo/registry/user.reg   (0600)
//   HKEY_LOCAL_MACHINE  <prefix>/etc/ondo/machine.reg             (0644)
//   HKEY_CLASSES_ROOT   <prefix>/etc/ondo/classes.reg             (0644)
// <prefix> belongs to the installation that holds the program folder: a
// program folder "<prefix>/lib/ondo" gives "<prefix>/etc/ondo"; any other
// program folder F gives "<parent of F>/etc/ondo". $ONDO_REGISTRY_DIR, when
// set, holds all three files instead.
//
// Key paths use "\" between key names (the registry's own syntax, not a file
// path). A path that starts with "\" is absolute from the root; any other is
// relative to the open key (or to the root when no key is open). Key and
// value names compare without regard to case (Unicode case folding) and keep
// the case they were first written with. The empty value name is the key's
// default value ("@" in a .reg file).
//
// Every change is written through at once: under an advisory lock on
// "<file>.lock" the file is read again, changed, written to a temp file in
// the same folder, flushed and renamed over the old one, so a killed writer
// leaves the old or the new file, and two processes writing at once both
// land. Every operation first looks whether another process replaced the
// file and reads it again if so. A file with malformed lines is read as far
// as it can be (each bad line is skipped); the problem goes to the event log
// naming the file and line, and the file is copied to "<file>.bad" before the
// next write replaces it.
//
// TRegistry objects are cheap and meant to live for one call, one per
// thread; the files behind them may be used from any number of threads and
// processes at once.
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace ondo::platform {

enum class RegRoot { CurrentUser, LocalMachine, ClassesRoot };
inline constexpr RegRoot HKEY_CURRENT_USER = RegRoot::CurrentUser;
inline constexpr RegRoot HKEY_LOCAL_MACHINE = RegRoot::LocalMachine;
inline constexpr RegRoot HKEY_CLASSES_ROOT = RegRoot::ClassesRoot;

// "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_CLASSES_ROOT".
const char* RegRootName(RegRoot root);

// Raw value types, numbered as in .reg files ("hex(2):" is REG_EXPAND_SZ).
inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;
inline constexpr std::uint32_t REG_MULTI_SZ = 7;
inline constexpr std::uint32_t REG_QWORD = 11;

// Access rights of a TRegistry object. Only the right to set values matters
// here: without it every change is refused.
inline constexpr std::uint32_t KEY_QUERY_VALUE = 0x0001;
inline constexpr std::uint32_t KEY_SET_VALUE = 0x0002;
inline constexpr std::uint32_t KEY_READ = 0x20019;
inline constexpr std::uint32_t KEY_WRITE = 0x20006;
inline constexpr std::uint32_t KEY_ALL_ACCESS = 0xF003F;

enum class TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary, rdMultiString };

struct TRegDataInfo {
  TRegDataType RegData = TRegDataType::rdUnknown;
  int DataSize = 0;  // bytes as stored: strings as UTF-16LE with their NULs
};

// Raised by typed reads of a missing value or a value of another type, by
// refused or failed writes, and by CreateKey when the key cannot be made.
class ERegistryException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// While one lives on a thread, the reads of that thread look at each
// registry file once: the first read of a root looks whether another process
// replaced its file, later reads in the scope use what that look found.
// Writes still read the file again under its lock. Scopes nest (the
// outermost one counts). For a burst of reads that belong together (one
// check of many settings); never keep one open across waits.
class TRegistryReadBatch {
 public:
  TRegistryReadBatch();
  ~TRegistryReadBatch();
  TRegistryReadBatch(const TRegistryReadBatch&) = delete;
  TRegistryReadBatch& operator=(const TRegistryReadBatch&) = delete;
  // The id of the thread's outermost open scope, 0 outside any.
  static std::uint64_t Current();

 private:
  bool outermost_;
};

class TRegistry {
 public:
  explicit TRegistry(std::uint32_t access = KEY_ALL_ACCESS);
  ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  RegRoot RootKey() const { return root_; }
  void SetRootKey(RegRoot root);  // closes the open key
  std::uint32_t Access() const { return access_; }
  void SetAccess(std::uint32_t access) { access_ = access; }
  // The open key's absolute path ("\Software\Ondo") as the caller spelt it,
  // "\" for the root itself, "" when no key is open.
  std::string CurrentPath() const;
  bool HasOpenKey() const { return open_; }

  // Opens `key` with the object's access. With canCreate a missing key (and
  // its parents) is created. False when the key is missing (and not to be
  // created), or when write access is asked and the root's file or folder
  // cannot be written (the way an open for writing fails without rights).
  bool OpenKey(const std::string& key, bool canCreate);
  // Opens an existing key for reading only; later changes are refused.
  bool OpenKeyReadOnly(const std::string& key);
  void CloseKey();

  bool KeyExists(const std::string& key);
  // Creates the key and its parents; true when it exists afterwards. Raises
  // ERegistryException when it cannot be created. The open key is unchanged.
  bool CreateKey(const std::string& key);
  // Deletes the key with all its subkeys and values; false when it is
  // missing or the change is refused.
  bool DeleteKey(const std::string& key);
  bool HasSubKeys();
  std::vector<std::string> GetKeyNames();    // subkeys of the open key
  std::vector<std::string> GetValueNames();  // values of the open key

  bool ValueExists(const std::string& name);
  bool DeleteValue(const std::string& name);  // false when missing or refused
  bool GetDataInfo(const std::string& name, TRegDataInfo& info);
  TRegDataType GetDataType(const std::string& name);  // rdUnknown when missing
  int GetDataSize(const std::string& name);           // -1 when missing

  // Typed reads. ReadString and ReadExpandString take either string type and
  // give "" for a missing value (text is cut at its first NUL); the other
  // reads raise ERegistryException for a missing value; every read raises
  // for a value of another type.
  std::string ReadString(const std::string& name);
  std::string ReadExpandString(const std::string& name);  // not expanded
  std::vector<std::string> ReadMultiString(const std::string& name);
  std::int32_t ReadInteger(const std::string& name);  // REG_DWORD
  bool ReadBool(const std::string& name);             // REG_DWORD, non-zero is true
  double ReadFloat(const std::string& name);          // REG_BINARY of exactly 8 bytes
  // REG_BINARY, or a type that has no typed read of its own (REG_NONE, REG_QWORD...).
  std::vector<std::uint8_t> ReadBinaryData(const std::string& name);

  // Typed writes to the open key. Raise ERegistryException when no key is
  // open, the key was opened read-only or deleted meanwhile, the root's file
  // cannot be written, or a name holds a NUL, CR or LF.
  void WriteString(const std::string& name, const std::string& value);
  void WriteExpandString(const std::string& name, const std::string& value);
  // Every entry is kept, empty ones included: entries "a", "", "b" are
  // stored as "a\0\0b\0" plus the closing NUL.
  void WriteMultiString(const std::string& name, const std::vector<std::string>& value);
  void WriteInteger(const std::string& name, std::int32_t value);
  void WriteBool(const std::string& name, bool value);  // 0 or 1
  void WriteFloat(const std::string& name, double value);
  void WriteBinaryData(const std::string& name, const std::vector<std::uint8_t>& value);

 private:
  std::vector<std::string> Resolve(const std::string& key) const;
  bool CanChange() const;
  // The raw type and bytes of a value of the open key; false when missing.
  bool FindRaw(const std::string& name, std::uint32_t* type, std::string* data);
  // The raw bytes of a value of one of `types`; raises when missing or of another type.
  std::string ReadTyped(const std::string& name, std::initializer_list<std::uint32_t> types);
  void WriteRaw(const std::string& name, std::uint32_t type, std::string data);

  RegRoot root_ = HKEY_CURRENT_USER;
  std::uint32_t access_;
  bool open_ = false;
  bool openReadOnly_ = false;
  std::vector<std::string> path_;  // names of the open key, from the root
};

// The file that holds a root (see the top of this file).
std::string RegistryHivePath(RegRoot root);

// The program folder whose installation holds HKEY_LOCAL_MACHINE and
// HKEY_CLASSES_ROOT, in place of the running program's (the installer points
// them at the installation it writes); "" goes back to the running
// program's.
void SetInstallationProgramFolder(const std::string& programFolder);

// Applies a ".reg" file to the registry: "[key]" sections create keys,
// "[-key]" deletes a key with its subkeys, "name"=- deletes a value. Accepts
// UTF-8 (with or without a BOM) and UTF-16LE with a BOM, under either the
// "Windows Registry Editor Version 5.00" or the "REGEDIT4" header. Malformed
// lines are skipped; the result is false (with the file and line of the
// first problem in *error) when a line was malformed or a root refused the
// change, true otherwise.
bool ImportRegFile(const std::string& path, std::string* error = nullptr);

// Writes `key` of `root` with all its subkeys to a ".reg" file (UTF-8, the
// version 5.00 header), replacing the file atomically. An empty key or "\"
// exports the whole root. False (with a reason) when the key is missing or
// the file cannot be written.
bool ExportRegFile(const std::string& path, RegRoot root, const std::string& key,
                   std::string* error = nullptr);

}  // namespace ondo::platform
