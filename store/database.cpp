#include "store/database.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "core/atomicwrite.h"
#include "core/logs/usagelog.h"
#include "platform/folders.h"
#include "store/dbaccesslock.h"

namespace ondo {
namespace {

using platform::ComPtr;
using platform::Failed;

std::vector<TDatabase*>& DatabaseList() {
  static std::vector<TDatabase*> list;
  return list;
}

void RegisterDatabase(TDatabase* database) {
  TDBAccessGuard guard;
  DatabaseList().push_back(database);
}

template <class T, class F>
T AnswerOr(T fallback, F&& call) {
  T value = fallback;
  return Failed(call(&value)) ? fallback : value;
}

// A line of the pending-deletion file: a decimal item number, nothing else.
bool ParseItemLine(std::string line, int32_t& item) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const char* end = line.data() + line.size();
  const auto [at, ec] = std::from_chars(line.data(), end, item);
  return ec == std::errc() && at == end && !line.empty();
}

}  // namespace

TDatabase::TDatabase(IOndo* core, ComPtr<IOndoDatabase> database)
    : core_(core), database_(std::move(database)), seen_(core) {
  id_ = GetId();
  seen_.SetItem(-1, id_);
  LoadPendingDeletions();
  RegisterDatabase(this);
}

TDatabase::~TDatabase() { UnregisterDatabase(this); }

std::string TDatabase::DeleteLaterPath() { return platform::JoinPath(GetFolder(), GetName() + "deletelater.txt"); }

void TDatabase::LoadPendingDeletions() {
  const std::string path = DeleteLaterPath();
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    int32_t item = -1;
    if (!ParseItemLine(line, item)) {
      WriteForcedLogLine("Skipped line " + std::to_string(lineNumber) + " of " + path + ": not an item number");
      continue;
    }
    pending_.emplace_back(core_.Get());
    pending_.back().SetItem(item, id_);
  }
  count_ = static_cast<int32_t>(pending_.size());
}

bool TDatabase::IsLoadState(int32_t state) {
  return database_ && AnswerOr<bool>(false, [&](bool* b) { return database_->IsLoadState(state, b); });
}

bool TDatabase::GetSecondState() {
  return database_ && AnswerOr<bool>(false, [&](bool* b) { return database_->IsEmpty(b); });
}

bool TDatabase::IsReady() {
  return database_ && AnswerOr<bool>(false, [&](bool* b) { return database_->IsReady(b); });
}

std::shared_ptr<IItemResults> TDatabase::FindByField(int32_t mode, const std::string& value, int32_t field) {
  if (!database_) return nullptr;
  ComPtr<IOndoItemResult> result;
  if (Failed(database_->FindByField(mode, value, field, result.ReleaseAndGetAddressOf())) || !result)
    return nullptr;
  return std::make_shared<TItemResults>(std::move(result));
}

std::string TDatabase::GetFieldText(int32_t field, int32_t item) {
  std::string text;
  if (!database_ || Failed(database_->GetFieldText(field, item, &text))) return "";
  return text;
}

bool TDatabase::GetFieldTexts(const std::vector<int32_t>& items, const std::vector<int32_t>& fields,
                              std::vector<std::string>& texts) {
  texts.clear();
  return database_ && !Failed(database_->GetFieldTexts(items.data(), static_cast<int32_t>(items.size()),
                                                       fields.data(), static_cast<int32_t>(fields.size()), &texts));
}

std::vector<std::string> TDatabase::GetItemFieldTexts(int32_t item, const std::vector<int32_t>& fields) {
  std::vector<std::string> texts;
  if (GetFieldTexts({item}, fields, texts) && texts.size() == fields.size()) return texts;
  texts.clear();
  for (int32_t field : fields) texts.push_back(GetFieldText(field, item));
  return texts;
}

std::string TDatabase::GetPreviewHtml(int32_t, const std::string&) { return ""; }

std::vector<int32_t> TDatabase::SelectByField(const std::string& value, int32_t field) {
  SetLookupField(field);
  std::shared_ptr<IItemResults> results = FindByField(kFindExact, value, field);
  std::shared_ptr<IItemList> list = results ? results->Sort(nullptr) : nullptr;
  return ItemsOf(list.get());
}

bool TDatabase::MarkUnseenByField(TScanner* scanner, const std::string& value, int32_t field) {
  if (field < 0) return MarkUnseen(scanner, nullptr);
  const std::vector<int32_t> items = SelectByField(value, field);
  return MarkUnseen(scanner, &items);
}

bool TDatabase::MarkUnseen(TScanner*, const std::vector<int32_t>*) { return false; }

int32_t TDatabase::DeleteUnseenByField(TScanner* scanner, const std::string& value, int32_t field) {
  if (field < 0) return DeleteUnseen(scanner, nullptr);
  const std::vector<int32_t> items = SelectByField(value, field);
  return DeleteUnseen(scanner, &items);
}

int32_t TDatabase::DeleteUnseen(TScanner*, const std::vector<int32_t>*) { return 0; }

void TDatabase::DeleteItems(IItemList* list) {
  Refresh();
  if (!list) return;
  for (int32_t item : ItemsOf(list)) {
    if (IsItemDeleted(item)) continue;
    if (Writer writer = GetWriter())
      DeleteItem(writer, item);
    else
      QueueDeletion(item);
  }
}

void TDatabase::Erase(const std::string&) {
  if (database_) database_->Erase();
}

int32_t TDatabase::GetId() {
  return database_ ? AnswerOr<int32_t>(-1, [&](int32_t* n) { return database_->GetId(n); }) : -1;
}

std::string TDatabase::GetCaption() {
  std::string text;
  if (!database_ || Failed(database_->GetCaption(&text))) return "";
  return text;
}

bool TDatabase::Load() { return false; }

std::string TDatabase::GetName() {
  std::string text;
  if (!database_ || Failed(database_->GetName(&text))) return "";
  return text;
}

std::string TDatabase::GetFolder() {
  std::string text;
  if (!database_ || Failed(database_->GetFolder(&text))) return "";
  return text;
}

bool TDatabase::IsFieldIndexed(int32_t field) {
  return database_ && AnswerOr<bool>(false, [&](bool* b) { return database_->IsFieldIndexed(field, b); });
}

int32_t TDatabase::ChangeCount() {
  return database_ ? AnswerOr<int32_t>(0, [&](int32_t* n) { return database_->ChangeCount(n); }) : 0;
}

int32_t TDatabase::LastAddedItem() {
  return database_ ? AnswerOr<int32_t>(-1, [&](int32_t* n) { return database_->LastAddedItem(n); }) : -1;
}

HRESULT TDatabase::SetFieldCount(int32_t count) {
  return database_ ? database_->SetFieldCount(count) : platform::E_POINTER;
}

void TDatabase::DefineField(int32_t position, const std::string& name, int32_t dataType, int32_t fieldClass,
                            bool fullText, bool column, bool big, int32_t limit) {
  if (database_) database_->DefineField(position, name, -1, -1, dataType, fieldClass, fullText, column, big, limit);
}

void TDatabase::SetColumnCaption(const std::string& caption, int32_t position) {
  if (database_) database_->SetColumnCaption(caption, position);
}

void TDatabase::DefineCompositeField(int32_t field, int32_t keyField, const std::vector<int32_t>& parts) {
  if (database_)
    database_->DefineCompositeField(field, keyField, parts.data(), static_cast<int32_t>(parts.size()));
}

bool TDatabase::ItemExists(int32_t item) {
  return database_ && AnswerOr<bool>(false, [&](bool* b) { return database_->ItemExists(item, b); });
}

bool TDatabase::IsItemDeleted(int32_t item) {
  return database_ && AnswerOr<bool>(false, [&](bool* b) { return database_->IsItemDeleted(item, b); });
}

Writer TDatabase::GetWriter() {
  Writer writer;
  if (!database_ || Failed(database_->GetWriter(writer.ReleaseAndGetAddressOf()))) return nullptr;
  return writer;
}

int32_t TDatabase::AddItem(const Writer& writer, TIndexItem& item, bool textFollows) {
  int32_t status = kNotTaken;
  if (!database_ || Failed(database_->AddItem(writer.Get(), item.Interface(), textFollows, &status)))
    return kNotTaken;
  return status;
}

int32_t TDatabase::AddItemText(const Writer& writer, int32_t item, const std::string& text, int32_t field,
                               bool last) {
  int32_t status = kNotTaken;
  if (!database_ || Failed(database_->AddText(writer.Get(), item, text, field, last, &status))) return kNotTaken;
  return status;
}

void TDatabase::DeleteItem(const Writer& writer, int32_t item, int32_t replacement) {
  if (database_) database_->DeleteItem(writer.Get(), item, replacement);
}

bool TDatabase::UpdateStoredField(const Writer& writer, int32_t item, int32_t field, const std::string& text) {
  return database_ && writer && platform::Succeeded(database_->UpdateStoredField(writer.Get(), item, field, text));
}

std::shared_ptr<IPositionResults> TDatabase::FindHitPositions(int32_t termKind, const std::string& termText,
                                                              int32_t field, const std::string& text) {
  if (!database_) return nullptr;
  ComPtr<IOndoPositionResult> positions;
  if (Failed(database_->FindHitPositions(termKind, termText, field, text, positions.ReleaseAndGetAddressOf())) ||
      !positions)
    return nullptr;
  return std::make_shared<TPositionResults>(std::move(positions));
}

void TDatabase::SetLookupField(int32_t field) {
  const int32_t fields[1] = {field};
  const int32_t flags[1] = {0};
  if (database_) database_->SetLookupField(fields, flags, 1);
}

std::string TDatabase::GetFieldList() {
  std::string text;
  if (!database_ || Failed(database_->GetFieldList(&text))) return "";
  return text;
}

HRESULT TDatabase::ReportUpdateFailure(bool outOfResources) {
  return database_ ? database_->ReportUpdateFailure(outOfResources) : platform::E_POINTER;
}

bool TDatabase::NeedsBuild() {
  return database_ && AnswerOr<bool>(false, [&](bool* b) { return database_->NeedsBuild(b); });
}

bool TDatabase::NeedsFlush() {
  return database_ && AnswerOr<bool>(false, [&](bool* b) { return database_->NeedsFlush(b); });
}

bool TDatabase::StartBuild() {
  return database_ && AnswerOr<bool>(false, [&](bool* b) { return database_->StartBuild(b); });
}

bool TDatabase::StartMerge() {
  const bool started = database_ && AnswerOr<bool>(false, [&](bool* b) { return database_->StartMerge(b); });
  if (!started) return false;
  // Items added since the scan began count as seen.
  const int32_t old = seen_.GetSize();
  const int32_t now = ItemCount();
  seen_.SetSize(now);
  for (int32_t i = std::max(old, 0); i < now; ++i) seen_.SetFlag(i, true, id_);
  return true;
}

bool TDatabase::Slice(HRESULT (IOndoDatabase::*step)(bool*, bool*), bool& idle) {
  bool sliceIdle = true, finished = false;
  if (!database_ || Failed((database_.Get()->*step)(&sliceIdle, &finished))) return true;
  if (!sliceIdle) idle = false;
  return finished;
}

bool TDatabase::BuildStep(bool& idle) { return Slice(&IOndoDatabase::BuildStep, idle); }
bool TDatabase::MergeStep(bool& idle) { return Slice(&IOndoDatabase::MergeStep, idle); }
bool TDatabase::FlushStep(bool& idle) { return Slice(&IOndoDatabase::FlushStep, idle); }

void TDatabase::GetMergeProgress(int32_t& first, int32_t& second) {
  if (!database_ || Failed(database_->GetMergeProgress(&first, &second))) first = second = 100;
}

void TDatabase::GetBuildProgress(int32_t& first, int32_t& second) { first = second = 100; }

void TDatabase::QueueDeletion(int32_t item) {
  if (IsLoadState(kLoadStateLoaded) && IsItemDeleted(item)) return;
  if (count_ >= PendingCapacity()) {
    const int32_t grown = count_ * 2 + 1;
    while (PendingCapacity() < grown) pending_.emplace_back(core_.Get());
  }
  pending_[count_].SetItem(item, id_);
  ++count_;
}

void TDatabase::ProcessPendingDeletion(bool& idle) {
  if (count_ <= 0) return;
  Writer writer = GetWriter();
  if (!writer) return;
  --count_;
  DeleteItem(writer, pending_[count_].GetItemNum());
  pending_[count_].SetItem(-1, -1);
  if (count_ > 0) idle = false;
}

std::vector<int32_t> TDatabase::PendingItems() const {
  std::vector<int32_t> items;
  for (int32_t i = 0; i < count_; ++i) items.push_back(pending_[i].GetItemNum());
  return items;
}

void TDatabase::ClearPending() {
  for (int32_t i = 0; i < count_; ++i) pending_[i].SetItem(-1, -1);
  count_ = 0;
}

bool TDatabase::SavePendingDeletions(std::string* error) {
  const std::string path = DeleteLaterPath();
  bool ok = true;
  if (count_ > 0) {
    std::string text;
    for (int32_t item : PendingItems()) text += std::to_string(item) + "\n";
    ok = ReplaceFileAtomically(path, text, error);
  } else {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
  // The saved entries stay queued: they are still to be deleted, and the
  // next save (after every flush) must not lose them.
  return ok;
}

void TDatabase::DropPendingDeletions() {
  std::error_code ec;
  std::filesystem::remove(DeleteLaterPath(), ec);
  ClearPending();
}

void TDatabase::Refresh() { GetFieldText(-1, -1); }

int32_t TDatabase::ItemCount() {
  std::shared_ptr<IItemResults> all = FindByField(kFindAll, "", -1);
  std::shared_ptr<IItemList> list = all ? all->Sort(nullptr) : nullptr;
  int32_t n = list ? list->Count() : 0;
  while (ItemExists(n)) ++n;
  return n;
}

bool TDatabase::MarkSeen(int32_t item) {
  Refresh();
  if (item >= seen_.GetSize() || seen_.GetFlag(item)) return true;
  seen_.SetFlag(item, true, id_);
  return false;
}

bool TDatabase::MarkAllSeen() {
  Refresh();
  const int32_t n = ItemCount();
  seen_.SetSize(n);
  for (int32_t i = 0; i < n; ++i) seen_.SetFlag(i, true, id_);
  return true;
}

TDatabase* FindDatabase(int32_t id) {
  TDBAccessGuard guard;
  for (TDatabase* database : DatabaseList())
    if (database->GetId() == id) return database;
  return nullptr;
}

TDatabase* DatabaseByIndex(int32_t index) {
  TDBAccessGuard guard;
  const auto& list = DatabaseList();
  if (index < 0 || index >= static_cast<int32_t>(list.size())) return nullptr;
  return list[index];
}

int32_t DatabaseCount() {
  TDBAccessGuard guard;
  return static_cast<int32_t>(DatabaseList().size());
}

void UnregisterDatabase(TDatabase* database) {
  TDBAccessGuard guard;
  auto& list = DatabaseList();
  list.erase(std::remove(list.begin(), list.end(), database), list.end());
}

void WaitForDatabaseLoad(TDatabase* database, IOndo* core) {
  if (!database || database->IsReady()) return;
  if (!core) return;
  for (;;) {
    bool idle = true;
    if (Failed(core->WorkStep(&idle)) || idle) return;
  }
}

}  // namespace ondo
