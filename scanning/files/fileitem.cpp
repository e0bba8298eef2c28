/*
 * Reads what the system knows of one file or folder and turns it into the texts that an index item
 * is stored with. The facts of an entry come from statx into a TDirectoryEntry; FillFile or
 * FillFolder, FillAcl and the setters carry them into a TFileRecord, and the index then asks the
 * record for each field by number. One record serves many entries, so it must be cleared between
 * them or the values of the last entry remain. Type names come from a cache shared by the whole
 * process, which has its own lock; the record itself has none.
 */
#include "scanning/files/fileitem.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QMimeDatabase>
#include <QMimeType>
#include <QString>
#include <map>
#include <mutex>
#include <string_view>

#include "core/text/crc32.h"
#include "core/text/numbers.h"
#include "core/startmodes.h"
#include "scanning/files/fileaccess.h"
#include "scanning/files/filechecks.h"
#include "scanning/files/filesourceservices.h"
#include "scanning/scanlog.h"
#include "store/database.h"
#include "store/fieldformat.h"

namespace ondo {
namespace {

constexpr std::int32_t kAllDatabaseId = 100;

// A day of 0 means the seconds could not be converted, so the fraction is not added and callers
// can still test for 0. Otherwise nanoseconds become a part of a day: 500,000,000 ns adds 0.5 /
// 86400, about 0.0000058. An exception also ends as 0, so one odd time stamp does not stop the
// walk.
TDateTime LocalDateTime(std::int64_t seconds, std::int64_t nanoseconds) {
  try {
    const TDateTime day = UnixTimeToLocalDateTime(seconds);
    return day == 0 ? 0 : day + static_cast<double>(nanoseconds) / 86400e9;
  } catch (...) {
    return 0;
  }
}

std::string DecimalText(TDateTime value) { return FormatGeneral(value); }

// The type-name cache: by lower-case extension, and the folder's name.
struct TTypeNames {
  std::mutex mutex;
  std::map<std::string, std::string> byExtension;
  std::string folder;
};
TTypeNames& TypeNames() {
  static TTypeNames names;
  return names;
}

std::string MimeDescription(const std::string& fileName) {
  static QMimeDatabase database;
  // MatchExtension goes by the name alone, so no file has to exist or be opened.
  const QMimeType type = database.mimeTypeForFile(QString::fromStdString(fileName), QMimeDatabase::MatchExtension);
  return type.isValid() && !type.isDefault() ? type.comment().toStdString() : std::string();
}

}  // namespace

bool ReadDirectoryEntryAt(int folderFd, const char* name, bool followLinks, TDirectoryEntry& entry,
                          TEntryKind* kind) {
  struct statx info {};
  if (statx(folderFd, name, followLinks ? 0 : AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) {
    return false;
  }
  entry.isFolder = S_ISDIR(info.stx_mode);
  entry.size = info.stx_size;
  entry.modifiedSeconds = info.stx_mtime.tv_sec;
  entry.modifiedNanoseconds = info.stx_mtime.tv_nsec;
  // statx can succeed without a birth time; only the returned mask tells whether stx_btime was
  // filled.
  const bool birth = (info.stx_mask & STATX_BTIME) != 0;
  entry.createdSeconds = birth ? info.stx_btime.tv_sec : info.stx_mtime.tv_sec;
  entry.createdNanoseconds = birth ? info.stx_btime.tv_nsec : info.stx_mtime.tv_nsec;
  if (kind != nullptr) {
    kind->link = S_ISLNK(info.stx_mode);
    kind->regular = S_ISREG(info.stx_mode);
    // Major number in the upper 32 bits, minor in the lower: device 8:1 becomes 0x800000001, so
    // two devices never share a value.
    kind->device = (static_cast<std::uint64_t>(info.stx_dev_major) << 32) | info.stx_dev_minor;
  }
  return true;
}

bool ReadDirectoryEntry(const std::string& path, TDirectoryEntry& entry) {
  // Links are followed here: a link gets the size, times and folder flag of its target but keeps
  // its own name.
  if (!ReadDirectoryEntryAt(AT_FDCWD, path.c_str(), true, entry, nullptr)) return false;
  // Without the trimming "/a/b/" would give an empty name instead of "b". The root "/" keeps its
  // slash and does end with an empty name.
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const std::size_t slash = trimmed.rfind('/');
  entry.name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
  return true;
}

TDateTime EntryModifiedTime(const TDirectoryEntry& entry) {
  return LocalDateTime(entry.modifiedSeconds, entry.modifiedNanoseconds);
}

TDateTime EntryCreationTime(const TDirectoryEntry& entry) {
  return LocalDateTime(entry.createdSeconds, entry.createdNanoseconds);
}

// The capacity must be at least 1. Bytes of the form 10xxxxxx continue a character, so the cut
// moves back to the byte that starts it: with capacity 4, "abé" has 4 bytes, the cut at 3 falls
// inside the "é" and moves to 2, which leaves "ab".
std::string FitField(const std::string& text, std::size_t capacity) {
  if (text.size() < capacity) return text;
  std::size_t end = capacity - 1;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

bool FitsFilePath(const std::string& path) {
  if (path.size() < kFilePathCapacity) return true;
  LogFileScan("Filescan: Path longer than " + std::to_string(kFilePathCapacity - 1) + " bytes skipped: " +
              path.substr(0, 200) + "...");
  return false;
}

void TFileRecord::SetAcl(const std::string& allow, const std::string& deny) {
  if (allow.size() >= kFileAclCapacity || deny.size() >= kFileAclCapacity) {
    allow_.clear();
    deny_ = kEveryoneAclWord;
    return;
  }
  allow_ = allow;
  deny_ = deny;
}

const std::string& TFileRecord::TTimeText::Of(TDateTime time) {
  // The valid flag tells an unused cache from one that holds the time 0.
  if (!valid || value != time) {
    text = DecimalText(time);
    value = time;
    valid = true;
  }
  return text;
}

std::string TFileRecord::GetFieldText(std::int32_t field) {
  switch (field) {
    case 0:
    case 8: return "Files";
    case 1: return "File (" + typeName_ + ")";
    case 2: return name_;
    case 3: return path_;
    case 4: return modifiedText_.Of(modified_);
    case 63: return createdText_.Of(created_);
    case 5: return std::to_string(size_);
    // An item with no flag set gives an empty text, not "000".
    case 11: return flags_ == "000" ? "" : flags_;
    case 65: return status_;
    case 66: return allow_;
    case 67: return deny_;
    case 68: return std::to_string(uid_);
    case 80: return std::to_string(contentStatus_);
    default: return {};
  }
}

// The fields of the two switches above and below (the index reads no other).
const std::vector<std::int32_t>* TFileRecord::GivenFields() const {
  // A case added to GetFieldText needs its number here as well.
  static const std::vector<std::int32_t> fields = {0, 1, 2, 3, 4, 5, 8, 11, 63, 65, 66, 67, 68, 80};
  return &fields;
}

bool TFileRecord::HasFormattedText(std::int32_t field) { return field == 4 || field == 11 || field == 63; }

std::string TFileRecord::GetFormattedText(std::int32_t field) {
  if (field == 4 || field == 63) return FormatDateValue(GetFieldText(field), kColumnDateTimePattern, false);
  if (field == 11) return FormatFileFlags(flags_);
  return {};
}

std::int32_t TFileRecord::MaxBodySize() { return StartValues().maxWordBytes; }

void TFileRecord::Clear() {
  name_.clear();
  path_.clear();
  typeName_.clear();
  flags_.clear();
  status_.clear();
  allow_.clear();
  deny_.clear();
  // The cached time texts may stay, as they are checked against the time at every use.
  modified_ = created_ = 0;
  contentStatus_ = 0;
  size_ = 0;
  textFollows_ = false;
  uid_ = 0;
}

void TFileRecord::FillFile(const TDirectoryEntry& entry) {
  size_ = entry.size;
  SetTypeName(GetFileTypeName(entry.name, false));
  modified_ = EntryModifiedTime(entry);
  created_ = EntryCreationTime(entry);
}

// On failure the record is left untouched. The creation time is never set here, so after Clear it
// is 0.
bool TFileRecord::FillFolder(const std::string& path) {
  TDirectoryEntry entry;
  if (!ReadDirectoryEntry(path, entry)) return false;
  size_ = entry.size;
  SetTypeName(GetFileTypeName(path, true));
  modified_ = EntryModifiedTime(entry);
  return true;
}

void TFileRecord::FillAcl(const std::string& path) {
  std::string allow, deny;
  if (GetFileReadAcl(path, allow, deny)) {
    SetAcl(allow, deny);
  } else {
    // Readable by its owner alone, never by everyone; with no owner known
    // the allow list stays empty and nobody may read it.
    SetAcl(OwnerOnlyAccess(path), "");
  }
}

bool AclUnchanged(const std::string& path, std::int32_t item) {
  TDatabase* database = FindDatabase(kAllDatabaseId);
  if (!database) return false;
  // Filling a second record applies the same replacement of oversized lists and the same
  // owner-only fallback as when the item was stored, so equal rights compare equal. Without a
  // database the answer is "changed".
  TFileRecord now;
  now.FillAcl(path);
  return now.Allow() == database->GetFieldText(66, item) && now.Deny() == database->GetFieldText(67, item);
}

std::uint32_t FileItemUid(const std::string& path, const std::string& name) {
  std::string_view folder = path;
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  // The folder flag has no part in this, so the folder "a/" (path "a/", name "a") and the file
  // "a/a" get the same value.
  return StringCrc32(name) ^ StringCrc32(folder);
}

std::string GetFileTypeName(const std::string& path, bool isFolder) {
  TTypeNames& names = TypeNames();
  std::lock_guard<std::mutex> guard(names.mutex);
  if (isFolder) {
    if (names.folder.empty()) {
      static QMimeDatabase database;
      names.folder = database.mimeTypeForName(QStringLiteral("inode/directory")).comment().toStdString();
      // The fallback also keeps the cached text from staying empty, which stands for "not looked
      // up yet".
      if (names.folder.empty()) names.folder = "Folder";
    }
    return names.folder;
  }
  const std::string extension = LowerFileExtension(path);
  if (auto it = names.byExtension.find(extension); it != names.byExtension.end()) return it->second;
  // Asked for a dummy name, so that the answer depends on the extension
  // alone, as the cache does.
  std::string name = extension.empty() ? std::string() : MimeDescription("dummy" + extension);
  if (!extension.empty()) name = name.empty() ? extension : name + ", " + extension;
  if (name.empty() || name == "File") name = "Unknown";
  // "Unknown" is cached too, and files without an extension share the entry of the empty key.
  names.byExtension[extension] = name;
  return name;
}

void ClearFileTypeNames() {
  TTypeNames& names = TypeNames();
  std::lock_guard<std::mutex> guard(names.mutex);
  names.byExtension.clear();
  names.folder.clear();
}

}  // namespace ondo
