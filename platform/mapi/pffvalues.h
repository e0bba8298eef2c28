#pragma once
// The libpff side of the read-only store: the opened file shared by every
// object of one store, item handles, and property values read from an
// item's record sets as MAPI values.
#include <libpff.h>

#include <cstdint>
#include <memory>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/mapi/mapidefs.h"

namespace ondo::platform::mapi {

// A libpff error, freed when it goes; its text for the log.
class PffError {
 public:
  PffError() = default;
  ~PffError();
  PffError(const PffError&) = delete;
  PffError& operator=(const PffError&) = delete;
  libpff_error_t** Out() { return &error_; }
  std::string Text() const;

 private:
  libpff_error_t* error_ = nullptr;
};

// One opened .pst file. Every libpff call on it runs under `lock`.
struct PffFile {
  ~PffFile();
  libpff_file_t* file = nullptr;
  std::shared_ptr<std::mutex> lock = std::make_shared<std::mutex>();
  std::string path;
  std::string recordKey;  // 16 bytes: the store's PR_RECORD_KEY
  std::uint32_t codePage = 1252;
  // Small column values of the tables over each folder, by (row << 32 |
  // tag), kept while the file is open (it is not changed under us: a changed
  // file is opened anew), so that another pass over an unchanged folder
  // reads no item again.
  using ValueCache = std::unordered_map<std::uint64_t, SPropValue>;
  std::map<std::uint64_t, std::shared_ptr<ValueCache>> tableCaches;
};

// An item handle of one file, freed under the file's lock (the caller holds
// it when the handle goes).
class PffItem {
 public:
  PffItem() = default;
  explicit PffItem(libpff_item_t* item) : item_(item) {}
  ~PffItem() { Reset(); }
  PffItem(PffItem&& other) noexcept : item_(other.item_) { other.item_ = nullptr; }
  PffItem& operator=(PffItem&& other) noexcept;
  PffItem(const PffItem&) = delete;
  PffItem& operator=(const PffItem&) = delete;
  libpff_item_t* Get() const { return item_; }
  libpff_item_t** Out() {
    Reset();
    return &item_;
  }
  explicit operator bool() const { return item_ != nullptr; }
  void Reset();

 private:
  libpff_item_t* item_ = nullptr;
};

// The 24-byte entry id of a node: 4 flag bytes (0), the store's record key,
// the node id (little-endian).
std::string NodeEntryId(const PffFile& file, std::uint32_t nodeId);
// The node id of an entry id of this store; false for another store's or a
// malformed one.
bool EntryIdNode(const PffFile& file, const std::string& entryId, std::uint32_t* nodeId);

// How values are read: strings in `codePage` unless they are UTF-16; a
// string or binary value above `threshold` bytes is MAPI_E_NOT_ENOUGH_MEMORY
// (0: no limit).
struct ValueReading {
  std::uint32_t codePage = 1252;
  std::size_t threshold = 0;
};

// The value of `tag` in record set `set` of `item` (the type of `tag` or,
// for PT_UNSPECIFIED, the stored one; UTF-16 strings answer as PT_STRING8).
// A missing value is PT_ERROR MAPI_E_NOT_FOUND, one libpff cannot read
// PT_ERROR MAPI_E_CORRUPT_DATA.
SPropValue ReadItemValue(libpff_item_t* item, int set, ULONG tag, const ValueReading& reading);
// Every value of record set `set`; MAPI_E_CORRUPT_DATA when the set cannot
// be read.
HRESULT ReadAllItemValues(libpff_item_t* item, int set, const ValueReading& reading,
                          std::vector<SPropValue>* values);
// The number of record sets (recipient rows); 0 when unreadable.
int RecordSetCount(libpff_item_t* item);

}  // namespace ondo::platform::mapi
