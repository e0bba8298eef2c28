#pragma once
// The index library as a test scripts it: a library database that answers
// the build, merge and flush work, the writer and the after-commit reports as
// told and passes everything else to a real database, a core whose item
// numbers can be shifted as an index that renumbers its items would shift
// them, and the program's database over both.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QEventLoop>

#include "core/queuedevents.h"
#include "indexlib/ondolib.h"
#include "platform/winbus.h"
#include "store/database.h"
#include "tests/scanning/scanner_fixture.h"
#include "tests/support/forwarding_core.h"
#include "tests/store/index_test_util.h"

namespace ondo::test {

using platform::ComPtr;
using platform::S_OK;

// Work of one kind that takes a given number of slices.
struct ScriptedWork {
  bool needed = false;    // NeedsBuild / NeedsFlush
  bool starts = false;    // StartBuild / StartMerge answer
  int slicesLeft = 1;     // slices until the work reports itself finished
  int slicesRun = 0;
  int startsAsked = 0;
  HRESULT Start(bool* started) {
    ++startsAsked;
    *started = starts;
    return S_OK;
  }
  HRESULT Slice(bool* idle, bool* finished) {
    ++slicesRun;
    *finished = --slicesLeft <= 0;
    *idle = *finished;
    if (*finished) needed = false;
    return S_OK;
  }
};

// A condition of the after-commit check: raised by the test, read and cleared
// by the program.
struct ScriptedCondition {
  bool raised = false;
  int reads = 0;
  int clears = 0;
  HRESULT Read(bool* value) {
    ++reads;
    *value = raised;
    return S_OK;
  }
  HRESULT Clear() {
    ++clears;
    raised = false;
    return S_OK;
  }
};

class ScriptedLibrary : public platform::ComObject<IOndoDatabase> {
 public:
  explicit ScriptedLibrary(IOndoDatabase* real) : real_(real) {}

  ScriptedWork build, merge, flush;
  ScriptedCondition loadFailed, commitFailed, tooLarge, errorAfterCommit;
  int mergeTotal = 100, mergePosition = 100;
  bool ready = true;
  int readyAsks = 0;
  bool refuseWriter = false;
  std::vector<bool> updateFailures;  // the resource flag of each report
  int erases = 0;

  HRESULT BuildStep(bool* idle, bool* finished) override { return build.Slice(idle, finished); }
  HRESULT MergeStep(bool* idle, bool* finished) override { return merge.Slice(idle, finished); }
  HRESULT FlushStep(bool* idle, bool* finished) override { return flush.Slice(idle, finished); }
  HRESULT NeedsBuild(bool* needs) override { return Answer(needs, build.needed); }
  HRESULT StartBuild(bool* started) override { return build.Start(started); }
  HRESULT StartMerge(bool* started) override { return merge.Start(started); }
  HRESULT NeedsFlush(bool* needs) override { return Answer(needs, flush.needed); }
  HRESULT GetMergeProgress(int32_t* first, int32_t* second) override {
    *first = mergeTotal;
    *second = mergePosition;
    return S_OK;
  }
  HRESULT LoadFailed(bool* raised) override { return loadFailed.Read(raised); }
  HRESULT ClearLoadFailed() override { return loadFailed.Clear(); }
  HRESULT CommitFailed(bool* raised) override { return commitFailed.Read(raised); }
  HRESULT ClearCommitFailed() override { return commitFailed.Clear(); }
  HRESULT TooLarge(bool* raised) override { return tooLarge.Read(raised); }
  HRESULT ClearTooLarge() override { return tooLarge.Clear(); }
  HRESULT ErrorAfterCommit(bool* raised) override { return errorAfterCommit.Read(raised); }
  HRESULT ClearErrorAfterCommit() override { return errorAfterCommit.Clear(); }
  HRESULT IsReady(bool* answer) override {
    ++readyAsks;
    return Answer(answer, ready);
  }
  HRESULT GetWriter(IOndoWriter** writer) override {
    if (!refuseWriter) return real_->GetWriter(writer);
    *writer = nullptr;
    return platform::E_FAIL;
  }
  HRESULT ReportUpdateFailure(bool outOfResources) override {
    updateFailures.push_back(outOfResources);
    return S_OK;
  }
  HRESULT Erase() override {
    ++erases;
    return real_->Erase();
  }

  // The rest is the real database's.
  HRESULT GetId(int32_t* id) override { return real_->GetId(id); }
  HRESULT GetCaption(std::string* caption) override { return real_->GetCaption(caption); }
  HRESULT GetName(std::string* name) override { return real_->GetName(name); }
  HRESULT ChangeCount(int32_t* count) override { return real_->ChangeCount(count); }
  HRESULT IsLoadState(int32_t state, bool* is) override { return real_->IsLoadState(state, is); }
  HRESULT IsEmpty(bool* empty) override { return real_->IsEmpty(empty); }
  HRESULT FindByField(int32_t mode, std::string_view value, int32_t field, IOndoItemResult** result) override {
    return real_->FindByField(mode, value, field, result);
  }
  HRESULT FindHitPositions(int32_t termKind, std::string_view termText, int32_t field, std::string_view text,
                           IOndoPositionResult** positions) override {
    return real_->FindHitPositions(termKind, termText, field, text, positions);
  }
  HRESULT ItemExists(int32_t item, bool* exists) override { return real_->ItemExists(item, exists); }
  HRESULT IsItemDeleted(int32_t item, bool* deleted) override { return real_->IsItemDeleted(item, deleted); }
  HRESULT GetFieldText(int32_t field, int32_t item, std::string* text) override {
    return real_->GetFieldText(field, item, text);
  }
  HRESULT AddItem(IOndoWriter* writer, IOndoIndexItem* item, bool textFollows, int32_t* status) override {
    return real_->AddItem(writer, item, textFollows, status);
  }
  HRESULT DeleteItem(IOndoWriter* writer, int32_t item, int32_t replacement) override {
    return real_->DeleteItem(writer, item, replacement);
  }
  HRESULT SetFieldCount(int32_t count) override { return real_->SetFieldCount(count); }
  HRESULT DefineField(int32_t position, std::string_view name, int32_t reserved1, int32_t reserved2,
                      int32_t dataType, int32_t fieldClass, bool fullText, bool column, bool big,
                      int32_t limit) override {
    return real_->DefineField(position, name, reserved1, reserved2, dataType, fieldClass, fullText, column, big,
                              limit);
  }
  HRESULT DefineCompositeField(int32_t field, int32_t keyField, const int32_t* parts, int32_t partCount) override {
    return real_->DefineCompositeField(field, keyField, parts, partCount);
  }
  HRESULT LastAddedItem(int32_t* item) override { return real_->LastAddedItem(item); }
  HRESULT SetLoadEvents(IOndoLoadEvents* events) override { return real_->SetLoadEvents(events); }
  HRESULT Load(bool* ok) override { return real_->Load(ok); }
  HRESULT GetFolder(std::string* folder) override { return real_->GetFolder(folder); }
  HRESULT SetColumnCaption(std::string_view caption, int32_t position) override {
    return real_->SetColumnCaption(caption, position);
  }
  HRESULT AddText(IOndoWriter* writer, int32_t item, std::string_view text, int32_t field, bool last,
                  int32_t* status) override {
    return real_->AddText(writer, item, text, field, last, status);
  }
  HRESULT IsFieldIndexed(int32_t field, bool* indexed) override { return real_->IsFieldIndexed(field, indexed); }
  HRESULT SetLookupField(const int32_t* fields, const int32_t* flags, int32_t count) override {
    return real_->SetLookupField(fields, flags, count);
  }
  HRESULT SetInterruptor(IOndoInterruptor* interruptor) override { return real_->SetInterruptor(interruptor); }
  HRESULT GetFieldList(std::string* list) override { return real_->GetFieldList(list); }
  HRESULT GetFieldTexts(const int32_t* items, int32_t itemCount, const int32_t* fields, int32_t fieldCount,
                        std::vector<std::string>* texts) override {
    return real_->GetFieldTexts(items, itemCount, fields, fieldCount, texts);
  }

 private:
  static HRESULT Answer(bool* out, bool value) {
    *out = value;
    return S_OK;
  }
  ComPtr<IOndoDatabase> real_;
};

// An item number whose item reads `shift` higher than it was set, once the
// core shifts its numbers.
class ShiftedItemNum : public platform::ComObject<IOndoItemNum> {
 public:
  ShiftedItemNum(IOndoItemNum* real, const int32_t& shift) : real_(real), shift_(shift) {}
  HRESULT GetItem(int32_t* item) override {
    const HRESULT result = real_->GetItem(item);
    if (*item >= 0) *item += shift_;
    return result;
  }
  HRESULT SetItem(int32_t item) override { return real_->SetItem(item >= 0 ? item - shift_ : item); }
  HRESULT GetDatabaseId(int32_t* id) override { return real_->GetDatabaseId(id); }
  HRESULT SetDatabaseId(int32_t id) override { return real_->SetDatabaseId(id); }
  HRESULT GetFlag(int32_t position, bool* flag) override { return real_->GetFlag(position, flag); }
  HRESULT SetFlag(int32_t position, bool flag) override { return real_->SetFlag(position, flag); }
  HRESULT SetFlags(const int32_t* positions, int32_t count, bool flag) override {
    return real_->SetFlags(positions, count, flag);
  }
  HRESULT GetSize(int32_t* size) override { return real_->GetSize(size); }
  HRESULT SetSize(int32_t size) override { return real_->SetSize(size); }
  HRESULT FlagsSet(int32_t* count) override { return real_->FlagsSet(count); }

 private:
  ComPtr<IOndoItemNum> real_;
  const int32_t& shift_;
};

class ScriptedCore : public ForwardingCore {
 public:
  explicit ScriptedCore(IOndo* real) : ForwardingCore(ComPtr<IOndo>(real)) {}
  // What the index does when it renumbers: every item number made here moves.
  int32_t shift = 0;

  HRESULT CreateItemNum(IOndoItemNum** itemNum) override {
    ComPtr<IOndoItemNum> real;
    const HRESULT result = Real().CreateItemNum(real.ReleaseAndGetAddressOf());
    if (platform::Failed(result)) return result;
    *itemNum = ComPtr<IOndoItemNum>(new ShiftedItemNum(real.Get(), shift)).Detach();
    return S_OK;
  }
  bool commitPending = false;  // CommitStep answers "not done" while set
  int commits = 0;
  HRESULT CommitStep(bool* done) override {
    ++commits;
    const HRESULT result = Real().CommitStep(done);
    if (commitPending && done) *done = false;
    return result;
  }
};

// The program's side of the scripted library: loads as a tab database does
// and notes the reason of every erase.
class ScriptedDatabase : public TDatabase {
 public:
  ScriptedDatabase(ScriptedCore* core, ScriptedLibrary* library)
      : TDatabase(core, ComPtr<IOndoDatabase>(library)), library_(library) {}
  bool Load() override {
    bool ok = false;
    return !platform::Failed(Library()->Load(&ok)) && ok;
  }
  void Erase(const std::string& reason) override {
    erasedWith.push_back(reason);
    TDatabase::Erase(reason);
  }
  ScriptedLibrary& Script() { return *library_; }

  std::vector<std::string> erasedWith;

 private:
  ScriptedLibrary* library_;
};

// Adds an item with the given fields to the database; its number.
inline int32_t AddTestItem(TDatabase& database, std::map<int32_t, std::string> fields) {
  TestItem item(std::move(fields));
  Writer writer = database.GetWriter();
  EXPECT_TRUE(writer);
  EXPECT_EQ(database.AddItem(writer, item, false), kTaken);
  return database.LastAddedItem();
}

// Scanners of the All database over the scripted library (sharing the real
// All database's library, which leaves the registry), and a main window that
// notes the queued events posted to it.
class ScriptedScannerTest : public ScannerTest {
 protected:
  void SetUp() override {
    ScannerTest::SetUp();
    UnregisterDatabase(database.get());
    core = ComPtr<ScriptedCore>(new ScriptedCore(IndexCore()));
    scripted = OpenScripted(kAllDatabaseIdValue, "all");
    library = &scripted->Script();
    RegisterQueuedEventWindow(window.Handle());
  }
  void TearDown() override {
    UnregisterQueuedEventWindow(window.Handle());
    OnScanner([this] { scanners.clear(); });
    scripted.reset();
    ScannerTest::TearDown();
  }

  // A scripted database over the library's database `id` in the data folder.
  std::unique_ptr<ScriptedDatabase> OpenScripted(int32_t id, const std::string& name) {
    ComPtr<IOndoDatabase> real;
    EXPECT_FALSE(platform::Failed(
        IndexCore()->CreateDatabase(id, name, name, 0, dataFolder, "", real.ReleaseAndGetAddressOf())));
    return std::make_unique<ScriptedDatabase>(core.Get(), new ScriptedLibrary(real.Get()));
  }
  int32_t AddItem(std::map<int32_t, std::string> fields) { return AddTestItem(*scripted, std::move(fields)); }
  // The queued events that reached the window since the last call.
  std::vector<std::pair<int, platform::LPARAM>> TakeEvents() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
    return std::exchange(events, {});
  }

  ComPtr<ScriptedCore> core;
  ScriptedLibrary* library = nullptr;  // owned by `scripted`
  std::unique_ptr<ScriptedDatabase> scripted;
  std::vector<std::pair<int, platform::LPARAM>> events;
  platform::MessageWindow window{[this](platform::Msg& msg) {
    if (msg.message != QueuedEventMessage()) return false;
    events.emplace_back(static_cast<int>(msg.wParam), msg.lParam);
    return true;
  }};
};

}  // namespace ondo::test
