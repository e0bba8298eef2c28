#pragma once
// The portal's HTTPS stand-in (tests/scripts/portal_standin.py) for one
// test: a certificate for 127.0.0.1 made with openssl in the test's folder,
// trusted through ONDO_TEST_CA_FILE while the stand-in lives; replies set
// with Configure, requests read back with Requests.
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>

#include <string>
#include <vector>

namespace ondo::test {

struct TStandInRequest {
  std::string method;
  std::string path;
  std::string body;
  std::string cookie;  // the Cookie header
  bool tls = false;
};

class TPortalStandIn {
 public:
  TPortalStandIn();
  ~TPortalStandIn();

  bool Running() const { return port_ != 0; }
  int Port() const { return port_; }
  // "https://127.0.0.1:<port>" and "127.0.0.1:<port>".
  std::string Base() const;
  std::string Host() const;
  // Replaces the configuration (see the script's header).
  void Configure(const QJsonObject& config);
  // A route: the first whose `match` is in the path (or the body).
  static QJsonObject Route(const std::string& match, const std::string& body, int times = -1,
                           const QJsonArray& headers = {});
  std::vector<TStandInRequest> Requests() const;
  // Requests whose path contains `text`.
  int CountFor(const std::string& text) const;

 private:
  std::string folder_;
  QProcess process_;
  int port_ = 0;
};

}  // namespace ondo::test
