#include "scanning/mail/attachments.h"

#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>

#include "core/text/asciitext.h"
#include "core/text/dates.h"
#include "core/text/numbers.h"
#include "core/startmodes.h"
#include "install/unzip.h"
#include "scanning/files/filechecks.h"
#include "scanning/files/fileitem.h"
#include "scanning/scanlog.h"
#include "scanning/extraction/textaccess.h"
#include "store/alldatabase.h"
#include "store/database.h"
#include "store/fieldformat.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {

constexpr std::int32_t kBodyField = 7;

struct TAttachmentQueue {
  std::deque<std::unique_ptr<TAttachment>> items;
  bool busy = false;                // the head is added and its text is being read
  std::int32_t failedItem = -1;     // closed by FinishFailedAttachment
  TAttachmentQueueHooks hooks;
};

TAttachmentQueue& Queue() {
  static TAttachmentQueue queue;
  return queue;
}

TTextAccess* Client() {
  const TAttachmentQueueHooks& hooks = Queue().hooks;
  return hooks.textAccess ? hooks.textAccess() : TextAccess();
}

bool AttachmentsTabExists() {
  const TAttachmentQueueHooks& hooks = Queue().hooks;
  return hooks.attachmentsTab ? hooks.attachmentsTab() : LookupTabInfo(0, kAttachmentsTabId) != nullptr;
}

TDatabase* AllDatabase() { return FindDatabase(kAllDatabaseIdValue); }

bool HasZipExtension(std::string_view name) {
  return name.size() >= 4 && EqualsNoCase(name.substr(name.size() - 4), ".zip");
}

std::map<std::string, TAttachmentFileFactory>& FileFactories() {
  static std::map<std::string, TAttachmentFileFactory> factories;
  return factories;
}

std::map<std::string, TAttachmentExtractorFactory>& ExtractorFactories() {
  static std::map<std::string, TAttachmentExtractorFactory> factories;
  return factories;
}

std::string LastPathElement(std::string path) {
  while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A member of an archive attachment: a copy of the head with the member's
// name, size and type.
bool OnAttachmentMember(const std::string& memberPath, std::uint32_t size, std::int32_t& item) {
  TAttachmentQueue& queue = Queue();
  item = -1;
  if (queue.items.empty() || memberPath.empty()) return true;
  TDatabase* database = AllDatabase();
  Writer writer = database ? database->GetWriter() : Writer();
  if (!writer) return false;
  TAttachment member;
  member.Assign(*queue.items.front());
  member.fileName = LastPathElement(memberPath);
  member.size = size;
  member.typeName = GetFileTypeName(member.fileName, false);
  if (database->AddItem(writer, member, true) == 1) return false;
  item = database->LastAddedItem();
  return true;
}

void OnAttachmentTextError(std::int32_t item, std::uint32_t code) {
  Queue().failedItem = item;
  LogUsage("Attachscan: Content indexer reports error " + std::to_string(code));
}

void RequestAttachmentText(TTextAccess& client, const std::string& path, std::int32_t item, bool complemented) {
  client.RequestText(
      kAllDatabaseIdValue, kAttachmentRequester, kBodyField, path, item, 1,
      [](const std::string& top) { return IsArchiveFile(top); },
      [](const std::string& member, std::uint32_t size, bool, TDateTime, std::int32_t& newItem) {
        return OnAttachmentMember(member, size, newItem);
      },
      [](std::int32_t failed, std::uint32_t code, const std::string&) { OnAttachmentTextError(failed, code); },
      complemented, false);
}

}  // namespace

// ---- the item ----

void TAttachment::Assign(const TAttachment& other) {
  clientName = other.clientName;
  kindText = other.kindText;
  typeName = other.typeName;
  fileName = other.fileName;
  path = other.path;
  date = other.date;
  size = other.size;
  folderPath = other.folderPath;
  sender = other.sender;
  to = other.to;
  profile = other.profile;
  parentUid = other.parentUid;
  number = other.number;
  storeId = other.storeId;
  subjectPrefix = other.subjectPrefix;
  subject = other.subject;
  position = other.position;
}

void TAttachment::Clear() {
  Assign(TAttachment());
  tempFile.reset();
}

void TAttachment::Enqueue(std::unique_ptr<TAttachment> item) {
  if (!item || item->fileName.empty() || !AttachmentsTabExists()) return;
  Queue().items.push_back(std::move(item));
}

std::string TAttachment::GetFieldText(int32_t field) {
  switch (field) {
    case 0: return clientName + " " + kindText;
    case 1: return "File (" + typeName + ", Attached)";
    case 2: return fileName;
    case 3: return path;
    case 4: return FormatGeneral(date);
    case 5: return std::to_string(size);
    case 8: return clientName;
    case 9: return LastPathElement(folderPath);
    case 10: return folderPath;
    case 15: return sender;
    case 16: return to;
    case 20: return profile;
    case 69: return std::to_string(parentUid);
    case 71: return number;
    case 74: return storeId;
    case 76: return subjectPrefix;
    case 77: return subject;
    case 78: return std::to_string(position);
    default: return {};
  }
}

std::string TAttachment::GetFormattedText(int32_t field) {
  if (field == 4) return FormatDateValue(GetFieldText(4), kColumnDateTimePattern, false);
  if (field == 14) return subjectPrefix + subject;
  return {};
}

int32_t TAttachment::MaxBodySize() { return StartValues().maxWordBytes; }

// ---- the queue ----

void SetAttachmentQueueHooks(TAttachmentQueueHooks hooks) { Queue().hooks = std::move(hooks); }

std::size_t AttachmentQueueLength() { return Queue().items.size(); }

const TAttachment* AttachmentQueueItem(std::size_t index) {
  return index < Queue().items.size() ? Queue().items[index].get() : nullptr;
}

bool AttachmentQueueStep() {
  TAttachmentQueue& queue = Queue();
  if (queue.failedItem != -1) return true;
  TTextAccess* client = Client();
  if (client) {
    client->Claim(kAttachmentRequester);
    client->ProcessReply();
  }
  const bool enabled = client && client->Enabled();
  if (enabled && client->IsBusy()) return true;
  if (queue.failedItem != -1) return true;
  if (queue.busy) {
    queue.items.pop_front();
    queue.busy = false;
  }
  if (queue.items.empty()) {
    // No next request will hand in the last attachment's held text: it goes
    // in now, or its item stays open (and is dropped at the next load) while
    // its message is indexed and its folder counts as read.
    if (client) client->HandInHeldText();
    return false;
  }
  if (client) client->SetAbandonCallback(kAttachmentRequester, [](std::int32_t, const std::string&) { Queue().busy = false; });
  TAttachment& head = *queue.items.front();
  const bool content = enabled && ShouldContentIndexFile(head.fileName, head.size);
  TDatabase* database = AllDatabase();
  Writer writer = database ? database->GetWriter() : Writer();
  if (!writer) return true;
  if (database->AddItem(writer, head, content) == 1) return true;
  queue.busy = true;
  if (!content) return true;
  const std::int32_t item = database->LastAddedItem();
  if (!head.path.empty()) {
    RequestAttachmentText(*client, head.path, item, false);
  } else if (head.tempFile) {
    RequestAttachmentText(*client, head.tempFile->Path(), item, head.tempFile->Flag() == 1);
  } else {
    database->AddItemText(writer, item, std::string(), -1, true);
  }
  return true;
}

void ClearAttachmentQueue() {
  TAttachmentQueue& queue = Queue();
  queue.items.clear();
  queue.busy = false;
}

void FinishFailedAttachment() {
  TAttachmentQueue& queue = Queue();
  if (queue.failedItem == -1) return;
  TDatabase* database = AllDatabase();
  Writer writer = database ? database->GetWriter() : Writer();
  if (!writer) return;
  database->AddItemText(writer, queue.failedItem, std::string(), -1, true);
  queue.failedItem = -1;
}

// ---- look-ups ----

bool IsZipMemberAttachment(std::int32_t row) {
  TDatabase* database = AllDatabase();
  if (!database || row < 0) return false;
  return HasZipExtension(database->GetFieldText(3, row)) && !HasZipExtension(database->GetFieldText(2, row));
}

std::vector<std::int32_t> FindMessageAttachments(std::int32_t emailRow) {
  std::vector<std::int32_t> items;
  TDatabase* database = AllDatabase();
  if (!database || emailRow < 0) return items;
  // An empty key would match every row that has none.
  const std::string uid = database->GetFieldText(68, emailRow);
  if (uid.empty()) return items;
  std::shared_ptr<IItemResults> found = database->FindByField(1, uid, 69);
  std::shared_ptr<IItemList> list = found ? found->Sort(nullptr) : nullptr;
  for (std::int32_t i = 0; list && i < list->Count(); ++i) items.push_back(list->ItemAt(i));
  return items;
}

std::int32_t FindAttachmentParent(std::int32_t row) {
  TDatabase* database = AllDatabase();
  if (!database || row < 0) return -1;
  const std::string parentUid = database->GetFieldText(69, row);
  if (parentUid.empty()) return -1;
  std::shared_ptr<IItemResults> found = database->FindByField(1, parentUid, 68);
  std::shared_ptr<IItemList> list = found ? found->Sort(nullptr) : nullptr;
  return list && list->Count() > 0 ? list->ItemAt(0) : -1;
}

// ---- the file of a row ----

bool TAttachmentExtractor::Step() {
  switch (State()) {
    case 0: Open(); return false;
    case 1: Extract(); return false;
    case 2: Close(); return false;
    case 3: return true;
    default: return false;
  }
}

void RegisterAttachmentFileFactory(const std::string& clientName, TAttachmentFileFactory factory) {
  FileFactories()[clientName] = std::move(factory);
}

void RegisterAttachmentExtractorFactory(const std::string& clientName, TAttachmentExtractorFactory factory) {
  if (factory)
    ExtractorFactories()[clientName] = std::move(factory);
  else
    ExtractorFactories().erase(clientName);
}

std::unique_ptr<TAttachmentExtractor> CreateAttachmentExtractor(std::int32_t row, const std::string& clientName,
                                                                bool complemented) {
  const auto it = ExtractorFactories().find(clientName);
  return it == ExtractorFactories().end() ? nullptr : it->second(row, complemented);
}

void GetAttachmentFilePath(std::int32_t row, bool complemented, bool& isTemporary, std::string& path) {
  path.clear();
  isTemporary = false;
  TDatabase* database = AllDatabase();
  if (row == -1 || !database) return;
  const std::string client = database->GetFieldText(8, row);
  if (client == "Eudora") {
    path = database->GetFieldText(3, row);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) path.clear();
  } else if (const auto found = FileFactories().find(client); found != FileFactories().end() && found->second) {
    found->second(row, complemented, isTemporary, path);
  }
  const std::string name = database->GetFieldText(2, row);
  if (path.empty() || !HasZipExtension(path) || HasZipExtension(name)) return;
  const std::string zip = path;
  path = ExtractZipMembers(zip, name, false, false);
  if (isTemporary) std::remove(zip.c_str());
  isTemporary = true;
}

}  // namespace ondo
