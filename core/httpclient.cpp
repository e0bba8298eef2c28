#include "core/httpclient.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkCookie>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <cstdlib>
#include <mutex>

#include "core/text/asciitext.h"
#include "core/gzipbody.h"

namespace ondo {

namespace {

constexpr int kCancelPollMs = 20;
constexpr int kMaxRedirects = 10;

QUrl CheckedUrl(const std::string& text, std::string& error) {
  QUrl url(QString::fromStdString(text), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) {
    error = "Invalid address: " + text;
    return QUrl();
  }
  return url;
}

// The one in-memory jar of the process. Qt's jar is not thread-safe, so every
// client's view of it goes through one lock.
struct TSharedJarStore : QNetworkCookieJar {
  std::mutex mutex;
  void Reset() { setAllCookies({}); }
};

TSharedJarStore& SharedJarStore() {
  static auto* store = new TSharedJarStore;
  return *store;
}

class TSharedJarView : public QNetworkCookieJar {
 public:
  using QNetworkCookieJar::QNetworkCookieJar;
  QList<QNetworkCookie> cookiesForUrl(const QUrl& url) const override {
    auto& store = SharedJarStore();
    std::lock_guard lock(store.mutex);
    return store.cookiesForUrl(url);
  }
  bool setCookiesFromUrl(const QList<QNetworkCookie>& cookies, const QUrl& url) override {
    auto& store = SharedJarStore();
    std::lock_guard lock(store.mutex);
    return store.setCookiesFromUrl(cookies, url);
  }
};

// A jar that keeps nothing: requests of their own cookies.
class TNoJar : public QNetworkCookieJar {
 public:
  using QNetworkCookieJar::QNetworkCookieJar;
  QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
  bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

// The extra file's certificates (none when the variable is not set).
QList<QSslCertificate> ExtraCertificates() {
  const char* path = std::getenv(kTestCaFileVariable);
  if (path == nullptr || *path == 0) return {};
  return QSslCertificate::fromPath(QString::fromLocal8Bit(path), QSsl::Pem);
}

}  // namespace

std::vector<std::string> SharedCookiesFor(const std::string& url) {
  std::vector<std::string> result;
  auto& store = SharedJarStore();
  std::lock_guard lock(store.mutex);
  for (const QNetworkCookie& cookie : store.cookiesForUrl(QUrl(QString::fromStdString(url)))) {
    result.push_back((cookie.name() + "=" + cookie.value()).toStdString());
  }
  return result;
}

void SetSharedCookies(const std::string& url, const std::vector<std::string>& cookies) {
  QList<QNetworkCookie> list;
  for (const std::string& text : cookies) list += QNetworkCookie::parseCookies(QByteArray::fromStdString(text));
  auto& store = SharedJarStore();
  std::lock_guard lock(store.mutex);
  store.setCookiesFromUrl(list, QUrl(QString::fromStdString(url)));
}

void ClearSharedCookies() {
  auto& store = SharedJarStore();
  std::lock_guard lock(store.mutex);
  store.Reset();
}

QNetworkAccessManager& THttpClient::ManagerFor(THttpCookieMode mode) {
  std::unique_ptr<QNetworkAccessManager>& slot =
      mode == THttpCookieMode::Shared ? sharedManager_ : mode == THttpCookieMode::Own ? ownManager_ : manager_;
  if (!slot) {
    slot = std::make_unique<QNetworkAccessManager>();
    if (mode == THttpCookieMode::Shared) {
      slot->setCookieJar(new TSharedJarView(slot.get()));
    } else if (mode == THttpCookieMode::Own) {
      slot->setCookieJar(new TNoJar(slot.get()));
    } else {
      slot->setCookieJar(new QNetworkCookieJar(slot.get()));
    }
  }
  return *slot;
}

std::string THttpResponse::Header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (EqualsNoCase(key, name)) return value;
  }
  return std::string();
}

THttpClient::THttpClient() = default;

THttpClient::~THttpClient() = default;

THttpResponse THttpClient::Send(const THttpRequest& request) {
  THttpResponse response;
  const QUrl url = CheckedUrl(request.url, response.error);
  if (url.isEmpty()) return response;
  QNetworkAccessManager& manager = ManagerFor(request.cookieMode);

  QNetworkRequest qrequest(url);
  if (const QList<QSslCertificate> extra = ExtraCertificates(); !extra.isEmpty() && url.scheme().toLower() == "https") {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(extra);
    qrequest.setSslConfiguration(tls);
  }
  qrequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  qrequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                        request.followRedirects ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                : QNetworkRequest::ManualRedirectPolicy);
  qrequest.setMaximumRedirectsAllowed(kMaxRedirects);
  qrequest.setHeader(QNetworkRequest::UserAgentHeader, QString::fromStdString(request.userAgent));
  // Asking for the codings ourselves keeps Qt from decoding: the body is
  // inflated here, within its size limit.
  qrequest.setRawHeader("Accept-Encoding", "gzip, deflate");
  for (const auto& [name, value] : request.headers) {
    qrequest.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
  }
  if (request.cookieMode == THttpCookieMode::Own && !request.cookies.empty()) {
    std::string joined;
    for (const std::string& cookie : request.cookies) {
      if (!joined.empty()) joined += "; ";
      joined += cookie;
    }
    qrequest.setRawHeader("Cookie", QByteArray::fromStdString(joined));
  }

  QNetworkReply* reply = nullptr;
  if (request.method == "POST") {
    qrequest.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromStdString(request.contentType));
    reply = manager.post(qrequest, QByteArray::fromStdString(request.body));
  } else {
    reply = manager.get(qrequest);
  }

  QEventLoop loop;
  QTimer idle;
  idle.setSingleShot(true);
  QTimer poll;
  std::string raw;
  bool cut = false;
  auto readAvailable = [&] {
    if (!reply->isOpen()) return;
    const QByteArray chunk = reply->readAll();
    if (!request.keepBody) return;
    if (raw.size() + static_cast<std::size_t>(chunk.size()) > request.maxBodyBytes) {
      raw.append(chunk.constData(), request.maxBodyBytes - raw.size());
      cut = true;
      reply->abort();
      return;
    }
    raw.append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
  };
  QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
    idle.start(request.idleTimeoutMs);
    readAvailable();
  });
  QObject::connect(reply, &QNetworkReply::uploadProgress, &loop, [&] { idle.start(request.idleTimeoutMs); });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QObject::connect(&idle, &QTimer::timeout, &loop, [&] {
    response.timedOut = true;
    reply->abort();
  });
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (cancelCheck_ && cancelCheck_()) {
      response.cancelled = true;
      reply->abort();
    }
  });
  idle.start(request.idleTimeoutMs);
  if (cancelCheck_) poll.start(kCancelPollMs);
  if (!reply->isFinished()) loop.exec();
  poll.stop();
  idle.stop();
  if (!cut) readAvailable();

  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  response.status = status.isValid() ? status.toInt() : 0;
  response.finalUrl = reply->url().toString().toStdString();
  for (const auto& pair : reply->rawHeaderPairs()) {
    response.headers.emplace_back(pair.first.toStdString(), pair.second.toStdString());
    // Qt joins repeated Set-Cookie headers with line breaks.
    if (pair.first.compare("Set-Cookie", Qt::CaseInsensitive) == 0) {
      for (const QByteArray& value : pair.second.split('\n')) {
        if (!value.isEmpty()) response.setCookies.push_back(value.toStdString());
      }
    }
  }
  const bool failed = reply->error() != QNetworkReply::NoError;
  // An error status (404, 500...) still brings a body; only transport
  // failures count as not completed.
  const bool transportError = failed && reply->error() < QNetworkReply::ContentAccessDenied;
  if (response.timedOut) {
    response.error = "Timed out";
  } else if (response.cancelled) {
    response.error = "Cancelled";
  } else if (cut) {
    response.error = "Body too large";
  } else if (transportError || response.status == 0) {
    response.error = reply->errorString().toStdString();
  }
  delete reply;

  const std::string coding = response.Header("Content-Encoding");
  if (!raw.empty() && (EqualsNoCase(coding, "gzip") || EqualsNoCase(coding, "deflate") || EqualsNoCase(coding, "x-gzip"))) {
    std::string decoded;
    if (!InflateBody(raw, request.maxBodyBytes, decoded)) {
      if (decoded.size() >= request.maxBodyBytes) {
        cut = true;
        if (response.error.empty()) response.error = "Body too large";
      } else {
        response.badCoding = true;
        if (response.error.empty()) response.error = "Broken compressed body";
      }
    }
    raw = std::move(decoded);
  }
  response.tooLarge = cut;
  response.body = std::move(raw);
  response.completed = response.error.empty();
  return response;
}

}  // namespace ondo
