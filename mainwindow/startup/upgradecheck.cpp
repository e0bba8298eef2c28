#include "mainwindow/startup/upgradecheck.h"

#include <QByteArray>
#include <QUrl>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/httpclient.h"
#include "core/logs/usagelog.h"
#include "core/mainwindowhandlers.h"
#include "core/processstate.h"
#include "core/settings/adminini.h"
#include "core/settings/buildidentity.h"
#include "core/settings/productregistry.h"
#include "core/tempfiles.h"
#include "platform/winbus.h"
#include "scanning/files/filesourceservices.h"
#include "scanning/scanclock.h"

namespace ondo {

namespace {

constexpr double kMinute = 1.0 / 1440.0;
constexpr const char* kPortalCheckAddress = "https://portal.example.invalid/config/checkver";
constexpr const char* kClientCheckAddress = "https://client.example.invalid/vantrelclient_checkver?";
constexpr const char* kInstallPingAddress = "https://portal.example.invalid/installping.gif";
constexpr const char* kUserAgent = "readwebpage";
constexpr std::size_t kMaxAnswerBytes = 64 * 1024;

std::string Encoded(const std::string& value) {
  return QUrl::toPercentEncoding(QString::fromStdString(value)).toStdString();
}

std::string Trimmed(const std::string& text) {
  return QString::fromStdString(text).trimmed().toStdString();
}

}  // namespace

std::string GetUpgradeCheckAddress() {
  TAdminIni* ini = StateIni();
  if (Edition() == kEditionPortal) {
    return ini ? ini->ReadString("General", "WexUpgradeCheckURL", kPortalCheckAddress) : kPortalCheckAddress;
  }
  return ini ? ini->ReadString("Upgrades", "Location", kClientCheckAddress) : kClientCheckAddress;
}

std::string UpgradeCheckUrl(const std::string& address, bool portal, const std::string& version, int editionCode,
                            const std::string& logId, const std::string& channel, const std::string& counts) {
  if (portal) return address + ".ver=" + Encoded(version);
  return address + "ver=" + Encoded(version) + "&code=" + std::to_string(editionCode) + "&logid=" + Encoded(logId) +
         "&chan=" + Encoded(channel) + counts;
}

bool IsDownloadLocation(const std::string& answer) {
  const QUrl url(QString::fromStdString(answer), QUrl::StrictMode);
  return url.isValid() && (url.scheme() == "https" || url.scheme() == "http") && !url.host().isEmpty();
}

void TUpgradeCheck::SetAnswer(const std::string& answer) {
  std::lock_guard hold(lock_);
  shared_ = answer;
}

void TUpgradeCheck::Step(const TUpgradeFacts& facts, TDateTime now) {
  std::string answer;
  {
    std::lock_guard hold(lock_);
    answer = shared_;
  }
  auto clearAnswer = [this, &answer] {
    answer.clear();
    std::lock_guard hold(lock_);
    shared_.clear();
  };
  if (state_ == 0 && !facts.minimized && !facts.disableCheck && !facts.workgroupEdition && !facts.dialUp) {
    state_ = 1;
    nextCheck_ = now + 1;
    counterReset_ = now + 1;
    if ((facts.beta || facts.versionCheckOn) && actions_.startCheck) actions_.startCheck();
  }
  if (answer == "*") {
    refused_ = true;
    answer = "0";
  }
  if (answer == "-") {
    ++failures_;
    nextCheck_ = now + (failures_ == 1 ? 10 * kMinute : failures_ == 2 ? 30 * kMinute : 1.0);
    clearAnswer();
  } else if (!answer.empty() && state_ < 2) {
    if (answer == "0") {
      if (actions_.dropSentCounts) actions_.dropSentCounts();
      if (facts.countsRemain) nextCheck_ = now + 5 * kMinute;
    } else if (actions_.downloadNew) {
      actions_.downloadNew(answer);
    }
    failures_ = 0;
    state_ = 2;
  }
  if (now > counterReset_) failures_ = 0;
  if (state_ > 0 && now > nextCheck_) {
    state_ = 0;
    clearAnswer();
  }
}

TFetchWorker::TFetchWorker(std::string url, std::function<void(bool ok, const std::string& body)> done) {
  thread_ = std::thread([this, url = std::move(url), done = std::move(done)] {
    bool ok = false;
    std::string body;
    try {
      THttpClient client;
      client.SetCancelCheck([this] { return cancelled_.load(); });
      THttpRequest request;
      request.url = url;
      request.userAgent = kUserAgent;
      request.maxBodyBytes = kMaxAnswerBytes;
      const THttpResponse response = client.Send(request);
      ok = response.completed && response.status == 200 && !response.tooLarge;
      if (ok) body = response.body;
    } catch (const std::exception&) {
      ok = false;
    }
    if (!cancelled_.load()) done(ok, body);
    finished_.store(true);
  });
}

TFetchWorker::~TFetchWorker() {
  cancelled_.store(true);
  if (thread_.joinable()) thread_.join();
}

namespace {

// The answer of a check as the state machine takes it.
std::string AnswerOf(bool ok, const std::string& body) {
  const std::string answer = Trimmed(body);
  if (!ok || answer.empty()) return "-";
  if (answer == "*" || answer == "0" || IsDownloadLocation(answer)) return answer;
  return "-";
}

TUpgradeFacts ProgramUpgradeFacts(bool minimized) {
  TUpgradeFacts facts;
  facts.minimized = minimized;
  TAdminIni* ini = StateIni();
  facts.disableCheck = ini && ini->ReadBool("Upgrades", "DisableCheck", false);
  facts.workgroupEdition = Edition() == kEditionWorkgroupServer || Edition() == kEditionWorkgroupClient;
  facts.dialUp = IsDialUpConnection();
  facts.beta = BetaBuild();
  try {
    facts.versionCheckOn =
        ReadProductRegInteger("VersionCheck", 0, true) == 1 && AdminOptionBool("Options", "DoUpgradeCheck", true);
  } catch (const std::exception&) {
    facts.versionCheckOn = false;
  }
  // A build without network use asks no server.
  if (NoNetBuild()) facts.disableCheck = true;
  return facts;
}

}  // namespace

TProgramUpgradeCheck::TProgramUpgradeCheck()
    : check_({[this] {
                const bool portal = Edition() == kEditionPortal;
                const std::string url = UpgradeCheckUrl(GetUpgradeCheckAddress(), portal, VersionText(), Edition(),
                                                        LogId(), ReadChannelId(), "");
                worker_.reset();
                worker_ = std::make_unique<TFetchWorker>(
                    url, [this](bool ok, const std::string& body) { check_.SetAnswer(AnswerOf(ok, body)); });
              },
              [](const std::string& location) {
                const platform::HWND window = DesktopMainWindow();
                if (!window) return;
                auto payload = std::make_unique<TDownloadNewPayload>();
                payload->location = location;
                platform::PostMessage(window, platform::RegisterWindowMessage(kDownloadNewMessageName), 0, 0,
                                      std::move(payload));
              },
              nullptr}) {}

TProgramUpgradeCheck::~TProgramUpgradeCheck() { worker_.reset(); }

void TProgramUpgradeCheck::Step(bool minimized) {
  if (worker_ && worker_->Finished()) worker_.reset();
  // The settings decide only whether a check starts: they are read then.
  TUpgradeFacts facts;
  if (check_.State() == 0) facts = ProgramUpgradeFacts(minimized);
  check_.Step(facts, ScanNow());
}

// ---- install ping ----

TInstallPing::~TInstallPing() { worker_.reset(); }

void TInstallPing::Step(bool firstIdle) {
  try {
    if (ReadProductRegInteger("InstallPing", 0, true) != 1) return;
    const TDateTime now = ScanNow();
    const double started = std::atof(ReadProductRegString("InstallPingTime", "-1", true).c_str());
    if (worker_ || (!firstIdle && started >= 0 && now - started < 1.0)) {
      if (!worker_ || !worker_->Finished()) return;
      worker_.reset();
      const std::filesystem::path file = std::filesystem::path(ProductTempFolder()) / "installping.tmp";
      std::ifstream in(file, std::ios::binary);
      char head[3] = {};
      in.read(head, 3);
      const bool gif = in.gcount() == 3 && std::string(head, 3) == "GIF";
      in.close();
      if (gif) {
        DeleteProductRegValue("InstallPingTime", true);
        DeleteProductRegValue("InstallPing", true);
      }
      std::error_code ignored;
      std::filesystem::remove(file, ignored);
      return;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.8f", now);
    WriteProductRegString("InstallPingTime", text, true);
    StartInstallPing();
  } catch (const std::exception& error) {
    WriteLogLine(std::string("Install ping: ") + error.what());
  }
}

void TInstallPing::StartInstallPing() {
  if (NoNetBuild()) return;
  TAdminIni* ini = StateIni();
  const std::string url = ini ? ini->ReadString("General", "InstallPingURL", kInstallPingAddress) : kInstallPingAddress;
  const std::string target = (std::filesystem::path(ProductTempFolder()) / "installping.tmp").string();
  worker_ = std::make_unique<TFetchWorker>(url, [target](bool ok, const std::string& body) {
    if (!ok) return;
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
  });
}

}  // namespace ondo
