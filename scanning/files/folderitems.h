#pragma once
// The stored items of one folder, read from the All database at once when
// the walker lists the folder's files, so that finding and testing each of
// them needs no look-up of its own. The table follows the file source's own
// adds and deletes; any other change of the database (its change count
// moved on) leaves it stale, and a stale table answers nothing.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/indexitem.h"

namespace ondo {

class TDatabase;

// What the file source reads of a stored file or folder item.
struct TFolderItem {
  std::int32_t item = -1;
  std::string name;    // field 2
  std::string date;    // field 4
  std::string size;    // field 5
  std::string client;  // field 8
  std::string flags;   // field 11
  std::string uid;     // field 68
  std::string status;  // field 80

  bool IsFolder() const { return flags.size() >= 3 && flags[2] == '1'; }
};

// The fields of one item, read in one call; false when the index refuses.
bool ReadFolderItem(TDatabase& database, std::int32_t item, TFolderItem& facts);

class TFolderItems {
 public:
  // Reads the live items whose path (field 3) is `folder` (with "/").
  void Load(TDatabase& database, const std::string& folder);
  void Forget();
  // Whether the table is that of `folder` in `database` and still exact.
  bool Holds(TDatabase& database, const std::string& folder);

  // The first item, in item order, with this uid text, name and folder
  // flag; null when there is none. Only while Holds.
  const TFolderItem* Find(const std::string& uid, const std::string& name, bool isFolder) const;
  // Whether any item of the table has this name. Only while Holds.
  bool HoldsName(const std::string& name) const { return byName_.contains(name); }
  // The stored facts of an item of the table; null when it has none.
  const TFolderItem* Facts(std::int32_t item) const;

  // The file source changed the database: `before` is the change count
  // before the change. An exact table takes the change in and stays exact.
  // `added` is the record the index just took as `item` in folder `path`:
  // its facts come from the record, whose field texts are what the index
  // stores (the fields read here have no length limit), not read back.
  void NoteAdded(TDatabase& database, std::int32_t before, std::int32_t item, const std::string& path,
                 TIndexItem& added);
  void NoteDeleted(TDatabase& database, std::int32_t before, std::int32_t item);

 private:
  bool ExactAt(TDatabase& database, std::int32_t count) const;
  void Insert(TFolderItem facts);

  TDatabase* database_ = nullptr;
  std::string folder_;
  std::int32_t changeCount_ = 0;
  std::vector<TFolderItem> items_;  // in item order; deleted ones have item -1
  std::unordered_map<std::string, std::vector<std::size_t>> byName_;
  std::unordered_map<std::int32_t, std::size_t> byItem_;
};

}  // namespace ondo
