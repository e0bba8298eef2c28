#include "scanning/scannerstate.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "core/logs/assertion.h"
#include "core/retry.h"
#include "core/text/translations.h"
#include "platform/folders.h"
#include "scanning/scanclock.h"
#include "scanning/scanlog.h"
#include "scanning/scanner.h"
#include "scanning/threadroles.h"
#include "scanning/varconduit.h"
#include "store/alldatabase.h"
#include "store/database.h"
#include "store/datafolder.h"

namespace ondo {

namespace {

void AssertScannerThread() { ONDO_ASSERT(OnScannerThread(), "scanner"); }

// Changes the scanner's shared scan state through the caller's locked view.
template <typename F>
void Publish(TScannerBase& scanner, F&& change) {
  IScannerVarConduit conduit = GetScannerVarConduit(true);
  if (conduit->ScanOrderIndexOf(scanner.GetDatabaseId(), scanner.GetClientId()) >= conduit->ScanOrderCount()) {
    return;  // not registered (yet): nothing to publish into
  }
  TCurScanState state = conduit->GetCurScanState(scanner.GetDatabaseId(), scanner.GetClientId());
  change(state);
  conduit->WriteCurScanState(state);
}

}  // namespace

std::string ScanText(const char* id, const char* english) {
  return Translations().Has(id) ? Translate(id) : std::string(english);
}

void LogUsageQuietly(const std::string& line) {
  try {
    LogUsage(line);
  } catch (...) {
  }
}

void TScannerState::SetState(std::uint8_t value) {
  const std::uint8_t before = state_.exchange(value);
  const std::string text = GetStatusText();
  Publish(scanner_, [&](TCurScanState& s) {
    if (value == kScanComplete && before != kScanComplete) s.PublishScanEnded();
    s.PublishScannerState(value);
    s.PublishStatusText(text);
  });
}

std::string TScannerState::CompleteText() {
  const TDateTime last = lastFull_;
  if (!(last > 0)) return ScanText("IDS_20010", "No index");
  const double days = std::trunc(std::trunc(ScanNow()) - std::trunc(last));
  const std::string at = ScanText("IDS_20008", "at");
  std::string phrase;
  if (days == 0) {
    phrase = ScanText("IDS_20006", "today") + " " + at;
  } else if (days == 1) {
    phrase = ScanText("IDS_20007", "yesterday") + " " + at;
  } else if (days > 5) {
    phrase = ScanText("IDS_20009", "on") + " " + FormatDateTime("yyyy-mm-dd", last);
  } else {
    phrase = FormatDateTime("ddd", last) + " " + at;
  }
  return ScanText("IDS_20003", "Last indexed ") + phrase + FormatDateTime(" h:nn AM/PM", last);
}

std::string TScannerState::GetStatusText() {
  const std::uint8_t state = state_.load();
  std::string text;
  if (!explanation_.empty()) {
    text = explanation_;
  } else if (scanner_.IsFlushing()) {
    text = ScanText("IDS_20001", "Backing up index...");
  } else if (state == kScanScanning) {
    IScannerVarConduit conduit = GetScannerVarConduit(false);
    if (scanner_.IsPostponedFlag()) {
      text = "Waiting, computer is in use";
    } else if (!conduit->GetIndexBattery() && conduit->GetOnBattery()) {
      text = "Waiting, computer is on battery power";
    } else if (scanner_.IsBuilding()) {
      text = ScanText("IDS_20005", "Compressing index: %p complete");
    } else if (scanner_.IsMerging()) {
      text = ScanText("IDS_20004", "Optimizing index: %p complete");
    } else {
      text = ScanText("IDS_20002", "Indexing %p complete");
    }
  } else if (state == kScanPaused) {
    text = ScanText("IDS_20000", "Indexing stopped");
  } else if (state == kScanComplete) {
    text = CompleteText();
  }
  if ((state == kScanScanning || state == kScanPaused) && !scanner_.GetSourceName().empty()) {
    text = scanner_.GetDisplayName() + ": " + text;
  }
  return text;
}

void TScannerState::SetStatusText(const std::string& text) {
  AssertScannerThread();
  explanation_ = text;
  RepublishStatusText();
}

void TScannerState::RepublishStatusText() {
  const std::string full = GetStatusText();
  Publish(scanner_, [&](TCurScanState& s) { s.PublishStatusText(full); });
}

std::string TScannerState::GetMarkerFileName() {
  if (markerFileName_.empty()) {
    TDatabase* database = FindDatabase(scanner_.GetDatabaseId());
    if (!database) throw std::runtime_error("TScannerState: Database not created yet");
    markerFileName_ = platform::JoinPath(StoreDataFolder(),
                                         database->GetName() + scanner_.GetKeyName() + "-fullscancomplete.dat");
  }
  return markerFileName_;
}

bool TScannerState::IsFullScanComplete() {
  if (!markerExists_) {
    std::error_code error;
    markerExists_ = std::filesystem::exists(GetMarkerFileName(), error);
  }
  return *markerExists_;
}

void TScannerState::SetFullScanComplete(bool flag) {
  AssertScannerThread();
  const std::string marker = GetMarkerFileName();
  std::error_code error;
  if (!flag) {
    std::filesystem::remove(marker, error);
    markerExists_ = std::filesystem::exists(marker, error);
    SetLastFullTime(0);
    initiatedByUser_ = false;
    return;
  }
  const bool exists = std::filesystem::exists(marker, error);
  TDatabase* database = FindDatabase(scanner_.GetDatabaseId());
  if (!exists && database && database->IsLoadState(2)) {
    const bool all = scanner_.GetDatabaseId() == kAllDatabaseIdValue;
    auto found = all ? database->FindByField(1, scanner_.GetSourceName(), scanner_.GetSourceField())
                     : database->FindByField(2, "", -1);
    const std::int32_t count = found ? found->Count() : 0;
    const std::string key = "InitiallyIndexed" + scanner_.GetKeyName();
    Publish(scanner_, [&](TCurScanState& s) {
      s.PublishInitiallyIndexedKey(key);
      s.PublishInitiallyIndexedCount(count);
    });
    LogUsageQuietly(key + ": " + std::to_string(count));
  }
  if (!exists) {
    CreateEmptyFile(marker);  // a failure leaves the scan complete for this run
    markerExists_ = std::filesystem::exists(marker, error);
  } else {
    markerExists_ = true;
  }
  initiatedByUser_ = false;
  postponedSince_ = 0;
  SetLastFullTime(ScanNow());
}

void TScannerState::SetLastFullTime(TDateTime time) {
  AssertScannerThread();
  lastFull_ = time;
  Publish(scanner_, [&](TCurScanState& s) { s.PublishLastFullTime(time); });
}

}  // namespace ondo
