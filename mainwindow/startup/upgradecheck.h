#pragma once
// The desktop window's new-version check and the portal edition's install
// ping, both run from the idle handler on the scan clock
// (scanning/scanclock.h).
//
// TUpgradeCheck keeps the check's state: 0 idle, 1 check started, 2 answer
// handled; the next-check and counter-reset times; the failure count; and
// the answer text a worker leaves under the upgrade lock: "*" (the server
// refuses this client: the refusal flag is set and it counts as "0"), "-"
// (no answer: the next check follows 10 minutes, 30 minutes, then a day
// later), "0" (no newer version; with usage counts left the next check
// follows 5 minutes later), or the download location of a newer version,
// which is handed to the window (WM_DOWNLOADNEW). A location must be an
// http or https address; anything else counts as no answer.
//
// The worker fetches the check address with the user agent "readwebpage"
// over core/httpclient (TLS certificates checked); the query's values are
// percent-encoded, so a blank of the channel id goes as "%20".
//
// Threads: Step and everything else on the user-interface thread; the
// worker only calls SetAnswer.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/text/dates.h"
#include "platform/winbus.h"

namespace ondo {

// "WM_DOWNLOADNEW", the registered message the location is posted with (as
// a TDownloadNewPayload).
inline constexpr const char* kDownloadNewMessageName = "WM_DOWNLOADNEW";
struct TDownloadNewPayload : platform::MessagePayload {
  std::string location;
};

// Portal edition: General "WexUpgradeCheckURL", else the portal's built-in
// check address (path "/config/checkver"); other editions: Upgrades
// "Location", else the maker's built-in address (path
// "/vantrelclient_checkver"). The built-in addresses are placeholders.
std::string GetUpgradeCheckAddress();

// The check's address with its query: portal ".ver=" + version; others
// "ver=", "&code=", "&logid=", "&chan=" with the values percent-encoded,
// then the pending usage counts.
std::string UpgradeCheckUrl(const std::string& address, bool portal, const std::string& version, int editionCode,
                            const std::string& logId, const std::string& channel, const std::string& counts);

// Whether an answer is a location to hand over.
bool IsDownloadLocation(const std::string& answer);

// What a pass of the check sees and may do.
struct TUpgradeFacts {
  bool minimized = false;
  bool disableCheck = false;  // Upgrades "DisableCheck"
  bool workgroupEdition = false;
  bool dialUp = false;
  bool beta = false;
  bool versionCheckOn = false;  // per-user "VersionCheck" is 1 and "adminoptions.ini" allows it
  bool countsRemain = false;    // usage counts are left after those sent
};

class TUpgradeCheck {
 public:
  struct Actions {
    std::function<void()> startCheck;
    std::function<void(const std::string& location)> downloadNew;
    std::function<void()> dropSentCounts;
  };
  explicit TUpgradeCheck(Actions actions) : actions_(std::move(actions)) {}

  // Any thread (the worker).
  void SetAnswer(const std::string& answer);
  // One idle pass at `now`.
  void Step(const TUpgradeFacts& facts, TDateTime now);

  int State() const { return state_; }
  int Failures() const { return failures_; }
  TDateTime NextCheck() const { return nextCheck_; }
  bool Refused() const { return refused_; }

 private:
  Actions actions_;
  std::mutex lock_;
  std::string shared_;
  int state_ = 0;
  int failures_ = 0;
  TDateTime nextCheck_ = 0;
  TDateTime counterReset_ = 0;
  bool refused_ = false;
};

// One GET on a worker thread; `done` runs there with the body (empty when
// the request failed). The destructor waits for the worker.
class TFetchWorker {
 public:
  TFetchWorker(std::string url, std::function<void(bool ok, const std::string& body)> done);
  ~TFetchWorker();
  TFetchWorker(const TFetchWorker&) = delete;
  TFetchWorker& operator=(const TFetchWorker&) = delete;
  bool Finished() const { return finished_.load(); }

 private:
  std::atomic<bool> finished_{false};
  std::atomic<bool> cancelled_{false};
  std::thread thread_;
};

// The desktop window's check over the program's settings: builds the facts,
// starts the worker, posts WM_DOWNLOADNEW to the desktop window.
class TProgramUpgradeCheck {
 public:
  TProgramUpgradeCheck();
  ~TProgramUpgradeCheck();
  void Step(bool minimized);
  TUpgradeCheck& Check() { return check_; }

 private:
  TUpgradeCheck check_;
  std::unique_ptr<TFetchWorker> worker_;
};

// The portal edition's install ping: while the per-user value "InstallPing"
// is 1, a ping (a small image from the portal's ping address, placeholder
// by default: General "InstallPingURL") is fetched into "installping.tmp" of
// the product temp folder once a day (per-user "InstallPingTime" holds when
// the last started); an answer beginning with "GIF" ends the pinging.
class TInstallPing {
 public:
  ~TInstallPing();
  void Step(bool firstIdle);
  // Starts the ping's download (StartInstallPing).
  void StartInstallPing();
  bool Running() const { return worker_ != nullptr; }

 private:
  std::unique_ptr<TFetchWorker> worker_;
};

}  // namespace ondo
