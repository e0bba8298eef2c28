/*
 * Walks a store depth first through the generic interfaces and writes a line for each object as it
 * is reached. DumpStore prints the store and opens the root; Folder prints a folder's messages
 * before it descends into the subfolders, and Message follows attachments into embedded messages.
 * A message that cannot be read costs only its details, while a folder that cannot be read ends
 * the dump with an error, after the lines already written.
 */
#include "platform/mapi/storedump.h"

#include <set>

namespace ondo::platform::mapi {

namespace {

// Deeper folders than this are damage (a cycle or a forged tree).
constexpr int kMaxDepth = 64;

// Keeps each object on one line and the number of tab-separated fields fixed, whatever the text
// contains.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out.push_back(c);
  }
  return out;
}

// A missing property becomes an empty field, so the fields after it keep their place.
std::string Text(const SPropValue& v) { return v.IsError() ? std::string() : Escaped(v.bin); }

// Every row of a table with `columns`, one query per row.
HRESULT AllRows(IMAPITable* table, const SPropTagArray& columns, SRowSet* rows) {
  HRESULT hr = table->SetColumns(columns, 0);
  if (Failed(hr)) return hr;
  for (;;) {
    SRowSet one;
    hr = table->QueryRows(1, 0, &one);
    if (Failed(hr)) return hr;
    // An empty result is the end of the table. Rows are appended to what `rows` already holds, so
    // callers clear it between tables.
    if (one.empty()) return S_OK;
    rows->push_back(std::move(one[0]));
  }
}

class Dumper {
 public:
  Dumper(IMsgStore* store, std::ostream& out) : store_(store), out_(out) {}

  HRESULT Folder(IMAPIFolder* folder, const std::string& path, int depth) {
    ComPtr<IMAPITable> contents;
    HRESULT hr = folder->GetContentsTable(0, contents.ReleaseAndGetAddressOf());
    if (Failed(hr)) return hr;
    SRowSet rows;
    hr = AllRows(contents.Get(), {PR_ENTRYID, PR_SUBJECT, PR_SENDER_NAME}, &rows);
    if (Failed(hr)) return hr;
    for (const SRow& row : rows) {
      // Values sit in the order of the columns asked for: 0 is the entry id, 1 the subject, 2 the
      // sender.
      const std::string subject = Text(row.lpProps[1]);
      // Written before the message is opened, so a message that fails to open is still listed.
      out_ << "message\t" << HexOf(row.lpProps[0].bin) << '\t' << Escaped(path) << '\t' << subject << '\t'
           << Text(row.lpProps[2]) << '\n';
      ComPtr<IUnknown> object;
      ULONG type = 0;
      if (Failed(store_->OpenEntry(row.lpProps[0].bin, &IMessage::kIid, 0, &type, object.ReleaseAndGetAddressOf())))
        continue;
      ComPtr<IMessage> message;
      if (Succeeded(object.As(&message))) Message(message.Get(), path, subject, 0);
    }
    // The root is depth 0. A folder at depth 64 still has its messages printed, then stops the
    // dump before its subfolders are looked at.
    if (depth >= kMaxDepth) return MAPI_E_CORRUPT_DATA;
    ComPtr<IMAPITable> hierarchy;
    hr = folder->GetHierarchyTable(0, hierarchy.ReleaseAndGetAddressOf());
    if (Failed(hr)) return hr;
    rows.clear();
    hr = AllRows(hierarchy.Get(), {PR_ENTRYID, PR_DISPLAY_NAME, PR_CONTENT_COUNT}, &rows);
    if (Failed(hr)) return hr;
    for (const SRow& row : rows) {
      // An entry id met a second time means a cycle or a folder with two parents. Stopping here
      // keeps the walk from going round until the depth limit.
      if (!seen_.insert(row.lpProps[0].bin).second) return MAPI_E_CORRUPT_DATA;
      // The path is carried down unescaped and escaped only when printed; otherwise each level
      // would escape its parents' names again. Below the root, A gives \A and its child B gives
      // \A\B.
      const std::string sub = path + "\\" + (row.lpProps[1].IsError() ? std::string() : row.lpProps[1].bin);
      out_ << "folder\t" << HexOf(row.lpProps[0].bin) << '\t' << Escaped(sub) << '\t'
           << (row.lpProps[2].IsError() ? 0 : row.lpProps[2].l) << '\n';
      ComPtr<IUnknown> object;
      ULONG type = 0;
      hr = store_->OpenEntry(row.lpProps[0].bin, &IMAPIFolder::kIid, 0, &type, object.ReleaseAndGetAddressOf());
      if (Failed(hr)) return hr;
      ComPtr<IMAPIFolder> child;
      hr = object.As(&child);
      if (Failed(hr)) return hr;
      hr = Folder(child.Get(), sub, depth + 1);
      if (Failed(hr)) return hr;
    }
    return S_OK;
  }

 private:
  // `subject` arrives already escaped and is printed as it stands, while `path` is raw. Failures
  // are passed over, so unreadable recipients do not keep the attachments from being listed.
  void Message(IMessage* message, const std::string& path, const std::string& subject, int depth) {
    ComPtr<IMAPITable> recipients;
    SRowSet rows;
    if (Succeeded(message->GetRecipientTable(0, recipients.ReleaseAndGetAddressOf())) &&
        Succeeded(AllRows(recipients.Get(), {PR_DISPLAY_NAME, PR_EMAIL_ADDRESS}, &rows)))
      for (const SRow& row : rows)
        out_ << "recipient\t" << Escaped(path) << '\t' << subject << '\t' << Text(row.lpProps[0]) << '\t'
             << Text(row.lpProps[1]) << '\n';
    ComPtr<IMAPITable> attachments;
    rows.clear();
    if (Failed(message->GetAttachmentTable(0, attachments.ReleaseAndGetAddressOf())) ||
        Failed(AllRows(attachments.Get(), {PR_ATTACH_NUM, PR_ATTACH_METHOD, PR_ATTACH_LONG_FILENAME}, &rows)))
      return;
    for (const SRow& row : rows) {
      const ULONG number = static_cast<ULONG>(row.lpProps[0].l);
      out_ << "attachment\t" << Escaped(path) << '\t' << subject << '\t' << number << '\t' << Text(row.lpProps[2])
           << '\n';
      // Only embedded messages are followed. `depth` counts levels of embedding here, starting at
      // 0 for each message in a folder, and has nothing to do with the folder's depth.
      if (row.lpProps[1].IsError() || row.lpProps[1].l != static_cast<std::int32_t>(ATTACH_EMBEDDED_MSG) ||
          depth >= kMaxDepth)
        continue;
      ComPtr<IAttach> attach;
      if (Failed(message->OpenAttach(number, nullptr, 0, attach.ReleaseAndGetAddressOf()))) continue;
      ComPtr<IUnknown> object;
      if (Failed(attach->OpenProperty(PR_ATTACH_DATA_OBJ, IMessage::kIid, 0, 0, object.ReleaseAndGetAddressOf())))
        continue;
      ComPtr<IMessage> embedded;
      if (Failed(object.As(&embedded))) continue;
      SPropValue inner;
      HrGetOneProp(embedded.Get(), PR_SUBJECT, &inner);
      out_ << "embedded\t" << Escaped(path) << '\t' << subject << '\t' << number << '\t' << Text(inner) << '\n';
      // The inner message's recipients and attachments are listed under the outer folder's path
      // but with the inner subject.
      Message(embedded.Get(), path, Text(inner), depth + 1);
    }
  }

  IMsgStore* store_;
  std::ostream& out_;
  // Entry ids of the subfolders met so far in the whole walk, not just on the current path.
  std::set<std::string> seen_;
};

}  // namespace

HRESULT DumpStore(IMsgStore* store, std::ostream& out) {
  if (!store) return MAPI_E_INVALID_PARAMETER;
  SPropValue id, name;
  // The store must have an entry id, but its name may be missing.
  HRESULT hr = HrGetOneProp(store, PR_ENTRYID, &id);
  if (Failed(hr)) return hr;
  HrGetOneProp(store, PR_DISPLAY_NAME, &name);
  out << "store\t" << HexOf(id.bin) << '\t' << Text(name) << '\n';
  ComPtr<IUnknown> object;
  ULONG type = 0;
  // An empty entry id opens the root folder.
  hr = store->OpenEntry({}, &IMAPIFolder::kIid, 0, &type, object.ReleaseAndGetAddressOf());
  if (Failed(hr)) return hr;
  ComPtr<IMAPIFolder> root;
  hr = object.As(&root);
  if (Failed(hr)) return hr;
  return Dumper(store, out).Folder(root.Get(), "", 0);
}

}  // namespace ondo::platform::mapi
