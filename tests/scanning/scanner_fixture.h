#pragma once
// Scanners over the real index library: an All database in the test's own
// folder, the manager installed as the scanner thread's link and as the
// databases' scanner services, a controllable idle time and disk space, and
// a scanner whose hooks are recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/processstate.h"
#include "scanning/progressscanner.h"
#include "scanning/scannermanager.h"
#include "store/alldatabase.h"
#include "store/indexbinding.h"
#include "tests/scanning/scanning_fixture.h"

namespace ondo::test {

// A progress scanner that notes every hook it is given.
class RecordingScanner : public TProgressScanner {
 public:
  RecordingScanner(std::int32_t clientId, const std::string& sourceName, std::int32_t databaseId = 100)
      : TProgressScanner(databaseId, KeyOf(clientId, databaseId), "Client" + std::to_string(clientId), sourceName,
                         databaseId == 100 ? 0 : -1, clientId) {}
  static std::string KeyOf(std::int32_t clientId, std::int32_t databaseId) {
    return databaseId == 100 && clientId >= 1 && clientId <= 13 ? kSourceKindKeys[clientId - 1]
                                                                : "Key" + std::to_string(clientId);
  }
  void OnScanStart() override { calls.push_back("start"); }
  void OnScanResume() override { calls.push_back("resume"); }
  void OnScanPause() override { calls.push_back("pause"); }
  void OnScanStop() override { calls.push_back("stop"); }
  void OnShutdown() override { calls.push_back("shutdown"); }
  void OnScanIdle(bool& idle) override {
    calls.push_back("idle");
    if (onIdle) onIdle(idle);
  }
  void GetProgressScannerFields(std::int32_t& source, std::int32_t& folder) override {
    source = 79;
    folder = 10;
  }

  // How often the hook was given (e.g. "idle": the steps that reached the scanner).
  int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

  std::vector<std::string> calls;
  std::function<void(bool& idle)> onIdle;
};

class ScannerTest : public ScanningTest {
 protected:
  void SetUp() override {
    ScanningTest::SetUp();
    ASSERT_TRUE(BindIndexLibraryFrom(BuildPath("lib/ondo")));
    dataFolder = UseDataFolder();
    savedIdentity = Identity();
    ProcessIdentity identity = savedIdentity;
    identity.dataFolder = dataFolder;
    SetIdentity(identity);
    TScanningLinks links;
    links.manager = &ScannerManagerLink();
    SetScanningLinks(links);
    SetScannerServices(&ScanningServices());
    TScannerHooks hooks;
    hooks.idleTime = [this] { return idleMs; };
    hooks.diskSpace = [this](const std::string&, std::uint64_t& available, std::uint64_t& total, int& error) {
      available = freeBytes;
      total = 100ull << 30;
      error = 0;
      return true;
    };
    SetScannerHooks(hooks);
    ResetLowDiskCheck();
    database = std::make_unique<TAllDatabase>(100, "All", "all", dataFolder);
    WaitForDatabaseLoad(database.get(), IndexCore());
    database->Load();
  }
  void TearDown() override {
    OnScanner([this] { scanners.clear(); });
    database.reset();
    SetStateIni(nullptr);
    SetScannerServices(nullptr);
    SetScannerHooks({});
    SetIdentity(savedIdentity);
    ScanningTest::TearDown();
  }

  RecordingScanner& Make(std::int32_t clientId, const std::string& sourceName = "Files",
                         std::int32_t databaseId = 100) {
    OnScanner([&] { scanners.push_back(std::make_unique<RecordingScanner>(clientId, sourceName, databaseId)); });
    return *scanners.back();
  }
  // The key order of the scanner copy's scan order.
  std::vector<std::int32_t> Order() {
    std::vector<std::int32_t> clients;
    for (const auto& state : ScannerSideVarConduit().scanStates) clients.push_back(state->ClientId);
    return clients;
  }
  // The scanner copy's shared state of a scanner.
  TCurScanState Published(RecordingScanner& s) {
    TCurScanState copy(0, 0);
    OnScanner([&] { copy = GetScannerVarConduit(true)->GetCurScanState(s.GetDatabaseId(), s.GetClientId()); });
    return copy;
  }
  bool Exists(const std::string& name) { return std::filesystem::exists(platform::JoinPath(dataFolder, name)); }

  std::string dataFolder;
  ProcessIdentity savedIdentity;
  std::unique_ptr<TAllDatabase> database;
  std::vector<std::unique_ptr<RecordingScanner>> scanners;
  std::uint32_t idleMs = 3600000;
  std::uint64_t freeBytes = 50ull << 30;
};

}  // namespace ondo::test
