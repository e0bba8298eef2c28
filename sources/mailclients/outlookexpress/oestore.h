#pragma once
// The Outlook Express store, read only: the store folder of the default
// identity, the folder tree of "folders.dbx", the message records of a
// folder's ".dbx" file and a message's raw text from its chain of data
// blocks; and the ".eml" file written of a stored e-mail row.
//
// A ".dbx" file comes from another machine and may be damaged or crafted:
// every offset and length is checked against the file size (64-bit) before
// it is read, and a read past the end is refused with the e-mail scan log
// line "Attempt to read past end of " + name, without allocating. The index
// tree is walked with an explicit stack of pending nodes, each node once
// (Visited), at most size / 24 nodes per walk; a nesting deeper than
// kMaxDepth ends the walk of that file (logged, and the main window told
// once per scan). Record data areas are cut at kMaxDataArea bytes, texts at
// their first non-text byte, the block chain at size / 528 blocks, a
// revisited block or kMaxBodyBytes.
//
// One thread at a time per object; the scanner thread and the extractors
// use objects of their own.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "sources/mailclients/mboxfile.h"

namespace ondo {

class TEmailMessage;

// Zero-filled allocations from 1 MiB chunks, released with the object.
class TOEBulk {
 public:
  static constexpr std::size_t kChunkSize = 1048576;
  // Null for a size above the chunk size.
  void* Alloc(std::size_t size);
  // A copy of the text with a terminating zero; empty when it does not fit.
  std::string_view Keep(std::string_view text);
  std::size_t ChunkCount() const { return chunks_.size(); }

 private:
  std::vector<std::unique_ptr<char[]>> chunks_;
  std::size_t used_ = 0;
};

// A folder of "folders.dbx".
struct TOEFolderInfo {
  std::int32_t FolderId = 0;
  std::int32_t ParentId = 0;
  std::string Name;
  std::string FileName;  // relative to the store folder; empty for a top folder
  std::string Path;      // names from the top folder down, "\"-joined
  int Level = 0;
};
using TOEFolderList = std::vector<TOEFolderInfo>;

// A message record of a folder file. Texts (UTF-8) live in the file's bulk.
struct TOEMessageInfo {
  std::uint32_t Self = 0;
  std::uint32_t Index = 0;
  std::uint32_t Flags = 0;  // 0x80: read
  std::uint64_t Time2 = 0;
  std::uint32_t BodyOffset = 0;
  std::string_view MessageId, Subject, Sender;
  std::uint64_t Received = 0;  // FILETIME
  std::int64_t Size = 0;
};
using TOEMessageList = std::vector<TOEMessageInfo>;

// A node still to walk, with its nesting depth (1 for the root).
struct TOEPendingNode {
  std::uint32_t Offset = 0;
  int Depth = 1;
};
using TOEPendingList = std::vector<TOEPendingNode>;

class TOEFile {
 public:
  static constexpr int kMaxDepth = 5000;
  static constexpr std::uint32_t kMaxDataArea = 16384;
  static constexpr std::int64_t kMaxBodyBytes = TMBoxFile::kMaxKeptBytes;
  static constexpr std::int64_t kBlockSize = 528;

  // Opens the store folder + name for reading; without the file IsOpen is
  // false and every read answers false or nothing. `storeRoot` empty: the
  // name is a full path.
  explicit TOEFile(const std::string& fileName, const std::string& storeRoot);
  ~TOEFile();
  TOEFile(const TOEFile&) = delete;
  TOEFile& operator=(const TOEFile&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  const std::string& FullName() const { return fullName_; }
  std::int32_t ItemCount() const { return itemCount_; }
  std::int64_t Size() const { return size_; }
  const TFolderStamp& Stamp() const { return stamp_; }
  // True when the file now differs from the one read (size, write time,
  // another file); the size and item count are then read again.
  bool CheckChanged();

  // Whole tree walks. Folder mode: records dropped on any fault. Message
  // mode: false when a record could not be read, the walk was cut short or
  // went too deep (the records read so far stay).
  bool ReadFolders(TOEFolderList& folders);
  // One node per call from `pending`; an empty pending list starts a walk at
  // the root (false, with nothing to do, when the file holds no items).
  // False when the walk failed: the caller stops (the records read stay).
  bool ReadMessagesStep(TOEMessageList& messages, TOEPendingList& pending, bool& started);
  // The raw text of the message's block chain, parsed as the item's MIME
  // message (parts indexed). False when a block was not read whole.
  bool ReadMessageBody(std::uint32_t blockOffset, TEmailMessage& item);
  // The chain's bytes (tests, the fuzz entry).
  bool ReadBlockChain(std::uint32_t blockOffset, std::string& text);
  // Whether the last walk ended for its depth.
  bool TooDeep() const { return tooDeep_; }
  // Whether the last message walk stopped on a fault (a record not read, a
  // refused offset, its depth or its node count).
  bool WalkFailed() const { return walkFailed_; }

 private:
  enum class Mode { Folders, Messages };
  bool ReadAt(std::uint64_t offset, void* destination, std::uint64_t n);
  bool RefusePastEnd(std::uint64_t offset, std::uint64_t n);
  bool WalkNode(const TOEPendingNode& node, TOEFolderList* folders, TOEMessageList* messages,
                TOEPendingList& pending);
  bool ReadObject(std::uint32_t offset, std::vector<std::uint32_t>& properties, std::string& data, bool folder);
  void ReadFolderInfo(std::uint32_t offset, TOEFolderList& folders);
  bool ReadMessageInfo(std::uint32_t offset, TOEMessageList& messages);
  std::uint32_t RootOffset();
  void ReadHeader();

  std::string fullName_, storeRoot_;
  std::unique_ptr<TBufferedFile> file_;
  std::int64_t size_ = 0;
  std::int32_t itemCount_ = 0;
  TFolderStamp stamp_;
  TOEBulk bulk_;
  std::unordered_set<std::uint32_t> visited_;
  std::uint64_t walked_ = 0;
  bool tooDeep_ = false;
  bool walkFailed_ = false;
};

// The text of a data area at `offset`: up to the first byte that is no text
// character, the area's end or kMaxDataArea bytes, as UTF-8 (else read as
// Windows-1252).
std::string OEText(std::string_view data, std::uint32_t offset);

// Every folder of "folders.dbx" with its path, a parent cycle or a missing
// parent giving a folder its own name at level 0; a folder whose file is
// missing from the store folder is dropped. Empty without a store.
TOEFolderList ReadAllFolders(const std::string& storeRoot);
TOEFolderList ReadAllFolders();
// Paths and levels for every folder still without a path (iterative).
void ResolveFolderPaths(TOEFolderList& folders);

// The store folder with a final "/", or empty: HKCU "\Identities" "Default
// User ID", then "Store Root" of that identity's "Software\Microsoft\Outlook
// Express\5.0" (variables expanded), else "Store Root" of
// "\Software\Microsoft\Outlook Express"; a value that names no folder here
// (a Windows path) gives empty. Read once per run; ResetStoreRoot forgets it.
std::string GetStoreRoot();
void ResetStoreRoot();

// Header value with every CR and LF taken out.
std::string EmlHeaderValue(std::string_view value);
// Writes the All-database row as an ".eml" file (Date, To, From, Subject,
// the body as HTML); in the temp folder under the name's last component, or
// at the name itself. The full name; empty when it could not be written.
std::string WriteEmlFile(std::int32_t row, const std::string& fileName, bool inTempFolder);
// Writes the row as "<subject>.eml" in the temp folder and opens it with
// the desktop's handler; false when either failed.
bool OpenMessageAsEml(std::int32_t row);

}  // namespace ondo
