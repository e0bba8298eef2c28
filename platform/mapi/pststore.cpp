#include "platform/mapi/pststore.h"

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/mapi/mapiobject.h"
#include "platform/mapi/memorystream.h"
#include "platform/mapi/mapilog.h"
#include "platform/mapi/pffvalues.h"
#include "platform/mapi/pstnames.h"
#include "platform/mapi/rowtable.h"
#include "platform/mapi/testhook.h"

namespace ondo::platform::mapi {

namespace {

constexpr std::uint32_t kMessageStoreNode = 0x21;
constexpr std::size_t kCachedValueBytes = 256;

using FilePtr = std::shared_ptr<PffFile>;
using Guard = std::lock_guard<std::mutex>;

std::uint32_t ItemId(libpff_item_t* item) {
  PffError error;
  uint32_t id = 0;
  return libpff_item_get_identifier(item, &id, error.Out()) == 1 ? id : 0;
}

// The code page of an item's 8-bit strings: its own, else its internet
// code page, else the store's.
std::uint32_t ItemCodePage(libpff_item_t* item, std::uint32_t storeCodePage) {
  for (ULONG tag : {PR_MESSAGE_CODEPAGE, PR_INTERNET_CPID}) {
    const SPropValue v = ReadItemValue(item, 0, tag, {});
    if (!v.IsError() && v.l > 0) return static_cast<std::uint32_t>(v.l);
  }
  return storeCodePage;
}

// A sub-item count through one of libpff's counters; a failure is the
// store's corruption.
template <class F>
HRESULT Count(F counter, libpff_item_t* item, std::size_t* count) {
  PffError error;
  int n = 0;
  if (counter(item, &n, error.Out()) != 1 || n < 0) {
    MapiLog("PST read failed: " + error.Text());
    return MAPI_E_CORRUPT_DATA;
  }
  *count = static_cast<std::size_t>(n);
  return S_OK;
}

// ---- Objects with properties -------------------------------------------------

// The property calls of every object of the store, over one item's first
// record set (recipients and attachments rows use others).
template <class I>
class PstProp : public MapiObject<I> {
 public:
  HRESULT GetProps(const SPropTagArray* tags, ULONG, std::vector<SPropValue>* values) override {
    if (!values) return MAPI_E_INVALID_PARAMETER;
    Guard guard(*file_->lock);
    values->clear();
    ValueReading reading = Reading();
    reading.threshold = MapiTestHook().bigValueThreshold;
    if (!tags) {
      const HRESULT hr = ReadAllItemValues(item_.Get(), 0, reading, values);
      if (Failed(hr)) return hr;
      for (ULONG extra : ComputedTags()) {
        SPropValue v;
        if (Computed(extra, &v)) values->push_back(v);
      }
    } else {
      for (ULONG tag : *tags) {
        const HRESULT fault = MapiTestFault(tag);
        values->push_back(Failed(fault) ? SPropValue::Error(tag, fault) : Value(tag, reading));
      }
    }
    for (const SPropValue& v : *values)
      if (v.IsError()) return MAPI_W_ERRORS_RETURNED;
    return S_OK;
  }
  HRESULT SetProps(const std::vector<SPropValue>&) override { return MAPI_E_NO_ACCESS; }
  HRESULT DeleteProps(const SPropTagArray&) override { return MAPI_E_NO_ACCESS; }
  HRESULT SaveChanges(ULONG) override { return MAPI_E_NO_ACCESS; }
  HRESULT OpenProperty(ULONG tag, const IID& iid, ULONG, ULONG flags, IUnknown** out) override {
    if (!out) return MAPI_E_INVALID_PARAMETER;
    *out = nullptr;
    if (flags & (MAPI_MODIFY | MAPI_CREATE)) return MAPI_E_NO_ACCESS;
    if (!(iid == IStream::kIid)) return OpenObjectProperty(tag, iid, out);
    std::string bytes;
    {
      Guard guard(*file_->lock);
      HRESULT hr = StreamBytes(tag, &bytes);
      if (Failed(hr)) return hr;
    }
    auto stream = MakeCom<MemoryStream>(std::move(bytes));
    return stream->QueryInterface(IStream::kIid, reinterpret_cast<void**>(out));
  }
  HRESULT GetIDsFromNames(const std::vector<MAPINAMEID>& names, ULONG flags, SPropTagArray* tags) override {
    if (!tags) return MAPI_E_INVALID_PARAMETER;
    if (flags & MAPI_CREATE) return MAPI_E_NO_ACCESS;
    Guard guard(*file_->lock);
    return LookUpNames(file_->file, names, tags);
  }
  HRESULT GetLastError(HRESULT code, ULONG, MAPIERROR* error) override {
    if (!error) return MAPI_E_INVALID_PARAMETER;
    return TestFaultRecord(code, error);
  }

 protected:
  PstProp(FilePtr file, PffItem item) : file_(std::move(file)), item_(std::move(item)) {}
  ~PstProp() override {
    Guard guard(*file_->lock);
    item_.Reset();
  }

  // Properties the object computes (entry ids, counts); true when `tag` is
  // one and the object has it.
  virtual bool Computed(ULONG tag, SPropValue* value) = 0;
  virtual SPropTagArray ComputedTags() const = 0;
  virtual ValueReading Reading() { return {codePage_ ? codePage_ : (codePage_ = ItemCodePage(item_.Get(), file_->codePage))}; }
  virtual HRESULT OpenObjectProperty(ULONG, const IID&, IUnknown**) { return MAPI_E_INTERFACE_NOT_SUPPORTED; }
  // The whole value of `tag` for OpenProperty (under the lock).
  virtual HRESULT StreamBytes(ULONG tag, std::string* bytes) {
    ValueReading reading = Reading();
    const SPropValue v = Value(tag, reading);
    if (v.IsError()) return v.err;
    *bytes = v.bin;
    return S_OK;
  }

  SPropValue Value(ULONG tag, const ValueReading& reading) {
    SPropValue v;
    if (Computed(tag, &v)) return v;
    return ReadItemValue(item_.Get(), 0, tag, reading);
  }

  FilePtr file_;
  PffItem item_;
  std::uint32_t codePage_ = 0;
};

// ---- Tables ------------------------------------------------------------------

// Rows of a folder's sub-items (messages or folders), with the values of
// small columns kept so that later passes over an unchanged folder read no
// item again.
class SubItemSource : public RowSource {
 public:
  using Counter = int (*)(libpff_item_t*, int*, libpff_error_t**);
  using Getter = int (*)(libpff_item_t*, int, libpff_item_t**, libpff_error_t**);
  SubItemSource(FilePtr file, libpff_item_t* folder, Counter counter, Getter getter, bool folders)
      : file_(std::move(file)), counter_(counter), getter_(getter), folders_(folders) {
    PffError error;
    libpff_item_clone(folder_.Out(), folder, error.Out());
    auto& cache = file_->tableCaches[static_cast<std::uint64_t>(ItemId(folder)) << 1 | (folders ? 1 : 0)];
    if (!cache) cache = std::make_shared<PffFile::ValueCache>();
    cache_ = cache;
  }
  ~SubItemSource() override {
    Guard guard(*file_->lock);
    current_.Reset();
    folder_.Reset();
  }

  HRESULT RowCount(std::size_t* count) override {
    if (!counted_) {
      if (!folder_) return MAPI_E_CORRUPT_DATA;
      const HRESULT hr = Count(counter_, folder_.Get(), &count_);
      if (Failed(hr)) return hr;
      counted_ = true;
    }
    *count = count_;
    return S_OK;
  }

  HRESULT Value(std::size_t row, ULONG tag, SPropValue* value) override {
    const std::uint64_t key = static_cast<std::uint64_t>(row) << 32 | tag;
    if (auto it = cache_->find(key); it != cache_->end()) {
      *value = it->second;
      return S_OK;
    }
    if (tag == PR_LONGTERM_ENTRYID_FROM_TABLE) {
      *value = SPropValue::Error(tag, MAPI_E_NOT_FOUND);
      return S_OK;
    }
    if (currentRow_ != row || !current_) {
      PffError error;
      current_.Reset();
      if (getter_(folder_.Get(), static_cast<int>(row), current_.Out(), error.Out()) != 1) {
        MapiLog("PST row read failed: " + error.Text());
        return MAPI_E_CORRUPT_DATA;
      }
      currentRow_ = row;
      codePage_ = ItemCodePage(current_.Get(), file_->codePage);
    }
    *value = RowValue(tag);
    const bool small = value->bin.size() <= kCachedValueBytes && value->mv.empty();
    if (small) cache_->emplace(key, *value);
    return S_OK;
  }

 private:
  SPropValue RowValue(ULONG tag) {
    libpff_item_t* item = current_.Get();
    if (tag == PR_ENTRYID) return SPropValue::Bytes(tag, NodeEntryId(*file_, ItemId(item)));
    ValueReading reading{codePage_, MapiTestHook().bigValueThreshold};
    SPropValue v = ReadItemValue(item, 0, tag, reading);
    if (!v.IsError() || !folders_) return v;
    std::size_t n = 0;
    if (tag == PR_CONTENT_COUNT && Succeeded(Count(libpff_folder_get_number_of_sub_messages, item, &n)))
      return SPropValue::Long(tag, static_cast<std::int32_t>(n));
    if (tag == PR_SUBFOLDERS && Succeeded(Count(libpff_folder_get_number_of_sub_folders, item, &n)))
      return SPropValue::Bool(tag, n > 0);
    return v;
  }

  FilePtr file_;
  PffItem folder_;
  Counter counter_;
  Getter getter_;
  bool folders_;
  bool counted_ = false;
  std::size_t count_ = 0;
  PffItem current_;
  std::size_t currentRow_ = 0;
  std::uint32_t codePage_ = 1252;
  std::shared_ptr<PffFile::ValueCache> cache_;
};

// Rows read from one item (its clone, so the table outlives the object it
// came from).
class ItemRowSource : public RowSource {
 public:
  ItemRowSource(FilePtr file, libpff_item_t* item, std::uint32_t codePage)
      : file_(std::move(file)), codePage_(codePage) {
    PffError error;
    libpff_item_clone(item_.Out(), item, error.Out());
  }
  ~ItemRowSource() override {
    Guard guard(*file_->lock);
    item_.Reset();
  }

 protected:
  ValueReading Reading() const { return {codePage_, MapiTestHook().bigValueThreshold}; }

  FilePtr file_;
  PffItem item_;
  std::uint32_t codePage_;
};

// Rows that are the record sets of one item (recipients).
class RecordSetSource : public ItemRowSource {
 public:
  using ItemRowSource::ItemRowSource;
  HRESULT RowCount(std::size_t* count) override {
    *count = item_ ? static_cast<std::size_t>(RecordSetCount(item_.Get())) : 0;
    return S_OK;
  }
  HRESULT Value(std::size_t row, ULONG tag, SPropValue* value) override {
    if (tag == PR_ENTRYID) *value = SPropValue::Error(tag, MAPI_E_NOT_FOUND);
    else *value = ReadItemValue(item_.Get(), static_cast<int>(row), tag, Reading());
    return S_OK;
  }
};

// Rows that are the attachments of a message.
class AttachmentSource : public ItemRowSource {
 public:
  using ItemRowSource::ItemRowSource;
  HRESULT RowCount(std::size_t* count) override {
    PffError error;
    int n = 0;
    if (!item_) return MAPI_E_CORRUPT_DATA;
    const int r = libpff_message_get_number_of_attachments(item_.Get(), &n, error.Out());
    *count = r == 1 && n > 0 ? static_cast<std::size_t>(n) : 0;
    return S_OK;
  }
  HRESULT Value(std::size_t row, ULONG tag, SPropValue* value) override {
    if (tag == PR_ATTACH_NUM) {
      *value = SPropValue::Long(tag, static_cast<std::int32_t>(row));
      return S_OK;
    }
    PffError error;
    PffItem attachment;
    if (libpff_message_get_attachment(item_.Get(), static_cast<int>(row), attachment.Out(), error.Out()) != 1)
      return MAPI_E_CORRUPT_DATA;
    *value = tag == PR_ENTRYID ? SPropValue::Error(tag, MAPI_E_NOT_FOUND)
                               : ReadItemValue(attachment.Get(), 0, tag, Reading());
    return S_OK;
  }
};

template <class Source, class... Args>
HRESULT HandOutTable(const FilePtr& file, IMAPITable** table, SPropTagArray columns, Args&&... args) {
  if (!table) return MAPI_E_INVALID_PARAMETER;
  auto source = std::make_shared<Source>(file, std::forward<Args>(args)...);
  auto made = MakeCom<RowTable>(std::move(source), std::move(columns), file->lock);
  *table = made.Detach();
  return S_OK;
}

// ---- Messages and attachments -----------------------------------------------

class PstMessage;

class PstAttach : public PstProp<IAttach> {
 public:
  PstAttach(FilePtr file, PffItem item, ULONG number, std::uint32_t codePage)
      : PstProp(std::move(file), std::move(item)), number_(number) {
    codePage_ = codePage;
  }

 protected:
  bool Computed(ULONG tag, SPropValue* value) override {
    if (tag != PR_ATTACH_NUM) return false;
    *value = SPropValue::Long(tag, static_cast<std::int32_t>(number_));
    return true;
  }
  SPropTagArray ComputedTags() const override { return {PR_ATTACH_NUM}; }
  HRESULT StreamBytes(ULONG tag, std::string* bytes) override;
  HRESULT OpenObjectProperty(ULONG tag, const IID& iid, IUnknown** out) override;

 private:
  ULONG number_;
};

class PstMessage : public PstProp<IMessage> {
 public:
  PstMessage(FilePtr file, PffItem item, bool embedded) : PstProp(std::move(file), std::move(item)), embedded_(embedded) {}

  HRESULT GetAttachmentTable(ULONG, IMAPITable** table) override {
    Guard guard(*file_->lock);
    return HandOutTable<AttachmentSource>(file_, table, {PR_ATTACH_NUM, PR_ATTACH_METHOD, PR_ATTACH_LONG_FILENAME},
                                          item_.Get(), Reading().codePage);
  }
  HRESULT OpenAttach(ULONG number, const IID*, ULONG flags, IAttach** attach) override {
    if (!attach) return MAPI_E_INVALID_PARAMETER;
    *attach = nullptr;
    if (flags & MAPI_MODIFY) return MAPI_E_NO_ACCESS;
    Guard guard(*file_->lock);
    PffError error;
    int n = 0;
    if (libpff_message_get_number_of_attachments(item_.Get(), &n, error.Out()) != 1 || number >= static_cast<ULONG>(n))
      return MAPI_E_NOT_FOUND;
    PffItem attachment;
    if (libpff_message_get_attachment(item_.Get(), static_cast<int>(number), attachment.Out(), error.Out()) != 1)
      return MAPI_E_CORRUPT_DATA;
    *attach = MakeCom<PstAttach>(file_, std::move(attachment), number, Reading().codePage).Detach();
    return S_OK;
  }
  HRESULT GetRecipientTable(ULONG, IMAPITable** table) override {
    Guard guard(*file_->lock);
    PffError error;
    PffItem recipients;
    const int r = libpff_message_get_recipients(item_.Get(), recipients.Out(), error.Out());
    if (r == -1) return MAPI_E_CORRUPT_DATA;
    if (r == 0 || !recipients) {
      if (table) *table = MakeFixedTable({}, {PR_DISPLAY_NAME}).Detach();
      return table ? S_OK : MAPI_E_INVALID_PARAMETER;
    }
    return HandOutTable<RecordSetSource>(file_, table, {PR_DISPLAY_NAME, PR_EMAIL_ADDRESS, PR_RECIPIENT_TYPE},
                                         recipients.Get(), Reading().codePage);
  }

 protected:
  bool Computed(ULONG tag, SPropValue* value) override {
    if (tag == PR_ENTRYID && !embedded_) *value = SPropValue::Bytes(tag, NodeEntryId(*file_, ItemId(item_.Get())));
    else if (tag == PR_STORE_ENTRYID) *value = SPropValue::Bytes(tag, NodeEntryId(*file_, kMessageStoreNode));
    else if (tag == PR_STORE_RECORD_KEY) *value = SPropValue::Bytes(tag, file_->recordKey);
    else if (tag == PR_OBJECT_TYPE) *value = SPropValue::Long(tag, MAPI_MESSAGE);
    else return false;
    return true;
  }
  SPropTagArray ComputedTags() const override {
    if (embedded_) return {PR_STORE_ENTRYID, PR_STORE_RECORD_KEY, PR_OBJECT_TYPE};
    return {PR_ENTRYID, PR_STORE_ENTRYID, PR_STORE_RECORD_KEY, PR_OBJECT_TYPE};
  }

 private:
  bool embedded_;
};

HRESULT PstAttach::StreamBytes(ULONG tag, std::string* bytes) {
  if (tag != PR_ATTACH_DATA_BIN) return PstProp::StreamBytes(tag, bytes);
  PffError error;
  size64_t size = 0;
  if (libpff_attachment_get_data_size(item_.Get(), &size, error.Out()) != 1) return MAPI_E_NOT_FOUND;
  // A size beyond the file itself is damage, not a reason to allocate.
  struct stat st {};
  if (stat(file_->path.c_str(), &st) != 0 || size > static_cast<size64_t>(st.st_size)) return MAPI_E_CORRUPT_DATA;
  bytes->assign(static_cast<std::size_t>(size), '\0');
  if (size == 0) return S_OK;
  if (libpff_attachment_data_seek_offset(item_.Get(), 0, SEEK_SET, error.Out()) < 0) return MAPI_E_CORRUPT_DATA;
  const ssize_t read = libpff_attachment_data_read_buffer(item_.Get(), reinterpret_cast<uint8_t*>(bytes->data()),
                                                          bytes->size(), error.Out());
  if (read != static_cast<ssize_t>(size)) return MAPI_E_CORRUPT_DATA;
  return S_OK;
}

HRESULT PstAttach::OpenObjectProperty(ULONG tag, const IID& iid, IUnknown** out) {
  if (tag != PR_ATTACH_DATA_OBJ || !(iid == IMessage::kIid)) return MAPI_E_NO_SUPPORT;
  Guard guard(*file_->lock);
  PffError error;
  PffItem embedded;
  if (libpff_attachment_get_item(item_.Get(), embedded.Out(), error.Out()) != 1 || !embedded) return MAPI_E_NOT_FOUND;
  auto message = MakeCom<PstMessage>(file_, std::move(embedded), true);
  *out = static_cast<IMessage*>(message.Detach());
  return S_OK;
}

// ---- Folders and the store ---------------------------------------------------

HRESULT OpenNode(const FilePtr& file, const std::string& entryId, ULONG flags, ULONG* objectType, IUnknown** out);

class PstFolder : public PstProp<IMAPIFolder> {
 public:
  PstFolder(FilePtr file, PffItem item) : PstProp(std::move(file), std::move(item)) {}

  HRESULT GetContentsTable(ULONG, IMAPITable** table) override {
    Guard guard(*file_->lock);
    return HandOutTable<SubItemSource>(
        file_, table, {PR_ENTRYID, PR_MESSAGE_CLASS, PR_SUBJECT}, item_.Get(),
        static_cast<SubItemSource::Counter>(libpff_folder_get_number_of_sub_messages),
        static_cast<SubItemSource::Getter>(libpff_folder_get_sub_message), false);
  }
  HRESULT GetHierarchyTable(ULONG, IMAPITable** table) override {
    Guard guard(*file_->lock);
    return HandOutTable<SubItemSource>(
        file_, table, {PR_ENTRYID, PR_DISPLAY_NAME, PR_CONTENT_COUNT, PR_SUBFOLDERS}, item_.Get(),
        static_cast<SubItemSource::Counter>(libpff_folder_get_number_of_sub_folders),
        static_cast<SubItemSource::Getter>(libpff_folder_get_sub_folder), true);
  }
  HRESULT OpenEntry(const std::string& entryId, const IID*, ULONG flags, ULONG* objectType, IUnknown** out) override {
    return OpenNode(file_, entryId, flags, objectType, out);
  }
  HRESULT CreateMessage(const IID*, ULONG, IMessage** message) override {
    if (message) *message = nullptr;
    return MAPI_E_NO_ACCESS;
  }
  HRESULT DeleteMessages(const std::vector<std::string>&, ULONG) override { return MAPI_E_NO_ACCESS; }
  HRESULT CopyMessages(const std::vector<std::string>&, IMAPIFolder*, ULONG) override { return MAPI_E_NO_ACCESS; }

 protected:
  bool Computed(ULONG tag, SPropValue* value) override {
    std::size_t n = 0;
    if (tag == PR_ENTRYID) *value = SPropValue::Bytes(tag, NodeEntryId(*file_, ItemId(item_.Get())));
    else if (tag == PR_STORE_ENTRYID) *value = SPropValue::Bytes(tag, NodeEntryId(*file_, kMessageStoreNode));
    else if (tag == PR_OBJECT_TYPE) *value = SPropValue::Long(tag, MAPI_FOLDER);
    else if (tag == PR_CONTENT_COUNT || tag == PR_SUBFOLDERS) {
      const SPropValue stored = ReadItemValue(item_.Get(), 0, tag, {});
      if (!stored.IsError()) *value = stored;
      else if (tag == PR_CONTENT_COUNT && Succeeded(Count(libpff_folder_get_number_of_sub_messages, item_.Get(), &n)))
        *value = SPropValue::Long(tag, static_cast<std::int32_t>(n));
      else if (tag == PR_SUBFOLDERS && Succeeded(Count(libpff_folder_get_number_of_sub_folders, item_.Get(), &n)))
        *value = SPropValue::Bool(tag, n > 0);
      else *value = stored;
    } else return false;
    return true;
  }
  SPropTagArray ComputedTags() const override { return {PR_ENTRYID, PR_STORE_ENTRYID, PR_OBJECT_TYPE}; }
};

class PstStore : public PstProp<IMsgStore> {
 public:
  PstStore(FilePtr file, PffItem item) : PstProp(std::move(file), std::move(item)) {}

  HRESULT OpenEntry(const std::string& entryId, const IID*, ULONG flags, ULONG* objectType, IUnknown** out) override {
    return OpenNode(file_, entryId, flags, objectType, out);
  }
  HRESULT StoreLogoff(ULONG*) override { return S_OK; }

 protected:
  bool Computed(ULONG tag, SPropValue* value) override {
    if (tag == PR_ENTRYID || tag == PR_STORE_ENTRYID)
      *value = SPropValue::Bytes(tag, NodeEntryId(*file_, kMessageStoreNode));
    else if (tag == PR_STORE_RECORD_KEY || tag == PR_RECORD_KEY) *value = SPropValue::Bytes(tag, file_->recordKey);
    else if (tag == PR_OBJECT_TYPE) *value = SPropValue::Long(tag, MAPI_STORE);
    else return false;
    return true;
  }
  SPropTagArray ComputedTags() const override { return {PR_ENTRYID, PR_STORE_RECORD_KEY, PR_OBJECT_TYPE}; }
};

HRESULT OpenNode(const FilePtr& file, const std::string& entryId, ULONG flags, ULONG* objectType, IUnknown** out) {
  if (!out) return MAPI_E_INVALID_PARAMETER;
  *out = nullptr;
  if (flags & MAPI_MODIFY) return MAPI_E_NO_ACCESS;
  Guard guard(*file->lock);
  PffError error;
  PffItem item;
  if (entryId.empty()) {
    if (libpff_file_get_root_folder(file->file, item.Out(), error.Out()) != 1) return MAPI_E_CORRUPT_DATA;
  } else {
    std::uint32_t node = 0;
    if (!EntryIdNode(*file, entryId, &node)) return MAPI_E_INVALID_ENTRYID;
    if (node == kMessageStoreNode) return MAPI_E_NOT_FOUND;
    if (libpff_file_get_item_by_identifier(file->file, node, item.Out(), error.Out()) != 1 || !item)
      return MAPI_E_NOT_FOUND;
  }
  uint8_t type = 0;
  if (libpff_item_get_type(item.Get(), &type, error.Out()) != 1) return MAPI_E_CORRUPT_DATA;
  if (type == LIBPFF_ITEM_TYPE_FOLDER) {
    if (objectType) *objectType = MAPI_FOLDER;
    *out = static_cast<IMAPIFolder*>(MakeCom<PstFolder>(file, std::move(item)).Detach());
  } else {
    if (objectType) *objectType = MAPI_MESSAGE;
    *out = static_cast<IMessage*>(MakeCom<PstMessage>(file, std::move(item), false).Detach());
  }
  return S_OK;
}

// ---- Opening -----------------------------------------------------------------

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t mtimeNs = 0;
  bool operator==(const FileIdentity&) const = default;
};

bool IdentityOf(const std::string& path, FileIdentity* id) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  *id = {st.st_dev, st.st_ino, st.st_size, static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
  return true;
}

// The files open in this process: an unchanged file is shared, a changed
// one is opened again (objects of the old one keep reading the old).
struct OpenFiles {
  std::mutex lock;
  std::map<std::string, std::pair<FileIdentity, std::weak_ptr<PffFile>>> files;
};

OpenFiles& Opened() {
  static OpenFiles opened;
  return opened;
}

std::uint64_t HeaderNumber(const std::string& header, std::size_t at, std::size_t bytes) {
  std::uint64_t v = 0;
  for (std::size_t i = bytes; i-- > 0;) v = v << 8 | static_cast<std::uint8_t>(header[at + i]);
  return v;
}

// What the header says before libpff reads further: a known format version
// and an end of file within the file (a cut file is refused here; libpff
// would read the part that is left and miss the rest without a word).
bool HeaderFits(const std::string& path, const FileIdentity& identity, std::string* why) {
  std::ifstream in(path, std::ios::binary);
  std::string header(564, '\0');
  in.read(header.data(), static_cast<std::streamsize>(header.size()));
  header.resize(static_cast<std::size_t>(in.gcount()));
  if (header.size() < 512) {
    *why = "shorter than its header";
    return false;
  }
  const std::uint64_t version = HeaderNumber(header, 10, 2);
  const bool unicode = version >= 23, ansi = version == 14 || version == 15;
  if (!unicode && !ansi) {
    *why = "format version " + std::to_string(version);
    return false;
  }
  const std::uint64_t end = unicode ? HeaderNumber(header, 0xB8, 8) : HeaderNumber(header, 0xA8, 4);
  if (end > static_cast<std::uint64_t>(identity.size)) {
    *why = "cut short (" + std::to_string(identity.size) + " of " + std::to_string(end) + " bytes)";
    return false;
  }
  return true;
}

HRESULT OpenFile(const std::string& path, const FileIdentity& identity, FilePtr* out) {
  std::string why;
  if (!HeaderFits(path, identity, &why)) {
    MapiLog("Cannot open the store " + path + ": " + why);
    return MAPI_E_CORRUPT_STORE;
  }
  auto file = std::make_shared<PffFile>();
  file->path = path;
  PffError error;
  if (libpff_file_initialize(&file->file, error.Out()) != 1) return MAPI_E_NOT_ENOUGH_MEMORY;
  if (libpff_file_open(file->file, path.c_str(), LIBPFF_OPEN_READ, error.Out()) != 1) {
    libpff_file_free(&file->file, nullptr);
    MapiLog("Cannot open the store " + path + ": " + error.Text());
    return MAPI_E_CORRUPT_STORE;
  }
  PffItem store;
  if (libpff_file_get_message_store(file->file, store.Out(), error.Out()) != 1 || !store) {
    MapiLog("Store " + path + " has no message store: " + error.Text());
    return MAPI_E_CORRUPT_STORE;
  }
  const SPropValue key = ReadItemValue(store.Get(), 0, PR_RECORD_KEY, {});
  if (key.IsError() || key.bin.size() != 16) {
    MapiLog("Store " + path + " has no record key");
    return MAPI_E_CORRUPT_STORE;
  }
  file->recordKey = key.bin;
  int codePage = 0;
  if (libpff_file_get_ascii_codepage(file->file, &codePage, error.Out()) == 1 && codePage > 0)
    file->codePage = static_cast<std::uint32_t>(codePage);
  *out = std::move(file);
  return S_OK;
}

}  // namespace

HRESULT OpenPstStore(const std::string& path, IMsgStore** store) {
  if (!store) return MAPI_E_INVALID_PARAMETER;
  *store = nullptr;
  FileIdentity identity;
  if (!IdentityOf(path, &identity)) return MAPI_E_NOT_FOUND;
  FilePtr file;
  {
    OpenFiles& opened = Opened();
    std::lock_guard<std::mutex> guard(opened.lock);
    auto it = opened.files.find(path);
    if (it != opened.files.end() && it->second.first == identity) file = it->second.second.lock();
    if (!file) {
      const HRESULT hr = OpenFile(path, identity, &file);
      if (Failed(hr)) return hr;
      opened.files[path] = {identity, file};
    }
  }
  PffItem item;
  {
    Guard guard(*file->lock);
    PffError error;
    if (libpff_file_get_message_store(file->file, item.Out(), error.Out()) != 1) return MAPI_E_CORRUPT_STORE;
  }
  *store = MakeCom<PstStore>(file, std::move(item)).Detach();
  return S_OK;
}

}  // namespace ondo::platform::mapi
