#include "scanning/tabs/filedownloader.h"

#include <QUrl>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "core/httpclient.h"
#include "core/tempfiles.h"

namespace ondo {

namespace {

constexpr std::size_t kLongestAddress = 2055;
constexpr const char* kAgent = "ondofiledownloader";
constexpr auto kStopWait = std::chrono::milliseconds(1000);

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// A Content-Length that the body does not match (only where the body was
// sent as it is, without a content coding).
bool ShorterThanAnnounced(const THttpResponse& response) {
  const std::string coding = response.Header("Content-Encoding");
  if (!coding.empty() && coding != "identity") return false;
  const std::string length = response.Header("Content-Length");
  if (length.empty()) return false;
  try {
    return std::stoull(length) != response.body.size();
  } catch (...) {
    return true;
  }
}

}  // namespace

bool CrackHttpAddress(const std::string& address, std::string& host, std::uint16_t& port, std::string& path) {
  host.clear();
  path.clear();
  port = 0;
  const std::string full = address.rfind("http://", 0) == 0 ? address : "http://" + address;
  if (full.size() > kLongestAddress) return false;
  const QUrl url(QString::fromStdString(full), QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) {
    host = full.substr(7);
    port = 80;
    path = "/";
    return true;
  }
  host = url.host().toStdString();
  port = static_cast<std::uint16_t>(url.port(80));
  path = url.path(QUrl::FullyEncoded).toStdString();
  if (path.empty()) path = "/";
  if (url.hasQuery()) path += "?" + url.query(QUrl::FullyEncoded).toStdString();
  return true;
}

std::string DownloadFileName(const std::string& address) {
  std::string rest = address;
  if (StartsWithNoCase(rest, "http://")) rest = rest.substr(7);
  rest = rest.substr(0, rest.find_first_of("?#"));
  const std::size_t slash = rest.find_last_of("/\\");
  std::string name = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
  std::string safe = name;
  if (!SafeFileName(safe)) return "document";
  return name;
}

// What the worker and the owner share; the worker's copy keeps it (and the
// temporary file) alive until the worker ends.
struct TFileDownloader::Fetch {
  std::atomic<bool> cancel{false};
  std::atomic<bool> failed{false};
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  std::unique_ptr<TTempFile> file;
};

TFileDownloader::TFileDownloader(const std::string& address, std::uint64_t sizeLimit, std::function<void()> onDone)
    : address_(address) {
  std::error_code error;
  if (!address.empty() && std::filesystem::is_regular_file(address, error)) {
    localFile_ = address;
    local_ = true;
    return;
  }
  std::string host, path;
  std::uint16_t port = 0;
  if (!StartsWithNoCase(address, "http://") || !CrackHttpAddress(address, host, port, path)) {
    failedAtOnce_ = true;
    return;
  }
  auto fetch = std::make_shared<Fetch>();
  fetch->file = std::make_unique<TTempFile>(DownloadFileName(address));
  if (fetch->file->Path().empty()) {
    failedAtOnce_ = true;
    return;
  }
  localFile_ = fetch->file->Path();
  fetch_ = fetch;
  THttpRequest request;
  request.url = "http://" + host + ":" + std::to_string(port) + path;
  request.userAgent = kAgent;
  request.maxBodyBytes = static_cast<std::size_t>(sizeLimit);
  const std::string target = localFile_;
  std::thread([fetch, request, target, onDone = std::move(onDone)] {
    bool failed = true;
    if (!fetch->cancel.load()) {
      THttpClient client;
      client.SetCancelCheck([fetch] { return fetch->cancel.load(); });
      const THttpResponse response = client.Send(request);
      if (response.completed && response.status == 200 && !response.tooLarge && !ShorterThanAnnounced(response) &&
          !fetch->cancel.load()) {
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(response.body.data(), static_cast<std::streamsize>(response.body.size()));
        out.close();
        failed = !out;
      }
    }
    if (failed) fetch->failed.store(true);
    {
      std::lock_guard<std::mutex> guard(fetch->mutex);
      fetch->done = true;
    }
    fetch->ended.notify_all();
    if (onDone) onDone();
  }).detach();
}

TFileDownloader::~TFileDownloader() { Cancel(); }

void TFileDownloader::Cancel() {
  if (!fetch_) return;
  fetch_->cancel.store(true);
  std::unique_lock<std::mutex> lock(fetch_->mutex);
  fetch_->ended.wait_for(lock, kStopWait, [this] { return fetch_->done; });
}

bool TFileDownloader::Failed() const { return failedAtOnce_ || (fetch_ && fetch_->failed.load()); }

bool TFileDownloader::IsReady() const {
  if (Failed()) return false;
  if (fetch_) {
    std::lock_guard<std::mutex> guard(fetch_->mutex);
    if (!fetch_->done) return false;
  }
  std::error_code error;
  return !localFile_.empty() && std::filesystem::exists(localFile_, error);
}

}  // namespace ondo
