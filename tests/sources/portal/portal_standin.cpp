#include "tests/sources/portal/portal_standin.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

#include "core/httpclient.h"
#include "tests/support/test_env.h"

namespace ondo::test {

TPortalStandIn::TPortalStandIn() : folder_(TestRoot() + "/standin") {
  QDir().mkpath(QString::fromStdString(folder_));
  const QString cert = QString::fromStdString(folder_ + "/cert.pem");
  const QString key = QString::fromStdString(folder_ + "/key.pem");
  QProcess openssl;
  openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                            "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                            "subjectAltName=IP:127.0.0.1"});
  if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) return;
  qputenv(kTestCaFileVariable, cert.toLocal8Bit());
  Configure({});
  process_.start("python3", {QString::fromStdString(SourcePath("tests/scripts/portal_standin.py")),
                             QString::fromStdString(folder_), cert, key});
  const QString portFile = QString::fromStdString(folder_ + "/port");
  QDeadlineTimer deadline(20000);
  while (!deadline.hasExpired() && process_.state() != QProcess::NotRunning) {
    QFile file(portFile);
    if (file.open(QIODevice::ReadOnly)) {
      port_ = file.readAll().trimmed().toInt();
      break;
    }
    process_.waitForFinished(20);
  }
}

TPortalStandIn::~TPortalStandIn() {
  process_.kill();
  process_.waitForFinished(5000);
  qunsetenv(kTestCaFileVariable);
}

std::string TPortalStandIn::Base() const { return "https://" + Host(); }
std::string TPortalStandIn::Host() const { return "127.0.0.1:" + std::to_string(port_); }

void TPortalStandIn::Configure(const QJsonObject& config) {
  QFile file(QString::fromStdString(folder_ + "/config.tmp"));
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(QJsonDocument(config).toJson());
  file.close();
  QFile::remove(QString::fromStdString(folder_ + "/config.json"));
  file.rename(QString::fromStdString(folder_ + "/config.json"));
}

QJsonObject TPortalStandIn::Route(const std::string& match, const std::string& body, int times,
                                  const QJsonArray& headers) {
  QJsonObject route{{"match", QString::fromStdString(match)}, {"body", QString::fromLatin1(body)}};
  if (times >= 0) route["times"] = times;
  if (!headers.isEmpty()) route["headers"] = headers;
  return route;
}

std::vector<TStandInRequest> TPortalStandIn::Requests() const {
  std::vector<TStandInRequest> result;
  QFile file(QString::fromStdString(folder_ + "/requests.log"));
  if (!file.open(QIODevice::ReadOnly)) return result;
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (line.trimmed().isEmpty()) continue;
    const QJsonObject object = QJsonDocument::fromJson(line).object();
    TStandInRequest request;
    request.method = object["method"].toString().toStdString();
    request.path = object["path"].toString().toStdString();
    request.body = object["body"].toString().toLatin1().toStdString();
    request.cookie = object["headers"].toObject()["Cookie"].toString().toStdString();
    request.tls = object["tls"].toBool();
    result.push_back(request);
  }
  return result;
}

int TPortalStandIn::CountFor(const std::string& text) const {
  int count = 0;
  for (const TStandInRequest& request : Requests()) count += request.path.find(text) != std::string::npos;
  return count;
}

}  // namespace ondo::test
