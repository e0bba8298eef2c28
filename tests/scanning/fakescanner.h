/*
 * Both fakes stand behind the link interfaces, so a test can drive code that knows only those and
 * then read what was called and in what order. A scanner writes its calls as short texts, the
 * manager counts its own and finds scanners in a map the test fills. StepGate plugs into the
 * manager's step hook to hold a scanner thread at a known point.
 */
#pragma once
// A registered scanner and a scanner manager that record what the conduit
// merge and the scanner thread's loop ask of them.
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/namedmutex.h"
#include "scanning/scanlinks.h"

namespace ondo::test {

class FakeScanner : public TConduitScanner {
 public:
  FakeScanner(std::int32_t db, std::int32_t client) : db_(db), client_(client) {}
  std::int32_t ConduitDatabaseId() override { return db_; }
  std::int32_t ConduitClientId() override { return client_; }
  std::string GetStatusText() override { return status; }
  void SetStatusText(const std::string& text) override { Note("status:" + text); }
  void SetLastFullTime(TDateTime) override { Note("lastFull"); }
  void SetPostponedSince(TDateTime) override { Note("postponed"); }
  void SetInitiatedByUser(bool byUser) override { Note(byUser ? "byUser" : "notByUser"); }
  void SetBuildRequested(std::uint8_t v) override { Note("build:" + std::to_string(v)); }
  void SetMergeRequested(std::uint8_t v) override { Note("merge:" + std::to_string(v)); }
  void SetFullScanRequested(std::uint8_t v) override { Note("full:" + std::to_string(v)); }
  void StartScan() override { Note("start"); }
  void PauseScan() override { Note("pause"); }
  void CompleteScan() override { Note("complete"); }

  std::string status = "Idle";
  // One vector given to several scanners shows the order of calls across them, which the separate
  // `calls` cannot. It is not owned and must outlive the scanner.
  std::vector<std::string>* log = nullptr;  // shared journal, when set
  std::vector<std::string> calls;

 private:
  void Note(const std::string& call) {
    calls.push_back(call);
    if (log) log->push_back(call);
  }
  std::int32_t db_, client_;
};

class FakeManager : public TScannerManagerLink {
 public:
  TConduitScanner* FindScanner(std::int32_t db, std::int32_t client) override {
    auto it = scanners.find({db, client});
    // An unregistered pair gives null. The map does not own its scanners.
    return it == scanners.end() ? nullptr : it->second;
  }
  void PostponeAll() override { ++postponed; }
  void Step(bool& idle) override {
    ++steps;
    if (step) step(idle);
  }
  void PollDatabases() override { ++polls; }
  void AfterCommitCheck(bool&) override { ++afterCommits; }
  void ShutdownScanners(std::int32_t db) override { shutdowns.push_back(db); }

  std::map<std::pair<std::int32_t, std::int32_t>, TConduitScanner*> scanners;
  std::function<void(bool& idle)> step;
  // These are atomic because steps may run on a scanner thread while the test reads the counts.
  // `shutdowns` and the map have no such protection.
  std::atomic<int> postponed{0}, steps{0}, polls{0}, afterCommits{0};
  std::vector<std::int32_t> shutdowns;
};

// Holds the manager's steps: a step signals `entered` and waits for
// `release`, so a scanner thread inside one cannot stop meanwhile.
struct StepGate {
  explicit StepGate(FakeManager& manager) {
    // The hook keeps a pointer to the gate, so the gate must outlive the last step. Its wait has
    // no limit: set `release` before joining the thread. As both events reset only by hand, later
    // steps then pass straight through.
    manager.step = [this](bool&) {
      entered.Set();
      release.Wait();
    };
  }
  // The limit turns a thread that never steps into a failed check instead of a hang.
  bool WaitEntered() { return entered.Wait(std::chrono::seconds(10)) == platform::WaitResult::Signaled; }
  platform::SyncEvent entered{platform::SyncEvent::ResetMode::Manual};
  platform::SyncEvent release{platform::SyncEvent::ResetMode::Manual};
};

}  // namespace ondo::test
