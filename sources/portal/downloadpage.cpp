#include "sources/portal/downloadpage.h"

#include <QUrl>

#include <mutex>

#include "core/httpclient.h"
#include "core/settings/buildidentity.h"
#include "scanning/scanclock.h"

namespace ondo {

namespace {

constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0)";
constexpr std::size_t kPieceBytes = 65535;

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Each piece of the body ends at its first NUL byte.
std::string CutAtNulPerPiece(const std::string& body) {
  if (body.find('\0') == std::string::npos) return body;
  std::string out;
  for (std::size_t at = 0; at < body.size(); at += kPieceBytes) {
    const std::string piece = body.substr(at, kPieceBytes);
    out.append(piece.c_str());
  }
  return out;
}

struct TPingState {
  std::mutex mutex;
  bool pinged = false;
  std::uint32_t stamp = 0;
  void (*starter)(const std::string&) = nullptr;
};

TPingState& PingState() {
  static TPingState state;
  return state;
}

}  // namespace

std::optional<TSplitUrl> SplitHttpUrl(const std::string& url) {
  std::string full = url;
  if (!StartsWith(full, "http://") && !StartsWith(full, "https://")) full = "http://" + full;
  if (full.size() > kMaxPageUrlLength) return std::nullopt;
  const QUrl parsed(QString::fromStdString(full), QUrl::StrictMode);
  if (!parsed.isValid() || parsed.host().isEmpty()) return std::nullopt;
  TSplitUrl split;
  split.scheme = parsed.scheme().toStdString();
  split.host = parsed.host().toStdString();
  split.path = parsed.path(QUrl::FullyEncoded).toStdString();
  if (parsed.hasQuery()) split.extra = "?" + parsed.query(QUrl::FullyEncoded).toStdString();
  split.port = parsed.port(split.scheme == "https" ? 443 : 80);
  return split;
}

TDownloadPageThread::TDownloadPageThread(std::string url, std::string postData)
    : URL(std::move(url)), PostData(std::move(postData)) {}

TDownloadPageThread::~TDownloadPageThread() {
  RequestStop();
  wait();
}

void TDownloadPageThread::run() {
  FetchPage();
  SetDone();
}

void TDownloadPageThread::FetchPage() {
  std::vector<std::string> sent = std::move(Cookies);
  Cookies.clear();
  if (NoNetBuild()) return;
  const std::optional<TSplitUrl> split = SplitHttpUrl(URL);
  if (!split) return;

  THttpRequest request;
  request.method = PostData.empty() ? "GET" : "POST";
  // Rebuilt from the parts so that an address without a scheme gets http.
  {
    QUrl address;
    address.setScheme(QString::fromStdString(split->scheme));
    address.setHost(QString::fromStdString(split->host));
    address.setPort(split->port);
    address.setPath(QString::fromStdString(split->path), QUrl::StrictMode);
    if (!split->extra.empty()) address.setQuery(QString::fromStdString(split->extra.substr(1)), QUrl::StrictMode);
    request.url = address.toString(QUrl::FullyEncoded).toStdString();
  }
  request.body = PostData;
  request.userAgent = kUserAgent;
  request.cookieMode = UseOwnCookies ? THttpCookieMode::Own : THttpCookieMode::Shared;
  if (UseOwnCookies) request.cookies = std::move(sent);

  THttpClient client;
  client.SetCancelCheck([this] { return StopRequested(); });
  THttpResponse response = client.Send(request);
  if (StopRequested()) return;
  // A body shorter than two bytes ends the fetch with nothing, as a reply
  // too short to tell its coding.
  if (response.body.size() < 2) return;
  resultText_ += CutAtNulPerPiece(response.body);
  if (UseOwnCookies) Cookies = std::move(response.setCookies);
}

void TDownloadPageThread::StartDetached(const std::string& url) {
  auto* thread = new TDownloadPageThread(url);
  QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  thread->start();
}

bool PingUrlThrottled(const std::string& url, std::uint32_t throttleMs) {
  TPingState& state = PingState();
  void (*starter)(const std::string&) = nullptr;
  {
    std::lock_guard lock(state.mutex);
    const std::uint32_t now = ScanTickCount();
    if (state.pinged && static_cast<std::uint32_t>(now - state.stamp) < throttleMs) return false;
    state.pinged = true;
    state.stamp = now;
    starter = state.starter;
  }
  if (starter != nullptr) {
    starter(url);
  } else {
    TDownloadPageThread::StartDetached(url);
  }
  return true;
}

void ResetPingThrottle() {
  std::lock_guard lock(PingState().mutex);
  PingState().pinged = false;
  PingState().stamp = 0;
}

void SetPingStarter(void (*starter)(const std::string& url)) {
  std::lock_guard lock(PingState().mutex);
  PingState().starter = starter;
}

}  // namespace ondo
