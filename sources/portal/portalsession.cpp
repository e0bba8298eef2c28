#include "sources/portal/portalsession.h"

#include <QThread>

#include <memory>
#include <mutex>
#include <vector>

#include "core/settings/buildidentity.h"
#include "platform/eventlog.h"
#include "scanning/scanclock.h"
#include "search/web/zelquery.h"
#include "sources/portal/portalendpoints.h"
#include "sources/portal/signonthread.h"

namespace ondo {

namespace {

constexpr std::uint32_t kSignOnPollMs = 100;

class TMemorySessionHost : public IPortalSessionHost {
 public:
  TPortalAccount Account() override {
    std::lock_guard lock(mutex_);
    return account_;
  }
  TDateTime LastSignOnTime() override { return time_.load(); }
  void PostSignOnTime(TDateTime time) override { time_.store(time); }
  void StoreAccount(const TPortalAccount& account) override {
    std::lock_guard lock(mutex_);
    account_ = account;
  }
  void NotifySignOnFailure() override {}

 private:
  std::mutex mutex_;
  TPortalAccount account_;
  std::atomic<TDateTime> time_{0};
};

std::atomic<IPortalSessionHost*> g_host{nullptr};

TMemorySessionHost& MemoryHost() {
  static TMemorySessionHost host;
  return host;
}

std::mutex& SessionCookieLock() {
  static std::mutex mutex;
  return mutex;
}
TSessionCookies& Cookies() {
  static TSessionCookies cookies;
  return cookies;
}

// The sign-on threads: the current one and those abandoned but not yet
// ended, deleted once they have.
struct TSignOnState {
  std::mutex lock;
  std::vector<std::unique_ptr<TTellanSignOnThread>> threads;
  TTellanSignOnThread* current = nullptr;
  std::uint64_t generation = 0;
  bool succeeded = false;
  bool notifyOnFailure = false;
};

TSignOnState& SignOnState() {
  static auto* state = new TSignOnState;  // outlives the threads' last reports
  return *state;
}

void ReapEndedLocked(TSignOnState& state) {
  std::erase_if(state.threads, [&](const std::unique_ptr<TTellanSignOnThread>& thread) {
    return thread.get() != state.current && thread->isFinished();
  });
}

bool StartSignOnThread(const std::string& id, const std::string& password, bool store, bool remember,
                       bool autoSignIn) {
  TSignOnState& state = SignOnState();
  {
    std::lock_guard lock(state.lock);
    state.succeeded = false;
  }
  if (PortalUnreachable()) return false;
  const std::string base = PortalEndpoints().signOnUrl;
  if (!IsHttpsUrl(base)) {
    platform::LogEvent(platform::EventType::Warning,
                       "Portal sign-on refused: the sign-on address is not https (" + base + ")");
    return false;
  }
  std::lock_guard lock(state.lock);
  if (state.current != nullptr) state.current->RequestStop();
  ReapEndedLocked(state);
  auto thread = std::make_unique<TTellanSignOnThread>(++state.generation, id, password, base);
  thread->storeOnEnd = store;
  thread->remember = remember;
  thread->autoSignIn = autoSignIn;
  state.current = thread.get();
  state.notifyOnFailure = false;
  state.threads.push_back(std::move(thread));
  state.current->start();
  return true;
}

}  // namespace

void SetPortalSessionHost(IPortalSessionHost* host) { g_host.store(host); }

IPortalSessionHost& PortalSessionHost() {
  IPortalSessionHost* host = g_host.load();
  return host != nullptr ? *host : MemoryHost();
}

bool PortalUnreachable() { return NoNetBuild() || PortalIsOffline(); }

std::string GetPortalID() { return PortalSessionHost().Account().id; }
std::string GetPortalPassword() { return PortalSessionHost().Account().password; }
bool PortalSessionActive() { return PortalSessionHost().LastSignOnTime() != 0; }

bool StoreSessionCookie(const std::string& setCookie) {
  const std::string text = setCookie.substr(0, setCookie.find(';'));
  std::lock_guard lock(SessionCookieLock());
  if (text.rfind('Y', 0) == 0) {
    Cookies().y = text;
    return true;
  }
  if (text.rfind('T', 0) == 0) {
    Cookies().t = text;
    return true;
  }
  return false;
}

TSessionCookies GetSessionCookies() {
  std::lock_guard lock(SessionCookieLock());
  return Cookies();
}

void ClearSessionCookies() {
  std::lock_guard lock(SessionCookieLock());
  Cookies() = {};
}

bool StartSignOn(const std::string& id, const std::string& password) {
  return StartSignOnThread(id, password, false, false, false);
}

bool StartSignOnAndStore(const std::string& id, const std::string& password, bool remember, bool autoSignIn) {
  return StartSignOnThread(id, password, true, remember, autoSignIn);
}

bool SignOnRunning() {
  TSignOnState& state = SignOnState();
  std::lock_guard lock(state.lock);
  if (state.current == nullptr) return false;
  if (static_cast<std::uint32_t>(ScanTickCount() - state.current->StartTick()) <= kSignOnTimeoutMs &&
      !state.current->isFinished()) {
    return true;
  }
  if (!state.current->isFinished()) {
    state.current->RequestStop();
    state.succeeded = false;
  }
  state.current = nullptr;
  return false;
}

bool SignOnSucceeded() {
  TSignOnState& state = SignOnState();
  std::lock_guard lock(state.lock);
  return state.succeeded;
}

void NotifyMainFormOnSignOnFailure() {
  TSignOnState& state = SignOnState();
  std::lock_guard lock(state.lock);
  if (state.current != nullptr) state.notifyOnFailure = true;
}

void ReportSignOnOutcome(std::uint64_t generation, bool succeeded) {
  TSignOnState& state = SignOnState();
  std::lock_guard lock(state.lock);
  if (state.current == nullptr || state.current->Generation() != generation) return;
  state.succeeded = succeeded && !state.current->StopRequested();
  state.current = nullptr;
}

bool IsCurrentSignOn(std::uint64_t generation) {
  TSignOnState& state = SignOnState();
  std::lock_guard lock(state.lock);
  return state.current != nullptr && state.current->Generation() == generation;
}

bool SignOnWantsFailureNotice(std::uint64_t generation) {
  TSignOnState& state = SignOnState();
  std::lock_guard lock(state.lock);
  return state.current != nullptr && state.current->Generation() == generation && state.notifyOnFailure;
}

void AbandonSignOn() {
  TSignOnState& state = SignOnState();
  std::lock_guard lock(state.lock);
  if (state.current != nullptr) state.current->RequestStop();
  state.current = nullptr;
  state.succeeded = false;
}

bool SignOnAndWait(const std::string& id, const std::string& password, bool force) {
  if (id.empty() || password.empty()) return false;
  if (!force && PortalSessionActive()) {
    const TPortalAccount account = PortalSessionHost().Account();
    if (account.id == id && account.password == password) return true;
  }
  PortalSessionHost().PostSignOnTime(0);
  if (!StartSignOn(id, password)) return false;
  while (SignOnRunning()) QThread::msleep(kSignOnPollMs);
  return SignOnSucceeded();
}

}  // namespace ondo
