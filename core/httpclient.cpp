#include "core/httpclient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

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

}  // namespace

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
  if (!manager_) {
    manager_ = std::make_unique<QNetworkAccessManager>();
    manager_->setCookieJar(new QNetworkCookieJar(manager_.get()));
  }

  QNetworkRequest qrequest(url);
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

  QNetworkReply* reply = nullptr;
  if (request.method == "POST") {
    qrequest.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromStdString(request.contentType));
    reply = manager_->post(qrequest, QByteArray::fromStdString(request.body));
  } else {
    reply = manager_->get(qrequest);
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
      } else if (response.error.empty()) {
        response.error = "Broken compressed body";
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
