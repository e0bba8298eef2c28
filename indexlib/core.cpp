#include "indexlib/core.h"

#include "indexlib/results.h"

namespace ondo::indexlib {

namespace {
constexpr std::string_view kLogStatsCommand = "Do:LogMemMapStats";
}  // namespace

Core::Core() : state_(std::make_shared<CoreState>()) {}

Core::~Core() {
  LockGuard guard(*state_);
  for (auto& [id, database] : databases_) database->CommitOpen();
  databases_.clear();
}

// Every open transaction is committed. The work a commit leaves (copying a
// long log into its file, merging the segments of the full-text index it
// wrote) is done in slices of its own: a call that finds such work answers
// not done, and each next call (after its own commit) does one slice of it.
// A checkpoint slice runs without the access lock.
HRESULT Core::CommitStep(bool* done) {
  if (!done) return E_POINTER;
  ComPtr<Database> checkpoint;
  {
    LockGuard guard(*state_);
    // One merge call tells whether the commit left anything to merge.
    for (auto& [id, database] : databases_) {
      if (database->CommitOpen()) database->MergeAfterCommitStep(true);
    }
    if (sliceAsked_) {
      sliceAsked_ = false;
      for (auto& [id, database] : databases_) {
        if (!database->CheckpointDue()) continue;
        checkpoint = database;
        break;
      }
      for (auto& [id, database] : databases_) {
        if (checkpoint || !database->MergeDue()) continue;
        database->MergeAfterCommitStep(false);
        break;
      }
    }
  }
  if (checkpoint) checkpoint->CheckpointUnlocked();
  LockGuard guard(*state_);
  *done = true;
  for (auto& [id, database] : databases_) *done = *done && !database->CheckpointDue() && !database->MergeDue();
  sliceAsked_ = !*done;
  return S_OK;
}

HRESULT Core::WorkStep(bool* idle) {
  if (!idle) return E_POINTER;
  *idle = true;
  return S_OK;
}

HRESULT Core::CreateDatabase(int32_t id, std::string_view caption, std::string_view name, int32_t,
                             std::string_view folder, std::string_view, IOndoDatabase** database) {
  if (!database) return E_POINTER;
  *database = nullptr;
  if (folder.empty()) return E_INVALIDARG;
  LockGuard guard(*state_);
  try {
    auto it = databases_.find(id);
    if (it == databases_.end()) {
      auto made = MakeCom<Database>(state_, id, std::string(caption), std::string(name), std::string(folder));
      it = databases_.emplace(id, std::move(made)).first;
    }
    *database = ComPtr<IOndoDatabase>(it->second).Detach();
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT Core::Command(std::string_view command, std::string_view) {
  if (command != kLogStatsCommand) return E_NOTIMPL;
  LockGuard guard(*state_);
  for (auto& [id, database] : databases_) state_->Log(database->StatsLine());
  return S_OK;
}

HRESULT Core::MayWork(double, bool* may) {
  if (!may) return E_POINTER;
  *may = true;
  return S_OK;
}

HRESULT Core::ReportActivity(bool, bool, int32_t) { return S_OK; }

HRESULT Core::SetEventListener(IOndoEventListener* listener) {
  LockGuard guard(*state_);
  state_->SetListener(listener);
  return S_OK;
}

HRESULT Core::UserInterfaceStarted() { return S_OK; }

HRESULT Core::CreateItemNum(IOndoItemNum** itemNum) {
  if (!itemNum) return E_POINTER;
  *itemNum = MakeCom<ItemNum>(state_).Detach();
  return S_OK;
}

HRESULT Core::SetUIAccess(bool lock) {
  if (lock) {
    state_->Lock().Lock();
    return S_OK;
  }
  return state_->Lock().Unlock() ? S_OK : E_FAIL;
}

}  // namespace ondo::indexlib
