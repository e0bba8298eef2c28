#include "store/uidatabase.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "core/logs/assertion.h"
#include "core/logs/usagelog.h"
#include "platform/eventlog.h"
#include "store/indexbinding.h"
#include "store/scannerlinks.h"

namespace ondo {
namespace {

using platform::ComPtr;
using platform::Failed;
using platform::S_OK;

std::atomic<bool> g_interruptAllowed{false};
std::atomic<bool> g_interrupted{false};
// The steady-clock deadline of the live time budget (0: none), and whether
// it was reached.
std::atomic<std::int64_t> g_deadlineNs{0};
std::atomic<bool> g_budgetSpent{false};
std::atomic<std::thread::id> g_budgetThread{};

std::int64_t SteadyNowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool OnUIThread() {
  TWindowServices* window = WindowServices();
  return !window || window->OnUIThread();
}

class TInterruptor : public platform::ComObject<IOndoInterruptor> {
 public:
  HRESULT ShouldInterrupt(bool* interrupt) override {
    if (!interrupt) return platform::E_POINTER;
    *interrupt = false;
    const std::int64_t deadline = g_deadlineNs.load();
    if (deadline != 0 && std::this_thread::get_id() == g_budgetThread.load() && SteadyNowNs() >= deadline) {
      g_budgetSpent.store(true);
      *interrupt = true;
      return S_OK;
    }
    TWindowServices* window = WindowServices();
    if (window && window->OnUIThread() && g_interruptAllowed.load() && window->UserActivityPending()) {
      g_interrupted.store(true);
      *interrupt = true;
    }
    return S_OK;
  }
};

ComPtr<IOndoInterruptor>& InterruptorHolder() {
  static ComPtr<IOndoInterruptor>* holder = new ComPtr<IOndoInterruptor>;
  return *holder;
}

ComPtr<IOndoDatabase> CreateLibraryDatabase(int32_t id, const std::string& caption, const std::string& name,
                                            const std::string& folder) {
  ComPtr<IOndoDatabase> database;
  IOndo* core = IndexCore();
  if (!core || Failed(core->CreateDatabase(id, caption, name, 0, folder, "vantrel",
                                           database.ReleaseAndGetAddressOf())) ||
      !database)
    throw std::runtime_error("Could not create database " + std::to_string(id));
  return database;
}

void RunOnScannerThread(const std::function<void()>& work) {
  TScannerServices* scanners = ScannerServices();
  if (!scanners) return;
  if (scanners->OnScannerThread())
    work();
  else
    scanners->QueueToScannerThread(work);
}

}  // namespace

// ---- Load events --------------------------------------------------------------

class TLoadEvents::Implementation : public platform::ComObject<IOndoLoadEvents> {
 public:
  explicit Implementation(TLoadEvents* events) : events_(events) {}
  void Detach() { events_ = nullptr; }
  HRESULT LoadStarting(int32_t databaseId, int32_t flag) override {
    if (events_) events_->OnLoadStarting(databaseId, flag != 0);
    return S_OK;
  }
  HRESULT LoadCompleting(int32_t databaseId, int32_t flag) override {
    if (events_) events_->OnLoadCompleting(databaseId, flag != 0);
    return S_OK;
  }
  HRESULT LoadFinished(int32_t, int32_t type) override {
    if (events_ && events_->Database()) events_->Database()->HandleLoadFinished(type);
    return S_OK;
  }
  HRESULT DatabaseReset(int32_t databaseId) override {
    if (TDatabase* database = FindDatabase(databaseId)) database->OnReset();
    return S_OK;
  }

 private:
  TLoadEvents* events_;
};

TLoadEvents::TLoadEvents() : implementation_(new Implementation(this)) {}

TLoadEvents::~TLoadEvents() { implementation_->Detach(); }

void TLoadEvents::OnLoadStarting(int32_t, bool) {}
void TLoadEvents::OnLoadCompleting(int32_t, bool) {}
void TLoadEvents::OnLoadFinished(int32_t, bool, bool) {}

IOndoLoadEvents* TLoadEvents::Interface() const { return implementation_.Get(); }

// ---- Tab database ---------------------------------------------------------------

TUIDatabase::TUIDatabase(int32_t id, const std::string& caption, const std::string& name, const std::string& folder)
    : TDatabase(IndexCore(), CreateLibraryDatabase(id, caption, name, folder)) {
  ComPtr<IOndoInterruptor>& interruptor = InterruptorHolder();
  if (!interruptor) interruptor = ComPtr<IOndoInterruptor>(new TInterruptor);
  Library()->SetInterruptor(interruptor.Get());
}

TUIDatabase::~TUIDatabase() {
  UnregisterDatabase(this);
  if (events_) Library()->SetLoadEvents(nullptr);
}

void TUIDatabase::SetLoadEvents(std::unique_ptr<TLoadEvents> events) {
  events_ = std::move(events);
  if (!events_) {
    Library()->SetLoadEvents(nullptr);
    return;
  }
  events_->database_ = this;
  events_->path_ = DeleteLaterPath();
  Library()->SetLoadEvents(events_->Interface());
}

bool TUIDatabase::IsReady() {
  TWindowServices* window = WindowServices();
  if (window && window->ProgramClosing()) return false;
  return TDatabase::IsReady();
}

bool TUIDatabase::OtherScannerBusy(TScanner* scanner) {
  TScannerServices* scanners = ScannerServices();
  return scanners && scanners->AnyOtherScannerScanningOrPaused(scanner, GetId());
}

bool TUIDatabase::MarkUnseen(TScanner* scanner, const std::vector<int32_t>* items) {
  Refresh();
  TItemNum& seen = Seen();
  const int32_t id = GetId();
  const int32_t old = seen.GetSize();
  const int32_t now = ItemCount();
  seen.SetSize(now);
  if (now <= 0) return true;
  if (!scanner || OtherScannerBusy(scanner))
    for (int32_t i = std::max(old, 0); i < now; ++i) seen.SetFlag(i, true, id);
  if (items) {
    for (int32_t item : *items) seen.SetFlag(item, false, id);
  } else {
    for (int32_t i = 0; i < old; ++i) seen.SetFlag(i, false, id);
  }
  return true;
}

int32_t TUIDatabase::DeleteUnseen(TScanner* scanner, const std::vector<int32_t>* items) {
  Refresh();
  TItemNum& seen = Seen();
  const int32_t size = seen.GetSize();
  int32_t removed = 0;
  Writer writer;
  auto consider = [&](int32_t item) {
    if (item < 0 || item >= size || seen.GetFlag(item) || IsItemDeleted(item)) return;
    if (!writer) writer = GetWriter();
    if (writer)
      DeleteItem(writer, item);
    else
      QueueDeletion(item);
    ++removed;
  };
  if (items) {
    for (int32_t item : *items) consider(item);
  } else {
    for (int32_t i = 0; i < size; ++i) consider(i);
  }
  LogLargeRemoval(removed, false);
  // The seen set is shared by every scanner of the database: while another
  // one is in a full pass (a call without a scanner: any one), its marks stay.
  if (!OtherScannerBusy(scanner)) seen.SetSize(0);
  return removed;
}

void TUIDatabase::Erase(const std::string& reason) {
  TScannerServices* scanners = ScannerServices();
  ONDO_ASSERT(!scanners || scanners->OnScannerThread(), "itemscan");
  const int32_t id = GetId();
  try {
    WriteLogLine("Erasing DB (" + std::to_string(static_cast<uint32_t>(id)) + "," + reason + ")", true);
  } catch (...) {
  }
  if (scanners) {
    for (int32_t i = 1; i <= scanners->ScannerCount(id); ++i)
      if (TScanner* scanner = scanners->FindScanner(id, i)) scanner->EraseIndex();
  }
  TDatabase::Erase(reason);
}

bool TUIDatabase::Load() {
  bool ok = false;
  if (!Failed(Library()->Load(&ok))) return ok;
  if (TScannerServices* scanners = ScannerServices()) {
    const int32_t id = GetId();
    for (int32_t i = 1; i <= scanners->ScannerCount(id); ++i) {
      TScanner* scanner = scanners->FindScanner(id, i);
      if (scanner && scanner->State() != kScannerComplete) scanner->PauseWithStatus("Error loading index");
    }
  }
  return false;
}

void TUIDatabase::TellScannersReloaded() {
  const int32_t id = GetId();
  RunOnScannerThread([id] {
    TScannerServices* scanners = ScannerServices();
    if (!scanners) return;
    for (int32_t i = 1; i <= scanners->ScannerCount(id); ++i) {
      if (TScanner* scanner = scanners->FindScanner(id, i)) {
        scanner->MarkReloaded();
        scanner->OnDatabaseReloaded();
      }
    }
  });
}

void TUIDatabase::HandleLoadFinished(int32_t type) {
  struct Rule {
    bool tell, save, saveFlag, discardFlag;
  };
  static constexpr Rule kRules[6] = {
      {true, true, true, true},    {true, false, false, true}, {true, true, true, true},
      {false, true, false, false}, {false, true, true, false}, {true, false, false, false},
  };
  ONDO_ASSERT(type >= 0 && type <= 5, "itemscan");
  Rule rule = kRules[type];
  if (type == 2) rule.discardFlag = !OtherScannerBusy(nullptr);
  if (rule.tell) TellScannersReloaded();
  if (rule.save) {
    std::string error;
    if (!SavePendingDeletions(&error)) {
      const std::string path = DeleteLaterPath();
      const std::string file = path.substr(path.find_last_of('/') + 1);
      platform::LogEvent(platform::EventType::Error,
                         "Could not save " + file + " (" + std::to_string(errno) + ") (NON CRASH): " + error);
    }
  } else {
    // A dropped list must not come back from an older file after an erase.
    DropPendingDeletions();
  }
  if (events_) events_->OnLoadFinished(GetId(), rule.saveFlag, rule.discardFlag);
}

void FreeUIDatabase(TUIDatabase* database) {
  if (!database) return;
  TScannerServices* scanners = ScannerServices();
  const int32_t id = database->GetId();
  if (scanners && OnUIThread() && !scanners->OnScannerThread()) {
    UnregisterDatabase(database);
    scanners->QueueToScannerThread([database, id] {
      if (TScannerServices* s = ScannerServices()) s->ShutdownScanners(id);
      delete database;
    });
    return;
  }
  if (scanners) scanners->ShutdownScanners(id);
  delete database;
}

// ---- Searches ---------------------------------------------------------------------

bool RunIndexSearch(IOndoSearch* search, std::shared_ptr<IItemResults>& results, bool interruptible) {
  ONDO_ASSERT(OnUIThread(), "itemscan");
  results.reset();
  if (TWindowServices* window = WindowServices(); window && interruptible) window->InterruptionArmed();
  g_interruptAllowed.store(interruptible);
  g_interrupted.store(false);
  struct Reset {
    ~Reset() {
      g_interruptAllowed.store(false);
      g_interrupted.store(false);
    }
  };
  bool interrupted = false;
  {
    Reset reset;
    ComPtr<IOndoItemResult> found;
    if (search && !Failed(search->Run(found.ReleaseAndGetAddressOf())) && found)
      results = std::make_shared<TItemResults>(std::move(found));
    interrupted = g_interrupted.load();
  }
  return !interrupted;
}

TSearchTimeBudget::TSearchTimeBudget(std::chrono::milliseconds budget) {
  g_budgetSpent.store(false);
  g_budgetThread.store(std::this_thread::get_id());
  g_deadlineNs.store(SteadyNowNs() + std::chrono::duration_cast<std::chrono::nanoseconds>(budget).count());
}

TSearchTimeBudget::~TSearchTimeBudget() { g_deadlineNs.store(0); }

bool TSearchTimeBudget::Spent() const { return g_budgetSpent.load(); }

bool SearchInterruptAllowed() { return g_interruptAllowed.load(); }
bool SearchInterrupted() { return g_interrupted.load(); }

IOndoInterruptor* Interruptor() { return InterruptorHolder().Get(); }

}  // namespace ondo
