/*
 * Keeps the two halves of the record apart by thread and moves values between copies of it.
 * Setters check the calling thread first and then change one field, and the counted ones also
 * raise a counter beside it. A changed copy goes back through Assign, which overwrites the
 * caller's half outright. The two Take methods carry one half each between copies by comparing
 * counters, and only TakeRequestsFrom raises Pending flags.
 */
#include "scanning/curscanstate.h"

#include "core/logs/assertion.h"
#include "scanning/threadroles.h"

namespace ondo {

namespace {

void AssertMain() { ONDO_ASSERT(OnMainThread(), "varconduit"); }
void AssertScanner() { ONDO_ASSERT(OnScannerThread(), "varconduit"); }

// Copies a counted value when the counters differ; true when it did.
template <typename T>
bool TakeCounted(T& value, std::int32_t& counter, const T& sourceValue, std::int32_t sourceCounter) {
  // Equal counters mean "already seen", whatever the values are: a field changed without its
  // counter is not carried over.
  if (counter == sourceCounter) return false;
  value = sourceValue;
  // Takes the source's number instead of adding 1, so several changes collapse into one. With 3
  // here and 5 in the source, the value is copied once, the counter becomes 5 and the next call
  // returns false.
  counter = sourceCounter;
  return true;
}

}  // namespace

// The counter rises even when the value stays the same, so asking for a build twice (1, then 1
// again) still counts as a new request. The token pasting needs each field to have a partner named
// with the suffix Counter.
#define ONDO_COUNTED_SETTER(Name, Type)               \
  void TCurScanState::Set##Name(Type value) {         \
    AssertMain();                                     \
    Name = value;                                     \
    ++Name##Counter;                                  \
  }
ONDO_COUNTED_SETTER(IncludeFolders, const std::string&)
ONDO_COUNTED_SETTER(ExcludeFolders, const std::string&)
ONDO_COUNTED_SETTER(IncludeSubFolders, const std::string&)
ONDO_COUNTED_SETTER(ExcludeSubFolders, const std::string&)
ONDO_COUNTED_SETTER(ScanState, std::uint8_t)
ONDO_COUNTED_SETTER(ScanStateWhy, const std::string&)
ONDO_COUNTED_SETTER(LastFullTime, TDateTime)
ONDO_COUNTED_SETTER(PostponedSince, TDateTime)
ONDO_COUNTED_SETTER(BuildRequested, std::uint8_t)
ONDO_COUNTED_SETTER(MergeRequested, std::uint8_t)
ONDO_COUNTED_SETTER(FullScanRequested, std::uint8_t)
ONDO_COUNTED_SETTER(InitiatedByUser, std::uint8_t)
#undef ONDO_COUNTED_SETTER

void TCurScanState::SetPostponeEnabled(std::uint8_t value) {
  AssertMain();
  // Without a counter, a change here raises no Pending flag; the merge just copies the present
  // value.
  PostponeEnabled = value;
}
void TCurScanState::SetPostponeValue(std::int32_t minutes) {
  AssertMain();
  PostponeValue = minutes;
}
void TCurScanState::SetPostponeWaitTime(std::int32_t milliseconds) {
  AssertMain();
  PostponeWaitTime = milliseconds;
}

void TCurScanState::PublishScannerState(std::uint8_t value) {
  AssertScanner();
  ScannerState = value;
}
void TCurScanState::PublishScanEnded() {
  AssertScanner();
  ++ScansEnded;
}
void TCurScanState::PublishStatusText(const std::string& value) {
  AssertScanner();
  StatusText = value;
}
void TCurScanState::PublishLastFullTime(TDateTime value) {
  AssertScanner();
  // Stored in LastFullScanTime. LastFullTime is a separate, counted value of the other half, with
  // its own setter.
  LastFullScanTime = value;
}
void TCurScanState::PublishDisabled(std::uint8_t value) {
  AssertScanner();
  Disabled = value;
}
void TCurScanState::PublishInitiallyIndexedCount(std::int32_t value) {
  AssertScanner();
  InitiallyIndexedCount = value;
  // The count and the key share this counter, so publishing both raises it by 2, and a change to
  // either makes the merge take both.
  ++InitiallyIndexedCounter;
}
void TCurScanState::PublishInitiallyIndexedKey(const std::string& value) {
  AssertScanner();
  InitiallyIndexedKey = value;
  ++InitiallyIndexedCounter;
}

TCurScanState TCurScanState::CreateCopy(const TCurScanState& source) {
  TCurScanState copy(source.DatabaseId, source.ClientId);
  // Neither copy helper touches Pending, so the new state starts with all flags false. A plain C++
  // copy of the object would take them along.
  copy.Assign(source, true);
  return copy;
}

// Each value travels with its counter; separated, a later TakeRequestsFrom would miss a change or
// take it twice. A new field of this half belongs here and in TakeRequestsFrom.
void TCurScanState::CopyUserSide(const TCurScanState& s) {
  IncludeFolders = s.IncludeFolders;
  IncludeFoldersCounter = s.IncludeFoldersCounter;
  ExcludeFolders = s.ExcludeFolders;
  ExcludeFoldersCounter = s.ExcludeFoldersCounter;
  IncludeSubFolders = s.IncludeSubFolders;
  IncludeSubFoldersCounter = s.IncludeSubFoldersCounter;
  ExcludeSubFolders = s.ExcludeSubFolders;
  ExcludeSubFoldersCounter = s.ExcludeSubFoldersCounter;
  ScanState = s.ScanState;
  ScanStateCounter = s.ScanStateCounter;
  ScanStateWhy = s.ScanStateWhy;
  ScanStateWhyCounter = s.ScanStateWhyCounter;
  LastFullTime = s.LastFullTime;
  LastFullTimeCounter = s.LastFullTimeCounter;
  PostponedSince = s.PostponedSince;
  PostponedSinceCounter = s.PostponedSinceCounter;
  BuildRequested = s.BuildRequested;
  BuildRequestedCounter = s.BuildRequestedCounter;
  MergeRequested = s.MergeRequested;
  MergeRequestedCounter = s.MergeRequestedCounter;
  FullScanRequested = s.FullScanRequested;
  FullScanRequestedCounter = s.FullScanRequestedCounter;
  InitiatedByUser = s.InitiatedByUser;
  InitiatedByUserCounter = s.InitiatedByUserCounter;
  PostponeEnabled = s.PostponeEnabled;
  PostponeValue = s.PostponeValue;
  PostponeWaitTime = s.PostponeWaitTime;
}

void TCurScanState::CopyScannerSide(const TCurScanState& s) {
  ScannerState = s.ScannerState;
  ScansEnded = s.ScansEnded;
  StatusText = s.StatusText;
  LastFullScanTime = s.LastFullScanTime;
  Disabled = s.Disabled;
  InitiallyIndexedCount = s.InitiallyIndexedCount;
  InitiallyIndexedKey = s.InitiallyIndexedKey;
  InitiallyIndexedCounter = s.InitiallyIndexedCounter;
}

void TCurScanState::Assign(const TCurScanState& source, bool full) {
  if (full) {
    DatabaseId = source.DatabaseId;
    ClientId = source.ClientId;
    CopyUserSide(source);
    CopyScannerSide(source);
    return;
  }
  // No counters are compared here, so of two write-backs to the same half the later one wins.
  if (OnScannerThread()) {
    CopyScannerSide(source);
  } else if (OnMainThread()) {
    CopyUserSide(source);
  }
}

void TCurScanState::TakeRequestsFrom(const TCurScanState& s) {
  // The results for the folder lists are dropped: these have no Pending flag.
  TakeCounted(IncludeFolders, IncludeFoldersCounter, s.IncludeFolders, s.IncludeFoldersCounter);
  TakeCounted(ExcludeFolders, ExcludeFoldersCounter, s.ExcludeFolders, s.ExcludeFoldersCounter);
  TakeCounted(IncludeSubFolders, IncludeSubFoldersCounter, s.IncludeSubFolders, s.IncludeSubFoldersCounter);
  TakeCounted(ExcludeSubFolders, ExcludeSubFoldersCounter, s.ExcludeSubFolders, s.ExcludeSubFoldersCounter);
  // The |= keeps a flag from an earlier merge that is not yet acted on: true stays true when this
  // call finds equal counters. Unlike ||, it also runs the copy when the flag is already set.
  Pending.scanState |= TakeCounted(ScanState, ScanStateCounter, s.ScanState, s.ScanStateCounter);
  Pending.scanStateWhy |= TakeCounted(ScanStateWhy, ScanStateWhyCounter, s.ScanStateWhy, s.ScanStateWhyCounter);
  Pending.lastFullTime |= TakeCounted(LastFullTime, LastFullTimeCounter, s.LastFullTime, s.LastFullTimeCounter);
  Pending.postponedSince |=
      TakeCounted(PostponedSince, PostponedSinceCounter, s.PostponedSince, s.PostponedSinceCounter);
  Pending.initiatedByUser |=
      TakeCounted(InitiatedByUser, InitiatedByUserCounter, s.InitiatedByUser, s.InitiatedByUserCounter);
  Pending.buildRequested |=
      TakeCounted(BuildRequested, BuildRequestedCounter, s.BuildRequested, s.BuildRequestedCounter);
  Pending.mergeRequested |=
      TakeCounted(MergeRequested, MergeRequestedCounter, s.MergeRequested, s.MergeRequestedCounter);
  Pending.fullScanRequested |=
      TakeCounted(FullScanRequested, FullScanRequestedCounter, s.FullScanRequested, s.FullScanRequestedCounter);
  PostponeEnabled = s.PostponeEnabled;
  PostponeValue = s.PostponeValue;
  PostponeWaitTime = s.PostponeWaitTime;
}

bool TCurScanState::TakeScannerSideFrom(const TCurScanState& s) {
  ScannerState = s.ScannerState;
  ScansEnded = s.ScansEnded;
  StatusText = s.StatusText;
  LastFullScanTime = s.LastFullScanTime;
  Disabled = s.Disabled;
  // The fields above must come before this return, or they would go stale while the counter stands
  // still.
  if (InitiallyIndexedCounter == s.InitiallyIndexedCounter) return false;
  InitiallyIndexedCount = s.InitiallyIndexedCount;
  InitiallyIndexedKey = s.InitiallyIndexedKey;
  InitiallyIndexedCounter = s.InitiallyIndexedCounter;
  return true;
}

}  // namespace ondo
