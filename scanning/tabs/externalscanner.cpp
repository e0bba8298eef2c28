#include "scanning/tabs/externalscanner.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "core/settings/buildidentity.h"
#include "core/retry.h"
#include "scanning/files/fileaccess.h"
#include "scanning/files/filesourceservices.h"
#include "scanning/scanlog.h"
#include "scanning/scanner.h"
#include "scanning/scannermanager.h"
#include "scanning/scannerthread.h"
#include "scanning/extraction/textaccess.h"
#include "scanning/varconduit.h"
#include "store/alldatabase.h"
#include "store/database.h"
#include "store/itemresults.h"

namespace ondo {

namespace {

constexpr std::uint64_t kFieldListRequest = 288;
constexpr std::uint64_t kFieldListReply = 289;
constexpr std::uint64_t kLookupRequest = 290;
constexpr std::uint64_t kLookupReply = 291;
constexpr std::uint64_t kMarkUnseen = 292;
constexpr std::uint64_t kMarkSeen = 293;
constexpr std::uint64_t kDeleteUnseen = 294;
constexpr std::uint64_t kSubmit = 295;
constexpr std::uint64_t kCountRequest = 296;
constexpr std::uint64_t kCountReply = 297;
constexpr std::int32_t kFindBeginsWith = 0;
constexpr std::int32_t kFindEqual = 1;
constexpr std::int32_t kAccessAllowField = 66;
constexpr std::int32_t kAccessDenyField = 67;
constexpr const char* kBodyTextRefused =
    "External scanner submitted a non-nil value for the \"body\" field. Use ValforIndexing instead.";

TExternalScanner* g_external = nullptr;

TDatabase* AllDatabase() { return FindDatabase(kAllDatabaseIdValue); }

std::vector<std::int32_t> ListOf(const std::shared_ptr<IItemResults>& results) {
  std::vector<std::int32_t> items;
  std::shared_ptr<IItemList> list = results ? results->Sort(nullptr) : nullptr;
  for (std::int32_t i = 0; list && i < list->Count(); ++i) items.push_back(list->ItemAt(i));
  return items;
}

std::int32_t FindFirstItem(TDatabase& database, std::int32_t field, const std::string& value,
                           const std::string& source) {
  const std::vector<std::int32_t> items = FindExternalItems(database, kFindEqual, field, value, source);
  return items.empty() ? -1 : items.front();
}

std::uint64_t ContentSizeLimit() {
  const std::int32_t limit = GetScannerVarConduit(true)->GetMaxContentIndexSize();
  return limit > 0 ? static_cast<std::uint64_t>(limit) : 0;
}

}  // namespace

std::vector<std::int32_t> FindExternalItems(TDatabase& database, std::int32_t mode, std::int32_t field,
                                            const std::string& value, const std::string& source) {
  database.SetLookupField(kExtScannerField);
  std::shared_ptr<IItemResults> items = database.FindByField(kFindEqual, source, kExtScannerField);
  if (!items) return {};
  if (mode != kFindBeginsWith || !value.empty()) {
    if (field < 0 || field >= kExtFieldCount) return {};
    database.SetLookupField(field);
    std::shared_ptr<IItemResults> matching = database.FindByField(mode, value, field);
    items = matching ? items->Intersect(matching.get()) : nullptr;
  }
  return ListOf(items);
}

TExternalScanner::TExternalScanner() { queue_.reserve(8); }

TExternalScanner::~TExternalScanner() {
  if (TTextAccess* client = TextAccess()) client->SetAbandonCallback(kExternalRequester, {});
}

void TExternalScanner::Log(const std::string& text) { LogScanKind(currentSource_, text); }

bool TExternalScanner::HandleCopyData(platform::HWND sender, std::uint64_t id, const std::string& data) {
  const std::optional<std::string> source = ReadShortString(data);
  if (!source || source->empty()) return false;
  switch (id) {
    case kFieldListRequest:
    case kCountRequest:
      queue_.push_back({id, *source, sender, 0, 0, "", 0});
      return true;
    case kLookupRequest: {
      const std::optional<std::int32_t> result = ReadInt32(data, 32), mark = ReadInt32(data, 36),
                                        field = ReadInt32(data, 40);
      const std::optional<std::string> value = ReadText(data, 44);
      if (!result || !mark || !field || !value) return false;
      queue_.push_back({id, *source, sender, *result, *field, *value, *mark});
      return true;
    }
    case kMarkUnseen:
    case kMarkSeen:
      if (!ReadInt32(data, 32) || !ReadText(data, 36)) return false;
      MarkItems(data, id == kMarkSeen);
      return true;
    case kDeleteUnseen:
      DeleteUnseen(*source);
      return true;
    case kSubmit:
      return Submit(data);
    default:
      return false;
  }
}

void TExternalScanner::MarkItems(const std::string& data, bool seen) {
  const std::string source = *ReadShortString(data);
  const std::int32_t field = *ReadInt32(data, 32);
  const std::string value = *ReadText(data, 36);
  LogScanKind(source, (seen ? "MarkAsSeen " : "MarkAsUnseen ") + value);
  TDatabase* database = AllDatabase();
  if (!database) return;
  const std::vector<std::int32_t> items = FindExternalItems(*database, kFindBeginsWith, field, value, source);
  if (seen) {
    for (std::int32_t item : items) database->MarkSeen(item);
  } else {
    database->MarkUnseen(nullptr, &items);
  }
}

void TExternalScanner::DeleteUnseen(const std::string& source) {
  LogScanKind(source, "DeleteUnseen");
  TDatabase* database = AllDatabase();
  if (!database) return;
  const std::vector<std::int32_t> items = FindExternalItems(*database, kFindBeginsWith, 0, "", source);
  database->DeleteUnseen(nullptr, &items);
}

bool TExternalScanner::Submit(const std::string& data) {
  TDatabase* database = AllDatabase();
  if (fetch_ || pendingItem_ >= 0 || !database) return false;
  if (!record_.Bind(data)) return false;
  currentSource_ = record_.SourceName();
  if (!record_.Text(kExtBodyField).empty()) {
    Log(kBodyTextRefused);
    return false;
  }
  const std::int32_t key = record_.KeyField();
  if (record_.HasField(key)) {
    const std::int32_t older = FindFirstItem(*database, key, record_.Text(key), record_.SourceName());
    if (older >= 0) {
      Writer writer = database->GetWriter();
      if (!writer) return false;
      database->DeleteItem(writer, older);
    }
  }
  Writer writer = database->GetWriter();
  if (!writer) {
    if (database->NeedsBuild()) buildRequested_ = true;
    return false;
  }
  const bool marker = record_.WantsFetch();
  const std::string address = record_.Text(3) + record_.Text(2);
  std::error_code error;
  if (marker && Edition() == kEditionWorkgroupServer && std::filesystem::is_regular_file(address, error)) {
    // A document that is a file of this computer is readable by whoever may
    // read the file, as the file source's own items are.
    std::string allow, deny;
    if (!GetFileReadAcl(address, allow, deny)) {
      allow = OwnerOnlyAccess(address);
      deny.clear();
    }
    record_.SetAccess(allow, deny);
  }
  const bool taken = database->AddItem(writer, record_, marker) != 1;
  writer = Writer();
  if (taken && marker) {
    const std::int32_t item = database->LastAddedItem();
    const platform::HWND window = replyWindow_ ? replyWindow_() : 0;
    fetch_ = std::make_unique<TGenericDownloader>(address, item, ContentSizeLimit(), [window] {
      // Ends the scanner thread's idle wait, so the document is taken on at once.
      if (window) platform::PostMessage(window, platform::WM_NULL, 0, 0);
    });
    if (TTextAccess* client = TextAccess()) {
      client->SetAbandonCallback(kExternalRequester, [this](std::int32_t abandoned, const std::string& path) {
        ExternalTextAbandoned(abandoned, path);
      });
      client->Claim(kExternalRequester);
    }
  }
  record_.Clear();
  return taken;
}

void TExternalScanner::Reply(platform::HWND to, std::uint64_t id, const std::string& bytes) {
  const platform::HWND self = replyWindow_ ? replyWindow_() : 0;
  platform::LRESULT result = 0;
  (void)platform::SendCopyData(to, self, id, bytes, kExternalReplyTimeoutMs, &result);
}

void TExternalScanner::ProcessQueue() {
  std::vector<TQueuedRequest> requests;
  requests.swap(queue_);
  queue_.reserve(8);
  for (const TQueuedRequest& request : requests) {
    if (request.command == kFieldListRequest) AnswerFieldList(request);
    else if (request.command == kLookupRequest) AnswerLookup(request);
    else if (request.command == kCountRequest) AnswerCount(request);
  }
}

void TExternalScanner::AnswerFieldList(const TQueuedRequest& request) {
  std::vector<std::string> names;
  if (TDatabase* database = AllDatabase()) {
    std::istringstream lines(database->GetFieldList());
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      names.push_back(line);
    }
  }
  std::string bytes;
  AppendInt32(bytes, 4);
  AppendInt32(bytes, static_cast<std::int32_t>(names.size()));
  for (std::size_t i = 0; i < names.size(); ++i) {
    AppendInt32(bytes, static_cast<std::int32_t>(i));
    AppendShortString(bytes, names[i]);
  }
  bytes.append(36, '\0');
  Reply(request.sender, kFieldListReply, bytes);
}

void TExternalScanner::AnswerLookup(const TQueuedRequest& request) {
  std::string text;
  if (TDatabase* database = AllDatabase()) {
    const std::int32_t item = FindFirstItem(*database, request.lookupField, request.lookupValue, request.source);
    if (item >= 0) {
      text = database->GetFieldText(request.resultField, item);
      if (request.markSeen == 1) database->MarkSeen(item);
    }
  }
  text.push_back('\0');
  Reply(request.sender, kLookupReply, text);
}

void TExternalScanner::AnswerCount(const TQueuedRequest& request) {
  std::int32_t count = 0;
  if (TDatabase* database = AllDatabase()) {
    database->SetLookupField(kExtScannerField);
    std::shared_ptr<IItemResults> items = database->FindByField(kFindEqual, request.source, kExtScannerField);
    count = items ? items->Count() : 0;
  }
  std::string bytes;
  AppendInt32(bytes, count);
  Reply(request.sender, kCountReply, bytes);
}

void TExternalScanner::BuildMergeStep(bool& idle) {
  TDatabase* database = AllDatabase();
  if (!database || !database->IsReady()) return;
  CheckLowDiskSpace();
  try {
    if (buildRequested_ && database->BuildStep(idle)) {
      buildRequested_ = false;
      mergePending_ = database->StartMerge();
    } else if (!buildRequested_ && mergePending_ && database->MergeStep(idle)) {
      mergePending_ = false;
    }
  } catch (const std::exception& error) {
    if (!IsResourceFailure(error, LastSystemError())) {
      ReportNonCrashException("Error during build/merge (NON CRASH)", error);
    }
  }
  StepPendingDocument();
}

void TExternalScanner::StepPendingDocument() {
  if (pendingItem_ >= 0 || !fetch_) return;
  TTextAccess* client = TextAccess();
  std::string reason;
  if (fetch_->Failed()) {
    reason = "download failure";
  } else if (!fetch_->IsReady()) {
    return;
  } else if (!fetch_->ExtractionRequested()) {
    bool requested = false;
    if (client) {
      client->Claim(kExternalRequester);
      requested = client->RequestText(
          kAllDatabaseIdValue, kExternalRequester, kExtBodyField, fetch_->LocalFile(), fetch_->Item(), 1, {}, {},
          [this](std::int32_t item, std::uint32_t code, const std::string& text) {
            ExternalTextError(item, code, text);
          },
          false, false);
    }
    if (requested) fetch_->SetExtractionRequested();
    else reason = "textaccess read failure";
  }
  if (!reason.empty()) {
    ExternalTextError(fetch_->Item(), 0, reason + " (" + fetch_->Address() + ")");
    return;
  }
  if (!client) {
    fetch_.reset();
    return;
  }
  client->Claim(kExternalRequester);
  client->ProcessReply();
  // The error callback may have freed the fetch meanwhile.
  if (fetch_ && (client->ProcessId() == 0 || !client->IsBusy())) {
    fetch_.reset();
    // The client holds a document's last piece until its next request;
    // there may be none for a long time.
    client->HandInHeldText();
    RequestIndexCommit();
  }
}

void TExternalScanner::FinishAtExit() {
  TTextAccess* client = TextAccess();
  if (client) {
    client->Claim(kExternalRequester);
    client->HandInHeldText();
  }
  if (fetch_) {
    const std::int32_t item = fetch_->Item();
    Log("Document not read before the end, item closed without its text (" + fetch_->Address() + ")");
    fetch_.reset();
    if (pendingItem_ < 0) pendingItem_ = item;
  }
  FinishPendingExternalText();
}

void TExternalScanner::ExternalTextError(std::int32_t item, std::uint32_t code, const std::string& text) {
  fetch_.reset();
  pendingItem_ = item;
  char line[64];
  std::snprintf(line, sizeof line, "Content indexer reports error %u (%d,", code, item);
  Log(line + text + ")");
}

void TExternalScanner::ExternalTextAbandoned(std::int32_t item, const std::string& path) {
  if (fetch_) ExternalTextError(item, 0, "textaccess reset (" + path + ")");
}

void TExternalScanner::FinishPendingExternalText() {
  if (pendingItem_ < 0) return;
  TDatabase* database = AllDatabase();
  if (!database) return;
  Writer writer = database->GetWriter();
  if (!writer) return;
  database->AddItemText(writer, pendingItem_, "", -1, true);
  pendingItem_ = -1;
}

TExternalScanner* ExternalScanner() { return g_external; }

void InstallExternalScanner() {
  if (!g_external) {
    g_external = new TExternalScanner();
    g_external->SetReplyWindow([] { return ScannerThread() ? ScannerThread()->Window() : 0; });
  }
  TScanningLinks links = ScanningLinks();
  links.external = g_external;
  SetScanningLinks(links);
}

void FreeExternalScanner() {
  TScanningLinks links = ScanningLinks();
  if (links.external == g_external) {
    links.external = nullptr;
    SetScanningLinks(links);
  }
  delete std::exchange(g_external, nullptr);
}

}  // namespace ondo
