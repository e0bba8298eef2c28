/*
 * Converts between a store and a JSON tree of folders, messages, recipients and attachments. The
 * import writes through SqlFile directly, under one lock and in one transaction: Importer descends
 * through the tree, adding each child object and then filling it, and a single failure rolls
 * everything back. The export reads through the generic interfaces and leaves out what it cannot
 * read instead of failing. Both sides share the role table and the depth limit.
 */
#include "platform/mapi/storejson.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <map>

#include "platform/mapi/sqlitefile.h"

namespace ondo::platform::mapi {

namespace {

constexpr std::int64_t kStoreObject = 1;
constexpr std::int64_t kRootObject = 2;
// Deeper than this a fixture (or a store) is refused as damaged.
constexpr int kMaxDepth = 64;

// A role is no property of the folder itself: the store holds a property per role whose value is
// the folder's entry id. The import goes from name to tag here, and Exporter builds the opposite
// map.
const std::map<std::string, ULONG>& RoleTags() {
  static const std::map<std::string, ULONG> roles = {{"ipm_subtree", PR_IPM_SUBTREE_ENTRYID},
                                                     {"wastebasket", PR_IPM_WASTEBASKET_ENTRYID},
                                                     {"outbox", PR_IPM_OUTBOX_ENTRYID},
                                                     {"sentmail", PR_IPM_SENTMAIL_ENTRYID},
                                                     {"finder", PR_FINDER_ENTRYID}};
  return roles;
}

// Qt turns a missing or wrongly typed value into empty text here and into 0 in Number. Where
// absence has to differ from that, callers test contains() first.
std::string Utf8(const QJsonValue& v) { return v.toString().toStdString(); }
// The value passes through a double, which holds every whole number exactly only up to 2^53.
std::int64_t Number(const QJsonValue& v) { return static_cast<std::int64_t>(v.toDouble()); }
// Qt skips characters outside the base64 alphabet, so damaged input gives different bytes and not
// an error.
std::string FromBase64(const QJsonValue& v) {
  return QByteArray::fromBase64(v.toString().toLatin1()).toStdString();
}

// Expects the caller to hold the file's lock and an open transaction. A false result means either
// refused input, with `reason` set, or a failed file operation, with `reason` left empty.
class Importer {
 public:
  explicit Importer(SqlFile& file) : file_(file) {}

  bool Folder(const QJsonObject& folder, std::int64_t id, int depth) {
    // With the root at depth 0, folders at depth 64 are still taken and those at 65 refused.
    if (depth > kMaxDepth) return Refuse("folders nested too deep");
    std::vector<SPropValue> props;
    if (folder.contains("name")) props.push_back(SPropValue::Bytes(PR_DISPLAY_NAME, Utf8(folder["name"])));
    if (folder.contains("class")) props.push_back(SPropValue::Bytes(PR_CONTAINER_CLASS, Utf8(folder["class"])));
    if (!props.empty() && !file_.Write(id, props)) return false;
    const std::string role = Utf8(folder["role"]);
    if (!role.empty()) {
      const auto tag = RoleTags().find(role);
      if (tag == RoleTags().end()) return Refuse("unknown role " + role);
      // Written to the store object, not to this folder. If two folders claim one role, the later
      // one in the walk replaces the earlier.
      if (!file_.Write(kStoreObject, {SPropValue::Bytes(tag->second, file_.EntryId(id))})) return false;
    }
    // The child object is added while the arguments are evaluated, so it exists before its
    // contents are read. If adding it fails, the id is 0 and Message returns false.
    for (const QJsonValue& m : folder["messages"].toArray())
      if (!Message(m.toObject(), file_.AddObject("message", id), depth)) return false;
    for (const QJsonValue& f : folder["folders"].toArray())
      if (!Folder(f.toObject(), file_.AddObject("folder", id), depth + 1)) return false;
    return file_.Ok();
  }

  // A message in a folder starts at the folder's depth and each embedding adds one, so the limit
  // covers both together: a message inside a message of a folder at depth 3 has depth 4.
  bool Message(const QJsonObject& m, std::int64_t id, int depth) {
    if (id == 0) return false;
    if (depth > kMaxDepth) return Refuse("messages nested too deep");
    std::vector<SPropValue> props;
    // A key that is absent leaves the property unset, while a key with empty text stores an empty
    // value.
    auto text = [&](const char* key, ULONG tag) {
      if (m.contains(key)) props.push_back(SPropValue::Bytes(tag, Utf8(m[key])));
    };
    text("class", PR_MESSAGE_CLASS);
    text("subject", PR_SUBJECT);
    text("sender", PR_SENDER_NAME);
    text("sender_address", PR_SENDER_EMAIL_ADDRESS);
    text("body", PR_BODY);
    if (m.contains("html_base64")) props.push_back(SPropValue::Bytes(PR_HTML, FromBase64(m["html_base64"])));
    if (m.contains("flags")) props.push_back(SPropValue::Long(PR_MESSAGE_FLAGS, static_cast<std::int32_t>(Number(m["flags"]))));
    if (m.contains("codepage"))
      props.push_back(SPropValue::Long(PR_MESSAGE_CODEPAGE, static_cast<std::int32_t>(Number(m["codepage"]))));
    if (m.contains("created")) props.push_back(SPropValue::Time(PR_CREATION_TIME, Number(m["created"])));
    if (m.contains("modified")) props.push_back(SPropValue::Time(PR_LAST_MODIFICATION_TIME, Number(m["modified"])));
    for (const QJsonValue& n : m["named"].toArray())
      if (!Named(n.toObject(), &props)) return false;
    for (const QJsonValue& r : m["recipients"].toArray()) {
      const QJsonObject recipient = r.toObject();
      const std::int64_t rid = file_.AddObject("recip", id);
      // Recipient fields missing from the JSON are stored as empty text or 0, not left out.
      if (rid == 0 || !file_.Write(rid, {SPropValue::Bytes(PR_DISPLAY_NAME, Utf8(recipient["name"])),
                                         SPropValue::Bytes(PR_EMAIL_ADDRESS, Utf8(recipient["address"])),
                                         SPropValue::Long(PR_RECIPIENT_TYPE, static_cast<std::int32_t>(
                                                                                 Number(recipient["type"])))}))
        return false;
    }
    for (const QJsonValue& a : m["attachments"].toArray()) {
      const QJsonObject attachment = a.toObject();
      const std::int64_t aid = file_.AddObject("attach", id);
      // The presence of "message" decides the kind of attachment; "data_base64" is then not looked
      // at.
      const bool embedded = attachment.contains("message");
      std::vector<SPropValue> values{
          SPropValue::Long(PR_ATTACH_METHOD, static_cast<std::int32_t>(embedded ? ATTACH_EMBEDDED_MSG : ATTACH_BY_VALUE))};
      if (attachment.contains("name")) values.push_back(SPropValue::Bytes(PR_ATTACH_LONG_FILENAME, Utf8(attachment["name"])));
      if (!embedded) values.push_back(SPropValue::Bytes(PR_ATTACH_DATA_BIN, FromBase64(attachment["data_base64"])));
      // The id is tested only here, but before Write, so nothing is written for an attachment that
      // could not be added.
      if (aid == 0 || !file_.Write(aid, values)) return false;
      // The inner message becomes a child of the attachment, which is where SqlAttach::OpenObject
      // in sqlitestore.cpp looks for it.
      if (embedded && !Message(attachment["message"].toObject(), file_.AddObject("message", aid), depth + 1))
        return false;
    }
    // Last, so that the message keeps its own modification time.
    return file_.Write(id, props);
  }

  // Why the input was refused. Still empty after a failure, it tells ImportStoreJson to report the
  // file's error instead.
  std::string reason;

 private:
  bool Refuse(const std::string& why) {
    reason = why;
    return false;
  }

  // Maps the set id and name or number to a property id of this store, then adds the value to
  // `props`; the caller writes it with the message's other properties.
  bool Named(const QJsonObject& n, std::vector<SPropValue>* props) {
    const std::optional<GUID> guid = ParseGuid(Utf8(n["guid"]));
    if (!guid) return Refuse("named property without a set id");
    MAPINAMEID name;
    name.lpguid = *guid;
    // The presence of "name" makes this a property known by its name; without it the number in
    // "lid" counts.
    name.isName = n.contains("name");
    name.name = Utf8(n["name"]);
    name.lID = static_cast<std::int32_t>(Number(n["lid"]));
    SPropTagArray tags;
    // Anything but plain S_OK is refused, as a warning code would count as success although the
    // name had not been mapped. The `true` lets new names be given an id.
    if (file_.NamedIds({name}, true, &tags) != S_OK) return Refuse("named property not mapped");
    // Only the id half of the returned tag is kept and joined with the type from the JSON: id
    // 0x8001 with PT_LONG (0x0003) makes the tag 0x80010003.
    const ULONG id = PROP_ID(tags[0]);
    const std::string type = Utf8(n["type"]);
    if (type == "long") props->push_back(SPropValue::Long(PROP_TAG(PT_LONG, id), static_cast<std::int32_t>(Number(n["value"]))));
    else if (type == "bool") props->push_back(SPropValue::Bool(PROP_TAG(PT_BOOLEAN, id), n["value"].toBool()));
    else if (type == "time") props->push_back(SPropValue::Time(PROP_TAG(PT_SYSTIME, id), Number(n["value"])));
    else if (type == "string") props->push_back(SPropValue::Bytes(PROP_TAG(PT_STRING8, id), Utf8(n["value"])));
    else return Refuse("named property of type " + type);
    return true;
  }

  SqlFile& file_;
};

// ---- Export -------------------------------------------------------------------

std::string Whole(IMAPIProp* object, ULONG tag) {
  SPropValue v;
  const HRESULT hr = HrGetOneProp(object, tag, &v);
  if (Succeeded(hr)) return v.bin;
  // This error marks a value too big to be returned directly, so it is read as a stream instead.
  // After other failures the result is empty, the same as for a missing property.
  if (hr != MAPI_E_NOT_ENOUGH_MEMORY) return {};
  ComPtr<IUnknown> opened;
  ComPtr<IStream> stream;
  if (Failed(object->OpenProperty(tag, IStream::kIid, 0, 0, opened.ReleaseAndGetAddressOf())) ||
      Failed(opened.As(&stream)))
    return {};
  std::uint64_t size = 0;
  stream->Stat(&size, STATFLAG_NONAME);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  ULONG read = 0;
  stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
  // The buffer was sized from Stat; if fewer bytes arrive, the zero padding is cut off.
  bytes.resize(read);
  return bytes;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A failing query ends the list just as the end of the table does, so the caller gets the rows
// read up to then.
SRowSet Rows(IMAPITable* table, const SPropTagArray& columns) {
  SRowSet rows, one;
  if (Failed(table->SetColumns(columns, 0))) return rows;
  while (Succeeded(table->QueryRows(1, 0, &one)) && !one.empty()) rows.push_back(one[0]);
  return rows;
}

class Exporter {
 public:
  // Turns the store's role properties round into a map from entry id to role. If two roles point
  // to one folder, the one later in alphabetical order stays: outbox gives way to sentmail.
  Exporter(IMsgStore* store) : store_(store) {
    for (const auto& [role, tag] : RoleTags()) {
      SPropValue v;
      if (Succeeded(HrGetOneProp(store, tag, &v))) roles_[v.bin] = role;
    }
  }

  QJsonObject Folder(IMAPIFolder* folder, int depth) {
    QJsonObject out;
    SPropValue v;
    if (Succeeded(HrGetOneProp(folder, PR_DISPLAY_NAME, &v))) out["name"] = Q(v.bin);
    if (Succeeded(HrGetOneProp(folder, PR_CONTAINER_CLASS, &v))) out["class"] = Q(v.bin);
    // count() comes first because operator[] would add an empty role for each ordinary folder.
    if (Succeeded(HrGetOneProp(folder, PR_ENTRYID, &v)) && roles_.count(v.bin)) out["role"] = Q(roles_[v.bin]);
    QJsonArray messages, folders;
    ComPtr<IMAPITable> table;
    // A message that cannot be opened gives a null pointer and is skipped. The `table` pointer
    // drops the contents table when it is used again for the subfolders.
    if (Succeeded(folder->GetContentsTable(0, table.ReleaseAndGetAddressOf())))
      for (const SRow& row : Rows(table.Get(), {PR_ENTRYID}))
        if (ComPtr<IMessage> m = Open<IMessage>(row.lpProps[0].bin)) messages.append(Message(m.Get(), depth));
    // Folders at the depth limit are written without their subfolders, so even a cycle in the
    // folder tree comes to an end.
    if (depth < kMaxDepth && Succeeded(folder->GetHierarchyTable(0, table.ReleaseAndGetAddressOf())))
      for (const SRow& row : Rows(table.Get(), {PR_ENTRYID}))
        if (ComPtr<IMAPIFolder> f = Open<IMAPIFolder>(row.lpProps[0].bin)) folders.append(Folder(f.Get(), depth + 1));
    // Empty lists are left out; the import reads a missing key as an empty list.
    if (!messages.isEmpty()) out["messages"] = messages;
    if (!folders.isEmpty()) out["folders"] = folders;
    return out;
  }

  QJsonObject Message(IMessage* m, int depth) {
    QJsonObject out;
    const std::pair<const char*, ULONG> texts[] = {{"class", PR_MESSAGE_CLASS},   {"subject", PR_SUBJECT},
                                                   {"sender", PR_SENDER_NAME},    {"sender_address", PR_SENDER_EMAIL_ADDRESS},
                                                   {"body", PR_BODY}};
    for (const auto& [key, tag] : texts) {
      // Read through Whole, since a body may be too big for a direct read.
      const std::string value = Whole(m, tag);
      if (!value.empty()) out[key] = Q(value);
    }
    const std::string html = Whole(m, PR_HTML);
    if (!html.empty()) out["html_base64"] = QString::fromLatin1(QByteArray::fromStdString(html).toBase64());
    SPropValue v;
    if (Succeeded(HrGetOneProp(m, PR_MESSAGE_FLAGS, &v))) out["flags"] = v.l;
    if (Succeeded(HrGetOneProp(m, PR_CREATION_TIME, &v))) out["created"] = static_cast<double>(v.li);
    if (Succeeded(HrGetOneProp(m, PR_LAST_MODIFICATION_TIME, &v))) out["modified"] = static_cast<double>(v.li);
    ComPtr<IMAPITable> table;
    QJsonArray recipients, attachments;
    if (Succeeded(m->GetRecipientTable(0, table.ReleaseAndGetAddressOf())))
      for (const SRow& row : Rows(table.Get(), {PR_DISPLAY_NAME, PR_EMAIL_ADDRESS, PR_RECIPIENT_TYPE}))
        recipients.append(QJsonObject{{"name", Q(row.lpProps[0].bin)},
                                      {"address", Q(row.lpProps[1].bin)},
                                      {"type", row.lpProps[2].IsError() ? 1 : row.lpProps[2].l}});
    // The number comes from the table and not from counting rows, because that is what OpenAttach
    // takes.
    if (Succeeded(m->GetAttachmentTable(0, table.ReleaseAndGetAddressOf())))
      for (const SRow& row : Rows(table.Get(), {PR_ATTACH_NUM}))
        attachments.append(Attachment(m, static_cast<ULONG>(row.lpProps[0].l), depth));
    if (!recipients.isEmpty()) out["recipients"] = recipients;
    if (!attachments.isEmpty()) out["attachments"] = attachments;
    return out;
  }

 private:
  // An attachment that cannot be opened still gives an empty object, so the ones after it keep
  // their positions in the array.
  QJsonObject Attachment(IMessage* m, ULONG number, int depth) {
    QJsonObject out;
    ComPtr<IAttach> attach;
    if (Failed(m->OpenAttach(number, nullptr, 0, attach.ReleaseAndGetAddressOf()))) return out;
    SPropValue v;
    if (Succeeded(HrGetOneProp(attach.Get(), PR_ATTACH_LONG_FILENAME, &v))) out["name"] = Q(v.bin);
    // The value is looked at only when the read succeeded; before that, `v` may still hold the
    // file name.
    const bool embedded = Succeeded(HrGetOneProp(attach.Get(), PR_ATTACH_METHOD, &v)) &&
                          v.l == static_cast<std::int32_t>(ATTACH_EMBEDDED_MSG);
    // An embedded message at the depth limit takes the other branch and is written as data, which
    // is empty if its stream cannot be opened.
    if (embedded && depth < kMaxDepth) {
      ComPtr<IUnknown> object;
      ComPtr<IMessage> inner;
      if (Succeeded(attach->OpenProperty(PR_ATTACH_DATA_OBJ, IMessage::kIid, 0, 0, object.ReleaseAndGetAddressOf())) &&
          Succeeded(object.As(&inner)))
        out["message"] = Message(inner.Get(), depth + 1);
    } else {
      ComPtr<IUnknown> object;
      ComPtr<IStream> stream;
      std::string data;
      // Goes to the stream at once, without trying a direct read first as Whole does.
      if (Succeeded(attach->OpenProperty(PR_ATTACH_DATA_BIN, IStream::kIid, 0, 0, object.ReleaseAndGetAddressOf())) &&
          Succeeded(object.As(&stream))) {
        std::uint64_t size = 0;
        stream->Stat(&size, STATFLAG_NONAME);
        data.resize(static_cast<std::size_t>(size));
        ULONG read = 0;
        stream->Read(data.data(), static_cast<ULONG>(data.size()), &read);
        data.resize(read);
      }
      out["data_base64"] = QString::fromLatin1(QByteArray::fromStdString(data).toBase64());
    }
    return out;
  }

  // Gives a null pointer when the object cannot be opened or lacks the interface, so callers can
  // test the result in their `if`.
  template <class I>
  ComPtr<I> Open(const std::string& entryId) {
    ComPtr<IUnknown> object;
    ComPtr<I> out;
    ULONG type = 0;
    if (Succeeded(store_->OpenEntry(entryId, &I::kIid, 0, &type, object.ReleaseAndGetAddressOf()))) object.As(&out);
    return out;
  }

  IMsgStore* store_;
  // Keyed by the raw bytes of the folder's entry id.
  std::map<std::string, std::string> roles_;
};

}  // namespace

HRESULT ImportStoreJson(const std::string& storePath, const std::string& json, std::string* error) {
  QJsonParseError parse;
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &parse);
  if (!doc.isObject()) {
    if (error) *error = "not a JSON object: " + parse.errorString().toStdString();
    return MAPI_E_INVALID_PARAMETER;
  }
  SqlFile file;
  // The store file has to exist already; the import adds to it and does not create one.
  if (!file.Open(storePath, false)) {
    if (error) *error = file.error;
    return MAPI_E_CORRUPT_STORE;
  }
  // Held until the function returns. Importer works on SqlFile directly and takes no lock of its
  // own.
  std::lock_guard<std::mutex> guard(*file.lock);
  file.Begin();
  Importer importer(file);
  const QJsonObject store = doc.object()["store"].toObject();
  bool ok = !store.contains("name") || file.Write(kStoreObject, {SPropValue::Bytes(PR_DISPLAY_NAME, Utf8(store["name"]))});
  // A missing "root" reads as an empty object, so nothing is added and the import succeeds.
  ok = ok && importer.Folder(doc.object()["root"].toObject(), kRootObject, 0);
  if (!ok) {
    // The text is copied before Rollback, so it does not depend on what the rollback does to
    // file.error.
    if (error) *error = importer.reason.empty() ? file.error : importer.reason;
    file.Rollback();
    return importer.reason.empty() ? MAPI_E_DISK_ERROR : MAPI_E_INVALID_PARAMETER;
  }
  if (!file.Commit()) {
    if (error) *error = file.error;
    return MAPI_E_DISK_ERROR;
  }
  return S_OK;
}

HRESULT ExportStoreJson(IMsgStore* store, std::string* json) {
  if (!store || !json) return MAPI_E_INVALID_PARAMETER;
  ComPtr<IUnknown> object;
  ComPtr<IMAPIFolder> root;
  ULONG type = 0;
  HRESULT hr = store->OpenEntry({}, &IMAPIFolder::kIid, 0, &type, object.ReleaseAndGetAddressOf());
  if (Succeeded(hr)) hr = object.As(&root);
  // The root folder is the one thing the export cannot do without; later failures only leave gaps
  // in the JSON.
  if (Failed(hr)) return hr;
  Exporter exporter(store);
  QJsonObject out;
  SPropValue name;
  if (Succeeded(HrGetOneProp(store, PR_DISPLAY_NAME, &name))) out["store"] = QJsonObject{{"name", Q(name.bin)}};
  out["root"] = exporter.Folder(root.Get(), 0);
  *json = QJsonDocument(out).toJson(QJsonDocument::Indented).toStdString();
  return S_OK;
}

}  // namespace ondo::platform::mapi
