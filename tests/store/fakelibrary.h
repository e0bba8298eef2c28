#pragma once
// A stand-in for the index library's core and database: every operation
// answers `answer` (a failure unless the test says otherwise) and writes
// nothing, except the slices, which on success write the test's idle and
// finished values. Put in place of the bound core with ReplaceIndexCore.
#include <string>
#include <vector>

#include "indexlib/ondolib.h"

namespace ondo::test {

class FakeLibraryDatabase : public platform::ComObject<IOndoDatabase> {
 public:
  HRESULT answer = platform::E_FAIL;
  bool sliceIdle = true;
  bool sliceFinished = true;
  // When set, GetId answers it (the one operation that then succeeds).
  int32_t id = -1;

  HRESULT GetId(int32_t* out) override {
    if (id < 0) return answer;
    *out = id;
    return platform::S_OK;
  }
  HRESULT IsReady(bool*) override { return answer; }
  HRESULT GetCaption(std::string*) override { return answer; }
  HRESULT GetName(std::string*) override { return answer; }
  HRESULT ChangeCount(int32_t*) override { return answer; }
  HRESULT IsLoadState(int32_t, bool*) override { return answer; }
  HRESULT IsEmpty(bool*) override { return answer; }
  HRESULT FindByField(int32_t, std::string_view, int32_t, IOndoItemResult**) override { return answer; }
  HRESULT FindHitPositions(int32_t, std::string_view, int32_t, std::string_view, IOndoPositionResult**) override {
    return answer;
  }
  HRESULT ItemExists(int32_t, bool*) override { return answer; }
  HRESULT IsItemDeleted(int32_t, bool*) override { return answer; }
  HRESULT GetFieldText(int32_t, int32_t, std::string*) override { return answer; }
  HRESULT GetWriter(IOndoWriter**) override { return answer; }
  HRESULT AddItem(IOndoWriter*, IOndoIndexItem*, bool, int32_t*) override { return answer; }
  HRESULT DeleteItem(IOndoWriter*, int32_t, int32_t) override { return answer; }
  HRESULT Erase() override { return answer; }
  HRESULT SetFieldCount(int32_t) override { return answer; }
  HRESULT DefineField(int32_t, std::string_view, int32_t, int32_t, int32_t, int32_t, bool, bool, bool,
                      int32_t) override {
    return answer;
  }
  HRESULT DefineCompositeField(int32_t, int32_t, const int32_t*, int32_t) override { return answer; }
  HRESULT LastAddedItem(int32_t*) override { return answer; }
  HRESULT LoadFailed(bool*) override { return answer; }
  HRESULT ClearLoadFailed() override { return answer; }
  HRESULT CommitFailed(bool*) override { return answer; }
  HRESULT ClearCommitFailed() override { return answer; }
  HRESULT SetLoadEvents(IOndoLoadEvents*) override { return answer; }
  HRESULT ReportUpdateFailure(bool) override { return answer; }
  HRESULT Load(bool*) override { return answer; }
  HRESULT TooLarge(bool*) override { return answer; }
  HRESULT ClearTooLarge() override { return answer; }
  HRESULT ErrorAfterCommit(bool*) override { return answer; }
  HRESULT ClearErrorAfterCommit() override { return answer; }
  HRESULT GetFolder(std::string*) override { return answer; }
  HRESULT BuildStep(bool* idle, bool* finished) override { return Slice(idle, finished); }
  HRESULT MergeStep(bool* idle, bool* finished) override { return Slice(idle, finished); }
  HRESULT FlushStep(bool* idle, bool* finished) override { return Slice(idle, finished); }
  HRESULT NeedsBuild(bool*) override { return answer; }
  HRESULT StartBuild(bool*) override { return answer; }
  HRESULT StartMerge(bool*) override { return answer; }
  HRESULT NeedsFlush(bool*) override { return answer; }
  HRESULT GetMergeProgress(int32_t*, int32_t*) override { return answer; }
  HRESULT SetColumnCaption(std::string_view, int32_t) override { return answer; }
  HRESULT AddText(IOndoWriter*, int32_t, std::string_view, int32_t, bool, int32_t*) override { return answer; }
  HRESULT IsFieldIndexed(int32_t, bool*) override { return answer; }
  HRESULT SetLookupField(const int32_t*, const int32_t*, int32_t) override { return answer; }
  HRESULT SetInterruptor(IOndoInterruptor*) override { return answer; }
  HRESULT GetFieldList(std::string*) override { return answer; }
  HRESULT GetFieldTexts(const int32_t*, int32_t, const int32_t*, int32_t, std::vector<std::string>*) override {
    return answer;
  }

 private:
  HRESULT Slice(bool* idle, bool* finished) {
    if (platform::Failed(answer)) return answer;
    *idle = sliceIdle;
    *finished = sliceFinished;
    return answer;
  }
};

// A core that hands out its one fake database and fails everything else
// but the access lock.
class FakeLibraryCore : public platform::ComObject<IOndo> {
 public:
  platform::ComPtr<FakeLibraryDatabase> database{new FakeLibraryDatabase};

  HRESULT CommitStep(bool*) override { return platform::E_FAIL; }
  HRESULT WorkStep(bool*) override { return platform::E_FAIL; }
  HRESULT CreateDatabase(int32_t, std::string_view, std::string_view, int32_t, std::string_view, std::string_view,
                         IOndoDatabase** out) override {
    *out = platform::ComPtr<IOndoDatabase>(database.Get()).Detach();
    return platform::S_OK;
  }
  HRESULT Command(std::string_view, std::string_view) override { return platform::E_FAIL; }
  HRESULT MayWork(double, bool*) override { return platform::E_FAIL; }
  HRESULT ReportActivity(bool, bool, int32_t) override { return platform::E_FAIL; }
  HRESULT SetEventListener(IOndoEventListener*) override { return platform::E_FAIL; }
  HRESULT UserInterfaceStarted() override { return platform::E_FAIL; }
  HRESULT CreateItemNum(IOndoItemNum**) override { return platform::E_FAIL; }
  // No lock: the tests that use it run on one thread.
  HRESULT SetUIAccess(bool) override { return platform::S_OK; }
};

}  // namespace ondo::test
