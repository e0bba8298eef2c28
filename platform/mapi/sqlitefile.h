#pragma once
// The SQLite side of the writable store (platform/mapi/sqlitestore.h): one
// opened file and the statements over its four tables. Calls run under
// `lock`; a failed statement clears Ok() and names itself in `error`.
#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/mapi/mapidefs.h"

namespace ondo::platform::mapi {

class SqlFile {
 public:
  SqlFile() = default;
  ~SqlFile();
  SqlFile(const SqlFile&) = delete;
  SqlFile& operator=(const SqlFile&) = delete;

  // Opens (with `create`: makes, with the store and root objects) the file.
  bool Open(const std::string& path, bool create);
  bool Ok() const { return ok_; }

  std::string EntryId(std::int64_t id) const;
  // The object of one of this store's entry ids; 0 for none.
  std::int64_t ObjectOf(const std::string& entryId);
  std::string KindOf(std::int64_t id);
  std::int64_t ParentOf(std::int64_t id);
  std::vector<std::int64_t> Children(std::int64_t parent, const std::string& kind);
  std::int64_t ChildCount(std::int64_t parent, const std::string& kind);
  // Those children whose integer value of `tag` is above `bound`, in order.
  std::vector<std::int64_t> ChildrenAbove(std::int64_t parent, const std::string& kind, ULONG tag, std::int64_t bound);

  SPropValue Read(std::int64_t id, ULONG tag, std::size_t threshold);
  std::vector<SPropValue> ReadAll(std::int64_t id, std::size_t threshold);
  // The bytes of the object's values and those of its attachments.
  std::size_t Size(std::int64_t id);
  // Sets the values; a folder or message (or the message of an attachment
  // or recipient) gets PR_LAST_MODIFICATION_TIME stamped unless the values
  // set it.
  bool Write(std::int64_t id, const std::vector<SPropValue>& values);
  bool Delete(std::int64_t id, const SPropTagArray& tags);
  // A new object last among its parent's children; 0 on failure.
  std::int64_t AddObject(const std::string& kind, std::int64_t parent);
  // With everything below it.
  bool RemoveObject(std::int64_t id);
  bool MoveObject(std::int64_t id, std::int64_t parent);
  std::int64_t CopyObject(std::int64_t id, std::int64_t parent);
  HRESULT NamedIds(const std::vector<MAPINAMEID>& names, bool create, SPropTagArray* tags);

  // Groups many writes into one transaction (an import).
  void Begin();
  bool Commit();
  void Rollback();

  std::shared_ptr<std::mutex> lock = std::make_shared<std::mutex>();
  std::string recordKey;
  std::string error;

 private:
  class Statement;
  bool Exec(const char* sql);
  void Stamp(std::int64_t id);
  bool Fail(const std::string& what);

  sqlite3* db_ = nullptr;
  bool ok_ = true;
  // Prepared statements by their text, kept for the file's life; one in use
  // is prepared afresh for a second user.
  struct Prepared {
    sqlite3_stmt* stmt = nullptr;
    bool busy = false;
  };
  std::map<std::string, Prepared> prepared_;
};

// Whether `entryId` has this store's shape and record key.
bool EntryIdOfStore(const SqlFile& file, const std::string& entryId);

}  // namespace ondo::platform::mapi
