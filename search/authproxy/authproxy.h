#pragma once
// The authentication proxy in front of the search server (the program
// ondo-authproxy): takes GET /Ondo/ondoproxy.dll?... from network clients,
// checks HTTP Basic credentials with PAM, and sends the request on to the
// server with the user's name and access words first, so that the server's
// per-user filter applies and a client's own user or sids arguments are
// never read.
//
// Settings (machine registry "\Software\Ondo\AuthProxy"): ListenAddress
// (127.0.0.1), ListenPort (80; 443 with TLS), CertificateFile and KeyFile
// (TLS when both are set), OndoServerHost ("localhost", reached over IPv4)
// and OndoServerPort (the server's port, read again for each new upstream
// connection). Without a certificate the proxy listens on loopback
// addresses only, so passwords never cross a network in clear.
//
// A client connection that sends nothing for IdleTimeout seconds (60) while
// no reply is awaited is closed; the timer starts at accept. Each peer (a
// local user by the owner of its socket, another machine by its address;
// search/server/peerlimits.h) may hold kMaxConnectionsPerPeer connections,
// all together kMaxProxyConnections (each may own an upstream connection
// too); a connection past either is closed at accept.
//
// Each client connection has one kept-alive upstream connection (a
// conversion and its waits belong to one connection); its requests are
// answered in order, one at a time, with no time limit on the server's
// reply. The PAM checks run on a small worker pool, never on the event
// loop; a success is remembered 5 minutes under a keyed hash of the
// credentials (the key drawn at start); no password is kept or logged.
//
// Runs on the thread that made it (its event loop).
#include <QByteArray>
#include <QObject>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "search/server/peerlimits.h"

class QTcpServer;
class QTcpSocket;

namespace ondo {

struct TProxySettings {
  std::string listenAddress = "127.0.0.1";
  int listenPort = -1;  // -1: 80, or 443 with TLS; 0: any free port
  std::string certificateFile;
  std::string keyFile;
  int idleTimeoutSeconds = 60;
  bool Tls() const { return !certificateFile.empty() && !keyFile.empty(); }
};
TProxySettings ReadProxySettings();
// OndoServerHost and OndoServerPort as they are now (defaults "localhost"
// and 8118).
void ReadUpstreamAddress(std::string& host, int& port);

inline constexpr std::size_t kMaxProxyConnections = 400;

class TAuthProxy : public QObject {
 public:
  static constexpr std::chrono::minutes kRememberFor{5};

  TAuthProxy(TProxySettings settings, std::string pamConfDir);
  ~TAuthProxy() override;
  // Opens the listening socket; false with a reason when it cannot (or may
  // not: a non-loopback address without a certificate).
  bool Start(std::string& error);
  int Port() const;

  // The PAM user of remembered credentials; none when not remembered (or
  // expired).
  std::optional<std::string> Remembered(const std::string& user, const std::string& password);
  void Remember(const std::string& user, const std::string& password, const std::string& pamUser);
  const std::string& PamConfDir() const { return pamConfDir_; }
  QThreadPool& Workers() { return workers_; }
  TPeerLimits& Peers() { return peers_; }
  int IdleTimeoutMs() const { return std::max(1, settings_.idleTimeoutSeconds) * 1000; }

 private:
  QByteArray CredentialKey(const std::string& user, const std::string& password) const;
  void OnConnection(QTcpSocket* socket);

  struct TRemembered {
    std::string pamUser;
    std::chrono::steady_clock::time_point until;
  };
  TProxySettings settings_;
  std::string pamConfDir_;
  QTcpServer* listener_ = nullptr;
  QByteArray hashKey_;
  std::map<QByteArray, TRemembered> remembered_;
  QThreadPool workers_;
  TPeerLimits peers_{kMaxConnectionsPerPeer, kMaxProxyConnections};
};

}  // namespace ondo
