#pragma once
// The index item of one file or folder of the file source, its identifier,
// and the entry facts it is filled from. One record is refilled for every
// entry and handed to the All database; the index library reads it through
// its field texts.
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "core/text/dates.h"
#include "store/indexitem.h"

namespace ondo {

// Field sizes of the record, in bytes with the terminator: longer texts are
// cut (at a character boundary) to one byte less. Names and paths hold any
// path the system can open (PATH_MAX); the file source skips a longer one
// (FitsFilePath) rather than store it cut.
inline constexpr std::size_t kFileTextCapacity = 1024;
inline constexpr std::size_t kFilePathCapacity = PATH_MAX;
inline constexpr std::size_t kFileAclCapacity = 16384;
// The word for everyone in an access list.
inline constexpr const char* kEveryoneAclWord = "Sx1x1x0";

// What a directory listing tells of an entry. Times are UTC seconds since
// 1970 with nanoseconds; a file system that keeps no birth time gives the
// modification time as the creation time.
struct TDirectoryEntry {
  std::string name;
  bool isFolder = false;
  std::uint64_t size = 0;
  std::int64_t modifiedSeconds = 0;
  std::int64_t modifiedNanoseconds = 0;
  std::int64_t createdSeconds = 0;
  std::int64_t createdNanoseconds = 0;
};
// The entry of a path (its name the last component); false when it cannot
// be read.
bool ReadDirectoryEntry(const std::string& path, TDirectoryEntry& entry);
// What else a listing needs of an entry.
struct TEntryKind {
  bool link = false;     // a symbolic link (when links are not followed)
  bool regular = false;  // a regular file
  std::uint64_t device = 0;
};
// The entry of `name` in the open folder `folderFd` (name not set).
bool ReadDirectoryEntryAt(int folderFd, const char* name, bool followLinks, TDirectoryEntry& entry,
                          TEntryKind* kind);
// The entry's times as local date-times; 0 when they cannot be converted.
TDateTime EntryModifiedTime(const TDirectoryEntry& entry);
TDateTime EntryCreationTime(const TDirectoryEntry& entry);

// The text cut to fit a field of `capacity` bytes with its terminator,
// never inside a UTF-8 sequence.
std::string FitField(const std::string& text, std::size_t capacity);
// Whether a path (a folder's with its trailing "/") fits the record whole;
// when it does not, one line to the scan log says that it is skipped.
bool FitsFilePath(const std::string& path);

class TFileRecord : public TIndexItem {
 public:
  // Field 2; the folder with its trailing "/" (a folder item's own path) is 3.
  void SetName(const std::string& name) { name_ = FitField(name, kFilePathCapacity); }
  void SetPath(const std::string& path) { path_ = FitField(path, kFilePathCapacity); }
  void SetTypeName(const std::string& typeName) { typeName_ = FitField(typeName, kFileTextCapacity); }
  // Three characters "0" or "1": skipped, indexed, folder.
  void SetFlags(const std::string& flags) { flags_ = FitField(flags, kFileTextCapacity); }
  void SetStatusMessage(const std::string& text) { status_ = FitField(text, kFileTextCapacity); }
  // An access list that does not fit is not cut: the record then denies
  // everyone, so that a cut list never grants more than the file does.
  void SetAcl(const std::string& allow, const std::string& deny);
  void SetModified(TDateTime value) { modified_ = value; }
  void SetCreated(TDateTime value) { created_ = value; }
  void SetSize(std::uint64_t size) { size_ = size; }
  void SetContentStatus(std::int32_t status) { contentStatus_ = status; }
  void SetUid(std::uint32_t uid) { uid_ = uid; }
  void SetTextFollows(bool follows) { textFollows_ = follows; }

  const std::string& Name() const { return name_; }
  const std::string& Path() const { return path_; }
  const std::string& TypeName() const { return typeName_; }
  const std::string& Flags() const { return flags_; }
  const std::string& Allow() const { return allow_; }
  const std::string& Deny() const { return deny_; }
  TDateTime Modified() const { return modified_; }
  TDateTime Created() const { return created_; }
  std::uint64_t Size() const { return size_; }
  std::int32_t ContentStatus() const { return contentStatus_; }
  std::uint32_t Uid() const { return uid_; }
  bool TextFollows() const { return textFollows_; }

  std::string GetFieldText(std::int32_t field) override;
  bool HasFormattedText(std::int32_t field) override;
  std::string GetFormattedText(std::int32_t field) override;
  std::int32_t MaxBodySize() override;
  void Clear() override;
  // Every field GetFieldText and HasFormattedText answer for (a subclass
  // that answers for others gives its own list).
  const std::vector<std::int32_t>* GivenFields() const override;

  // Size, type name and times of a file entry.
  void FillFile(const TDirectoryEntry& entry);
  // Size, type name and modification time of a folder; false when it
  // cannot be read.
  bool FillFolder(const std::string& path);
  // The file's read access list; when it cannot be read, the owner alone
  // may read (nobody when the owner is unknown).
  void FillAcl(const std::string& path);

 private:
  // The decimal text of a time, made again only when the time changed (the
  // index asks for each time's text more than once per add).
  struct TTimeText {
    const std::string& Of(TDateTime value);
    TDateTime value = 0;
    std::string text;
    bool valid = false;
  };

  std::string name_, path_, typeName_, flags_, status_, allow_, deny_;
  TDateTime modified_ = 0, created_ = 0;
  TTimeText modifiedText_, createdText_;
  std::int32_t contentStatus_ = 0;
  std::uint64_t size_ = 0;
  bool textFollows_ = false;
  std::uint32_t uid_ = 0;
};

// Whether the read access list of the file equals the item's stored one
// (fields 66 and 67 of the All database).
bool AclUnchanged(const std::string& path, std::int32_t item);

// The identifier of a file item: the checksum of the name XOR that of the
// path without its trailing "/" (both as they are: paths are never folded).
std::uint32_t FileItemUid(const std::string& path, const std::string& name);

// A description of the file type: for a folder the system's folder type;
// for a file its type's description followed by ", " and the lower-case
// extension (the extension alone when there is no description); "Unknown"
// when nothing is known. Cached by extension until ClearFileTypeNames.
std::string GetFileTypeName(const std::string& path, bool isFolder);
void ClearFileTypeNames();

}  // namespace ondo
