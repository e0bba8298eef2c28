/*
 * Serves the messaging interfaces from one SQLite file: stores, folders, messages and attachments
 * are thin objects that hold a shared SqlFile, an object id and a kind, and turn each call into
 * reads or writes of that file. Entry ids are resolved by OpenByEntryId, and OpenObjectOf then
 * picks the wrapper by the kind found in the file. Property reads and table cells both end in
 * ValueOf, which prefers values computed from the object tree to stored ones. One non-recursive
 * mutex, SqlFile::lock, covers the file, so a method must let go of it before it calls another
 * that takes it.
 */
#include "platform/mapi/sqlitestore.h"

#include <unistd.h>

#include <memory>
#include <mutex>
#include <random>
#include <utility>

#include "platform/mapi/mapilog.h"
#include "platform/mapi/mapiobject.h"
#include "platform/mapi/memorystream.h"
#include "platform/mapi/rowtable.h"
#include "platform/mapi/sqlitefile.h"
#include "platform/mapi/testhook.h"

namespace ondo::platform::mapi {

namespace {

using Guard = std::lock_guard<std::mutex>;
using FilePtr = std::shared_ptr<SqlFile>;

constexpr std::int64_t kStoreObject = 1;
constexpr std::int64_t kRootObject = 2;

// Answers the properties that follow from an object's id, kind and place in the tree. When the tag
// is not one of them, *known is false and the caller has to look among the stored properties.
SPropValue ComputedValue(SqlFile& file, std::int64_t id, const std::string& kind, ULONG tag, bool* known) {
  *known = true;
  // Attachments and recipients get no computed entry id; for them the tag falls through to the
  // stored properties.
  if (tag == PR_ENTRYID && kind != "attach" && kind != "recip") return SPropValue::Bytes(tag, file.EntryId(id));
  if (tag == PR_STORE_ENTRYID) return SPropValue::Bytes(tag, file.EntryId(kStoreObject));
  // The root folder is left out, so a request for its parent falls through to the stored
  // properties instead of yielding an entry id built from the root's parent field.
  if (tag == PR_PARENT_ENTRYID && (kind == "message" || kind == "folder") && id != kRootObject)
    return SPropValue::Bytes(tag, file.EntryId(file.ParentOf(id)));
  if (tag == PR_STORE_RECORD_KEY || (tag == PR_RECORD_KEY && kind == "store")) return SPropValue::Bytes(tag, file.recordKey);
  if (tag == PR_OBJECT_TYPE) {
    const ULONG type = kind == "store" ? MAPI_STORE : kind == "folder" ? MAPI_FOLDER : kind == "message" ? MAPI_MESSAGE : MAPI_ATTACH;
    return SPropValue::Long(tag, static_cast<std::int32_t>(type));
  }
  // Counted from the child objects at each read, so no stored counter has to be kept in step when
  // messages are added, moved or deleted.
  if (kind == "folder" && tag == PR_CONTENT_COUNT)
    return SPropValue::Long(tag, static_cast<std::int32_t>(file.ChildCount(id, "message")));
  if (kind == "folder" && tag == PR_SUBFOLDERS) return SPropValue::Bool(tag, file.ChildCount(id, "folder") > 0);
  if (kind == "message" && tag == PR_MESSAGE_SIZE) {
    // A size stored on the message wins; the computed one is used only when that read gives an
    // error, as for a message that has no stored size.
    const SPropValue stored = file.Read(id, tag, 0);
    return stored.IsError() ? SPropValue::Long(tag, static_cast<std::int32_t>(file.Size(id))) : stored;
  }
  *known = false;
  return {};
}

// Tags that GetProps adds to the stored ones when it is asked for everything. Each has a branch in
// ComputedValue for its kind, and a new entry needs one too. The reverse does not hold:
// PR_PARENT_ENTRYID is answered when asked for by tag but is not listed here.
SPropTagArray ComputedTags(const std::string& kind) {
  if (kind == "store") return {PR_ENTRYID, PR_STORE_RECORD_KEY, PR_OBJECT_TYPE};
  if (kind == "folder") return {PR_ENTRYID, PR_STORE_ENTRYID, PR_OBJECT_TYPE, PR_CONTENT_COUNT, PR_SUBFOLDERS};
  if (kind == "message") return {PR_ENTRYID, PR_STORE_ENTRYID, PR_OBJECT_TYPE, PR_MESSAGE_SIZE};
  return {PR_OBJECT_TYPE};
}

// A computed value hides a stored one with the same tag. The threshold reaches stored values only.
SPropValue ValueOf(SqlFile& file, std::int64_t id, const std::string& kind, ULONG tag, std::size_t threshold) {
  bool known = false;
  SPropValue v = ComputedValue(file, id, kind, tag, &known);
  return known ? v : file.Read(id, tag, threshold);
}

// Rows of one object's children of one kind, listed when first asked.
class ChildSource : public RowSource {
 public:
  ChildSource(FilePtr file, std::int64_t parent, std::string kind)
      : file_(std::move(file)), parent_(parent), kind_(std::move(kind)) {}
  // Fills the list at the first call and keeps it, so row numbers go on meaning the same objects
  // even if children are added or removed while the table is open. Value indexes this list without
  // filling it, so RowCount has to run first.
  HRESULT RowCount(std::size_t* count) override {
    if (!listed_) {
      children_ = file_->Children(parent_, kind_);
      listed_ = true;
    }
    *count = children_.size();
    return file_->Ok() ? S_OK : MAPI_E_CORRUPT_DATA;
  }
  HRESULT Value(std::size_t row, ULONG tag, SPropValue* value) override {
    // The attachment number is simply the row position, and SqlMessage::OpenAttach counts the same
    // way: the third row reads 2, and OpenAttach(2) opens that attachment.
    if (tag == PR_ATTACH_NUM && kind_ == "attach") *value = SPropValue::Long(tag, static_cast<std::int32_t>(row));
    else if (tag == PR_LONGTERM_ENTRYID_FROM_TABLE) *value = SPropValue::Error(tag, MAPI_E_NOT_FOUND);
    else *value = ValueOf(*file_, children_[row], kind_, tag, MapiTestHook().bigValueThreshold);
    return S_OK;
  }
  // Stored integer-valued columns (times, numbers) are compared in one
  // query; computed and other ones value by value.
  HRESULT FirstGreater(std::size_t from, ULONG tag, const SPropValue& value, std::size_t* row) override {
    std::size_t n = 0;
    HRESULT hr = RowCount(&n);
    if (Failed(hr)) return hr;
    const ULONG type = PROP_TYPE(tag);
    bool computed = false;
    // The first child answers for all, because for the integer types let through below it depends
    // on kind and tag alone whether a value is computed. An empty list leaves `computed` false and
    // the result at 0.
    if (!children_.empty()) ComputedValue(*file_, children_[0], kind_, tag, &computed);
    if (computed || (type != PT_SYSTIME && type != PT_LONG && type != PT_I8))
      return RowSource::FirstGreater(from, tag, value, row);
    const std::int64_t bound = type == PT_LONG ? value.l : value.li;
    const std::vector<std::int64_t> later = file_->ChildrenAbove(parent_, kind_, tag, bound);
    *row = n;
    std::size_t at = 0;
    // Both lists are walked once side by side, which needs ChildrenAbove to return ids in the
    // order of Children. With children 10, 11, 12, 13, later ids 11, 13 and `from` 2, id 11 is
    // found at position 1 and passed over, then 13 at position 3 sets *row to 3.
    for (std::int64_t id : later) {
      while (at < n && children_[at] != id) ++at;
      if (at >= n) break;
      if (at >= from) {
        *row = at;
        break;
      }
    }
    return file_->Ok() ? S_OK : MAPI_E_CORRUPT_DATA;
  }

 private:
  FilePtr file_;
  std::int64_t parent_;
  std::string kind_;
  // Kept apart from children_ being empty, so that an object without children is queried only
  // once.
  bool listed_ = false;
  std::vector<std::int64_t> children_;
};

// The caller receives the one reference that Detach gives up. The row source shares ownership of
// the file, so a table may outlive the object it came from. RowTable is handed the file's lock
// because ChildSource takes none itself.
HRESULT Table(const FilePtr& file, std::int64_t parent, const char* kind, SPropTagArray columns, IMAPITable** table) {
  if (!table) return MAPI_E_INVALID_PARAMETER;
  *table = MakeCom<RowTable>(std::make_shared<ChildSource>(file, parent, kind), std::move(columns), file->lock).Detach();
  return S_OK;
}

// The property calls common to all kinds of object. SetProps and DeleteProps hand their changes to
// the file at once, so SaveChanges has nothing left to write and only reports whether the object
// is writable.
template <class I>
class SqlObject : public MapiObject<I> {
 public:
  // With a tag list the result has one entry per tag in the same order, failures included as error
  // entries, so callers can index by position. A null list asks for all stored properties followed
  // by the computed ones.
  HRESULT GetProps(const SPropTagArray* tags, ULONG, std::vector<SPropValue>* values) override {
    if (!values) return MAPI_E_INVALID_PARAMETER;
    Guard guard(*file_->lock);
    values->clear();
    const std::size_t threshold = MapiTestHook().bigValueThreshold;
    if (tags) {
      for (ULONG tag : *tags) {
        // The test hook can fail a single tag here without the file being read. It is consulted
        // only for tags asked for by name, not when the list is null.
        const HRESULT fault = MapiTestFault(tag);
        values->push_back(Failed(fault) ? SPropValue::Error(tag, fault) : ValueOf(*file_, id_, kind_, tag, threshold));
      }
    } else {
      *values = file_->ReadAll(id_, threshold);
      for (ULONG tag : ComputedTags(kind_)) values->push_back(ValueOf(*file_, id_, kind_, tag, threshold));
    }
    // Tested before the entries are, so that a broken query fails the whole call instead of
    // passing for a few missing properties.
    if (!file_->Ok()) return MAPI_E_CORRUPT_DATA;
    // One error entry is enough for the warning code, which still counts as success; callers must
    // look at the entries themselves.
    for (const SPropValue& v : *values)
      if (v.IsError()) return MAPI_W_ERRORS_RETURNED;
    return S_OK;
  }
  HRESULT SetProps(const std::vector<SPropValue>& values) override {
    if (!writable_) return MAPI_E_NO_ACCESS;
    Guard guard(*file_->lock);
    return file_->Write(id_, values) ? S_OK : MAPI_E_DISK_ERROR;
  }
  HRESULT DeleteProps(const SPropTagArray& tags) override {
    if (!writable_) return MAPI_E_NO_ACCESS;
    Guard guard(*file_->lock);
    return file_->Delete(id_, tags) ? S_OK : MAPI_E_DISK_ERROR;
  }
  HRESULT SaveChanges(ULONG) override { return writable_ ? S_OK : MAPI_E_NO_ACCESS; }
  HRESULT OpenProperty(ULONG tag, const IID& iid, ULONG, ULONG flags, IUnknown** out) override {
    if (!out) return MAPI_E_INVALID_PARAMETER;
    *out = nullptr;
    if ((flags & (MAPI_MODIFY | MAPI_CREATE)) && !writable_) return MAPI_E_NO_ACCESS;
    // OpenObject may take the lock itself, so this branch leaves before the guard below exists;
    // with the lock held it would deadlock.
    if (!(iid == IStream::kIid)) return OpenObject(tag, iid, out);
    SPropValue v;
    {
      Guard guard(*file_->lock);
      // Threshold 0 instead of the limit used by GetProps: this is the way to values that GetProps
      // reports as too big.
      v = ValueOf(*file_, id_, kind_, tag, 0);
    }
    if (v.IsError()) return v.err;
    *out = static_cast<IStream*>(MakeCom<MemoryStream>(v.bin).Detach());
    return S_OK;
  }
  HRESULT GetIDsFromNames(const std::vector<MAPINAMEID>& names, ULONG flags, SPropTagArray* tags) override {
    if (!tags) return MAPI_E_INVALID_PARAMETER;
    // Only making new ids needs write access; looking up existing names works on a read-only
    // object too.
    if ((flags & MAPI_CREATE) && !writable_) return MAPI_E_NO_ACCESS;
    Guard guard(*file_->lock);
    return file_->NamedIds(names, flags & MAPI_CREATE, tags);
  }
  HRESULT GetLastError(HRESULT code, ULONG, MAPIERROR* error) override {
    if (!error) return MAPI_E_INVALID_PARAMETER;
    return TestFaultRecord(code, error);
  }

 protected:
  SqlObject(FilePtr file, std::int64_t id, std::string kind, bool writable)
      : file_(std::move(file)), id_(id), kind_(std::move(kind)), writable_(writable) {}
  // Called by OpenProperty for interfaces other than IStream, without the lock. Kinds that hold no
  // inner object keep this refusal.
  virtual HRESULT OpenObject(ULONG, const IID&, IUnknown**) { return MAPI_E_INTERFACE_NOT_SUPPORTED; }

  FilePtr file_;
  std::int64_t id_;
  std::string kind_;
  bool writable_;
};

HRESULT OpenObjectOf(const FilePtr& file, std::int64_t id, bool writable, ULONG* type, IUnknown** out);
HRESULT OpenByEntryId(const FilePtr& file, const std::string& entryId, ULONG flags, ULONG* type, IUnknown** out);

class SqlAttach : public SqlObject<IAttach> {
 public:
  SqlAttach(FilePtr file, std::int64_t id, bool writable) : SqlObject(std::move(file), id, "attach", writable) {}

 protected:
  // An embedded message is stored as a child object of its attachment, and the first such child is
  // the one opened. It inherits the attachment's write access.
  HRESULT OpenObject(ULONG tag, const IID& iid, IUnknown** out) override {
    if (tag != PR_ATTACH_DATA_OBJ || !(iid == IMessage::kIid)) return MAPI_E_NO_SUPPORT;
    std::vector<std::int64_t> inner;
    {
      // The block ends the lock before OpenObjectOf, which takes the same mutex.
      Guard guard(*file_->lock);
      inner = file_->Children(id_, "message");
    }
    // This is where an attachment that holds plain data ends up, as it has no child message.
    if (inner.empty()) return MAPI_E_NOT_FOUND;
    ULONG type = 0;
    return OpenObjectOf(file_, inner[0], writable_, &type, out);
  }
};

class SqlMessage : public SqlObject<IMessage> {
 public:
  SqlMessage(FilePtr file, std::int64_t id, bool writable) : SqlObject(std::move(file), id, "message", writable) {}
  HRESULT GetAttachmentTable(ULONG, IMAPITable** table) override {
    return Table(file_, id_, "attach", {PR_ATTACH_NUM, PR_ATTACH_METHOD, PR_ATTACH_LONG_FILENAME}, table);
  }
  // MAPI_MODIFY is only checked against the message's own access; the attachment then gets that
  // access whether or not the flag was given.
  HRESULT OpenAttach(ULONG number, const IID*, ULONG flags, IAttach** attach) override {
    if (!attach) return MAPI_E_INVALID_PARAMETER;
    *attach = nullptr;
    if ((flags & MAPI_MODIFY) && !writable_) return MAPI_E_NO_ACCESS;
    std::vector<std::int64_t> attachments;
    {
      Guard guard(*file_->lock);
      attachments = file_->Children(id_, "attach");
    }
    // Numbers start at 0: with two attachments, 0 and 1 open and 2 is not found.
    if (number >= attachments.size()) return MAPI_E_NOT_FOUND;
    *attach = MakeCom<SqlAttach>(file_, attachments[number], writable_).Detach();
    return S_OK;
  }
  HRESULT GetRecipientTable(ULONG, IMAPITable** table) override {
    return Table(file_, id_, "recip", {PR_DISPLAY_NAME, PR_EMAIL_ADDRESS, PR_RECIPIENT_TYPE}, table);
  }
};

class SqlFolder : public SqlObject<IMAPIFolder> {
 public:
  SqlFolder(FilePtr file, std::int64_t id, bool writable) : SqlObject(std::move(file), id, "folder", writable) {}
  HRESULT GetContentsTable(ULONG, IMAPITable** table) override {
    return Table(file_, id_, "message", {PR_ENTRYID, PR_MESSAGE_CLASS, PR_SUBJECT}, table);
  }
  HRESULT GetHierarchyTable(ULONG, IMAPITable** table) override {
    return Table(file_, id_, "folder", {PR_ENTRYID, PR_DISPLAY_NAME, PR_CONTENT_COUNT, PR_SUBFOLDERS}, table);
  }
  HRESULT OpenEntry(const std::string& entryId, const IID*, ULONG flags, ULONG* type, IUnknown** out) override;
  HRESULT CreateMessage(const IID*, ULONG, IMessage** message) override {
    if (!message) return MAPI_E_INVALID_PARAMETER;
    *message = nullptr;
    if (!writable_) return MAPI_E_NO_ACCESS;
    Guard guard(*file_->lock);
    // The object is added here and not at SaveChanges, so from now on the folder's content count
    // includes it. An id of 0 means that it could not be added.
    const std::int64_t id = file_->AddObject("message", id_);
    if (id == 0) return MAPI_E_DISK_ERROR;
    *message = MakeCom<SqlMessage>(file_, id, true).Detach();
    return S_OK;
  }
  HRESULT DeleteMessages(const std::vector<std::string>& entryIds, ULONG) override {
    if (!writable_) return MAPI_E_NO_ACCESS;
    Guard guard(*file_->lock);
    for (const std::string& eid : entryIds) {
      const std::int64_t id = file_->ObjectOf(eid);
      // Only direct child messages of this folder qualify; a subfolder's id or a message of
      // another folder ends the call. Messages earlier in the list have been removed by then.
      if (id == 0 || file_->ParentOf(id) != id_ || file_->KindOf(id) != "message") return MAPI_E_NOT_FOUND;
      if (!file_->RemoveObject(id)) return MAPI_E_DISK_ERROR;
    }
    return S_OK;
  }
  HRESULT CopyMessages(const std::vector<std::string>& entryIds, IMAPIFolder* destination, ULONG flags) override {
    if (!writable_ || !destination) return destination ? MAPI_E_NO_ACCESS : MAPI_E_INVALID_PARAMETER;
    SPropValue target;
    // Has to come before the guard: the destination may belong to this same file, and its GetProps
    // takes the same mutex.
    if (Failed(HrGetOneProp(destination, PR_ENTRYID, &target))) return MAPI_E_INVALID_PARAMETER;
    Guard guard(*file_->lock);
    // The destination is looked up in this file, so a folder whose entry id does not resolve here
    // is refused.
    const std::int64_t folder = file_->ObjectOf(target.bin);
    if (folder == 0 || file_->KindOf(folder) != "folder") return MAPI_E_INVALID_PARAMETER;
    for (const std::string& eid : entryIds) {
      const std::int64_t id = file_->ObjectOf(eid);
      if (id == 0 || file_->ParentOf(id) != id_ || file_->KindOf(id) != "message") return MAPI_E_NOT_FOUND;
      // The two calls report failure differently, MoveObject as false and CopyObject as 0.
      const bool done = (flags & MESSAGE_MOVE) ? file_->MoveObject(id, folder) : file_->CopyObject(id, folder) != 0;
      if (!done) return MAPI_E_DISK_ERROR;
    }
    return S_OK;
  }
};

class SqlStore : public SqlObject<IMsgStore> {
 public:
  // The store object itself is writable in every case; what is opened through it is so only when
  // the flags ask for it.
  explicit SqlStore(FilePtr file) : SqlObject(std::move(file), kStoreObject, "store", true) {}
  HRESULT OpenEntry(const std::string& entryId, const IID*, ULONG flags, ULONG* type, IUnknown** out) override {
    return OpenByEntryId(file_, entryId, flags, type, out);
  }
  HRESULT StoreLogoff(ULONG*) override { return S_OK; }
};

HRESULT SqlFolder::OpenEntry(const std::string& entryId, const IID*, ULONG flags, ULONG* type, IUnknown** out) {
  return OpenByEntryId(file_, entryId, flags, type, out);
}

// An empty entry id stands for the root folder. The lock lasts only for the lookup, since
// OpenObjectOf takes it again.
HRESULT OpenByEntryId(const FilePtr& file, const std::string& entryId, ULONG flags, ULONG* type, IUnknown** out) {
  if (!out) return MAPI_E_INVALID_PARAMETER;
  *out = nullptr;
  std::int64_t id = kRootObject;
  if (!entryId.empty()) {
    Guard guard(*file->lock);
    id = file->ObjectOf(entryId);
    // Tells an id of this store whose object cannot be found from one that does not belong to this
    // store.
    if (id == 0) return EntryIdOfStore(*file, entryId) ? MAPI_E_NOT_FOUND : MAPI_E_INVALID_ENTRYID;
  }
  // Best access counts as a request for write access.
  return OpenObjectOf(file, id, (flags & (MAPI_MODIFY | MAPI_BEST_ACCESS)) != 0, type, out);
}

// Opens folders and messages only; an id of another kind, the store's own included, is not found.
// `type` may be null, but `out` must not be.
HRESULT OpenObjectOf(const FilePtr& file, std::int64_t id, bool writable, ULONG* type, IUnknown** out) {
  std::string kind;
  {
    Guard guard(*file->lock);
    kind = file->KindOf(id);
  }
  if (kind == "folder") {
    if (type) *type = MAPI_FOLDER;
    *out = static_cast<IMAPIFolder*>(MakeCom<SqlFolder>(file, id, writable).Detach());
  } else if (kind == "message") {
    if (type) *type = MAPI_MESSAGE;
    *out = static_cast<IMessage*>(MakeCom<SqlMessage>(file, id, writable).Detach());
  } else {
    return MAPI_E_NOT_FOUND;
  }
  return S_OK;
}

}  // namespace

HRESULT CreateSqliteStore(const std::string& path, const std::string& name) {
  // An existing file is turned away before Open is asked to create one.
  if (access(path.c_str(), F_OK) == 0) return MAPI_E_COLLISION;
  auto file = std::make_shared<SqlFile>();
  if (!file->Open(path, true)) return MAPI_E_NO_ACCESS;
  Guard guard(*file->lock);
  // Relies on Open in create mode having made object 1 already.
  if (!file->Write(kStoreObject, {SPropValue::Bytes(PR_DISPLAY_NAME, name)})) return MAPI_E_DISK_ERROR;
  return S_OK;
}

HRESULT OpenSqliteStore(const std::string& path, IMsgStore** store) {
  if (!store) return MAPI_E_INVALID_PARAMETER;
  *store = nullptr;
  auto file = std::make_shared<SqlFile>();
  if (!file->Open(path, false)) {
    // The result code cannot carry SQLite's reason, so it goes to the log before the file object
    // is dropped.
    MapiLog("Cannot open the store " + path + ": " + file->error);
    return MAPI_E_CORRUPT_STORE;
  }
  *store = MakeCom<SqlStore>(std::move(file)).Detach();
  return S_OK;
}

}  // namespace ondo::platform::mapi
