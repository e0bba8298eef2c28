/*
 * Accepts client connections, authenticates their requests and relays them to the search server.
 * Client bytes are framed into requests and queued; the queue is worked off one request at a time,
 * with refusals answered here and accepted requests forwarded. A busy flag spans both the password
 * check and the wait for the server, which keeps replies in request order. Password checks run on
 * workers, whose results return through a queued call, so connection state and remembered
 * credentials are touched on the event loop's thread only.
 */
#include "search/authproxy/authproxy.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostInfo>
#include <QMessageAuthenticationCode>
#include <QPointer>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <deque>
#include <vector>

#include "platform/registry.h"
#include "search/authproxy/pamcheck.h"
#include "search/server/proxyrequest.h"
#include "search/server/serveraccess.h"
#include "search/server/serveridentity.h"
#include "search/server/serverrequest.h"

namespace ondo {
namespace {

// Further checks wait in the pool's queue until one of these threads is free.
constexpr int kPamWorkers = 4;
// Requests a client may have waiting behind the one in hand.
constexpr std::size_t kMaxPendingRequests = 64;

std::string ReadText(platform::TRegistry& registry, const char* name, const std::string& def) {
  try {
    return registry.ValueExists(name) ? registry.ReadString(name) : def;
  } catch (const std::exception&) {
    return def;
  }
}

// Accepts an integer value or a text holding a number. Text without a leading number makes stoi
// throw and gives the default, while "8080 tcp" reads as 8080.
int ReadNumber(platform::TRegistry& registry, const char* name, int def) {
  try {
    if (!registry.ValueExists(name)) return def;
    platform::TRegDataInfo info;
    if (registry.GetDataInfo(name, info) && info.RegData == platform::TRegDataType::rdInteger)
      return registry.ReadInteger(name);
    return std::stoi(registry.ReadString(name));
  } catch (const std::exception&) {
    return def;
  }
}

// One client connection and its upstream connection.
class TProxyConnection : public QObject {
 public:
  // The peer key must already have been admitted by the proxy's limits, since the destructor gives
  // that one place back.
  TProxyConnection(TAuthProxy* proxy, QTcpSocket* client, std::string peerKey)
      : QObject(proxy), proxy_(proxy), client_(client), peerKey_(std::move(peerKey)) {
    // The socket came as a child of the listener; with this parent it is destroyed together with
    // the connection.
    client_->setParent(this);
    connect(client_, &QTcpSocket::readyRead, this, [this] { OnClientData(); });
    connect(client_, &QTcpSocket::disconnected, this, [this] { deleteLater(); });
    idle_ = new QTimer(this);
    idle_->setSingleShot(true);
    idle_->setInterval(proxy_->IdleTimeoutMs());
    connect(idle_, &QTimer::timeout, this, [this] {
      // The timer is single-shot, so it has to be started again here or the connection would not
      // be looked at after the reply.
      if (busy_) {
        idle_->start();  // the server is still working on a reply
        return;
      }
      client_->abort();
      deleteLater();
    });
    idle_->start();
  }
  ~TProxyConnection() override { proxy_->Peers().Release(peerKey_); }

 private:
  void OnClientData() {
    const QByteArray bytes = client_->readAll();
    idle_->start();
    if (!framer_.Add(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
      client_->abort();
      return;
    }
    TFramedRequest request;
    while (framer_.Next(request)) {
      if (request.refusal == 400) {
        pending_.push_back(std::string());  // answered 400 in its turn, then the connection closes
        break;
      }
      pending_.push_back(std::move(request.head));
    }
    // The request in hand has left the queue and does not count. The test comes before
    // ProcessNext, so 65 requests framed from one read close the connection even when it was idle.
    if (pending_.size() > kMaxPendingRequests) {
      client_->abort();
      return;
    }
    ProcessNext();
  }

  void Answer(const std::string& reply) {
    idle_->start();
    client_->write(reply.data(), static_cast<qint64>(reply.size()));
  }

  // Runs until the queue is empty or a request has to wait. It is called again after new client
  // data, a finished password check, server data and a lost upstream, so a waiting queue resumes
  // by itself.
  void ProcessNext() {
    while (!busy_ && !pending_.empty()) {
      const std::string request = std::move(pending_.front());
      pending_.pop_front();
      TProxyRequestLine line;
      std::string query;
      // After a malformed request the rest of the queue is dropped. disconnectFromHost still sends
      // the bytes already written, so the client gets the 400 before the close.
      if (request.empty() || !ParseProxyRequestLine(request, line)) {
        Answer(BadRequestReply());
        client_->disconnectFromHost();
        pending_.clear();
        return;
      }
      // The tests that need no password come first, so a request they refuse costs no PAM check.
      // They leave the connection open and the loop goes on with the next request.
      if (line.method != "GET") {
        Answer(MethodNotAllowedReply());
        continue;
      }
      if (!IsProxyTarget(line.target, query)) {
        Answer(ProxyNotFoundReply());
        continue;
      }
      const std::vector<std::string> headers = SplitHeaderLines(request);
      const std::string ifModifiedSince = HeaderValue(headers, "If-Modified-Since");
      // Browsers attach Basic credentials by themselves, whichever page started the request, so
      // this is decided before the credentials are looked at.
      if (!FetchSiteAllowed(HeaderValue(headers, "Sec-Fetch-Site"))) {
        Answer(ForbiddenReply());
        continue;
      }
      TUpstreamHeaders passed;
      passed.ifModifiedSince = ifModifiedSince;
      passed.writeGuard = HeaderValue(headers, kWriteGuardHeader) == "1";
      // Without a "?" find returns npos and substr keeps the whole target.
      passed.clientPath = line.target.substr(0, line.target.find('?'));
      std::string user, password;
      if (!DecodeBasicCredentials(HeaderValue(headers, "Authorization"), user, password)) {
        Answer(UnauthorizedReply());
        continue;
      }
      if (const std::optional<std::string> pamUser = proxy_->Remembered(user, password)) {
        // Forward sets busy_, so the continue ends the loop.
        Forward(*pamUser, query, passed);
        continue;
      }
      // Set before the job starts, so requests arriving during the check stay queued.
      busy_ = true;
      QPointer<TProxyConnection> self(this);
      const std::string confDir = proxy_->PamConfDir();
      // The job works on copies and does not dereference the connection, which may be deleted
      // while PAM is still working.
      proxy_->Workers().start([self, user, password, confDir, query, passed] {
        const std::optional<std::string> pamUser = CheckPamCredentials(user, password, confDir);
        // Posted to the application object, which outlives a closed connection. Whether the
        // connection still exists is tested on its own thread, where it cannot vanish between the
        // test and its use.
        QMetaObject::invokeMethod(
            qApp, [self, user, password, pamUser, query, passed] {
              if (!self) return;
              self->busy_ = false;
              if (!pamUser) {
                self->Answer(UnauthorizedReply());
              } else {
                self->proxy_->Remember(user, password, *pamUser);
                self->Forward(*pamUser, query, passed);
              }
              // After an accepted login Forward has set busy_ again and this does nothing; after a
              // refused one it takes up the next request.
              self->ProcessNext();
            },
            Qt::QueuedConnection);
      });
    }
  }

  void Forward(const std::string& pamUser, const std::string& query, const TUpstreamHeaders& passed) {
    std::vector<std::string> words;
    GetUserSidWords(pamUser, words);
    // An upstream still connecting is kept as well: QTcpSocket buffers the write until the
    // connection is up.
    if (!upstream_ || upstream_->state() == QAbstractSocket::UnconnectedState) OpenUpstream();
    // Must follow OpenUpstream, which fills in the host and port used here.
    const std::string request =
        UpstreamRequest(UpstreamTarget(pamUser, words, query), upstreamHost_, upstreamPort_, passed);
    busy_ = true;
    upstream_->write(request.data(), static_cast<qint64>(request.size()));
  }

  void OpenUpstream() {
    if (upstream_) upstream_->deleteLater();
    ReadUpstreamAddress(upstreamHost_, upstreamPort_);
    QHostAddress address;
    for (const QHostAddress& a : QHostInfo::fromName(QString::fromStdString(upstreamHost_)).addresses()) {
      if (a.protocol() == QAbstractSocket::IPv4Protocol) {
        address = a;
        break;
      }
    }
    // Part of a reply left from the previous connection would otherwise be taken for the start of
    // the next one.
    upstreamBytes_.clear();
    upstream_ = new QTcpSocket(this);
    connect(upstream_, &QTcpSocket::readyRead, this, [this] { OnUpstreamData(); });
    connect(upstream_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) { OnUpstreamLost(); });
    connect(upstream_, &QTcpSocket::disconnected, this, [this] { OnUpstreamLost(); });
    upstream_->connectToHost(address, static_cast<quint16>(upstreamPort_));
  }

  void OnUpstreamData() {
    const QByteArray bytes = upstream_->readAll();
    upstreamBytes_.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // Replies are passed on whole. If 300 bytes arrive as 200 and then 100, the first call writes
    // nothing and busy_ stays set; the second writes all 300 and frees the queue.
    while (const std::size_t length = CompleteReplyLength(upstreamBytes_)) {
      idle_->start();
      client_->write(upstreamBytes_.data(), static_cast<qint64>(length));
      upstreamBytes_.erase(0, length);
      busy_ = false;
    }
    ProcessNext();
  }

  void OnUpstreamLost() {
    // One loss can raise both errorOccurred and disconnected. Clearing the pointer and the
    // connections makes the second a no-op; deleteLater is needed because the socket may be the
    // one emitting.
    if (!upstream_) return;
    QTcpSocket* lost = upstream_;
    upstream_ = nullptr;
    lost->disconnect(this);
    lost->deleteLater();
    // A loss between requests goes unnoticed by the client, and the next Forward opens a new
    // upstream. During a request the client gets a complete 502, as no part of an unfinished reply
    // was written to it.
    if (busy_) {
      // Content-Length has to match the body, which is 25 characters long; change both together.
      static const std::string kBadGateway =
          "HTTP/1.1 502 Bad Gateway\r\nContent-Type: text/html; charset=UTF-8\r\nContent-Length: 25\r\n\r\n"
          "The server did not answer";
      Answer(kBadGateway);
      busy_ = false;
      ProcessNext();
    }
  }

  TAuthProxy* proxy_;
  QTcpSocket* client_;
  std::string peerKey_;
  QTimer* idle_ = nullptr;
  QTcpSocket* upstream_ = nullptr;
  std::string upstreamHost_;
  int upstreamPort_ = 0;
  std::string upstreamBytes_;
  TRequestFramer framer_;
  std::deque<std::string> pending_;
  bool busy_ = false;
};

}  // namespace

TProxySettings ReadProxySettings() {
  TProxySettings settings;
  try {
    platform::TRegistry registry(platform::KEY_READ);
    registry.SetRootKey(platform::HKEY_LOCAL_MACHINE);
    if (!registry.OpenKeyReadOnly(kAuthProxyKey)) return settings;
    settings.listenAddress = ReadText(registry, "ListenAddress", settings.listenAddress);
    // The -1 is kept as "not set", because the default port depends on TLS and is chosen in Start.
    settings.listenPort = ReadNumber(registry, "ListenPort", -1);
    settings.certificateFile = ReadText(registry, "CertificateFile", "");
    settings.keyFile = ReadText(registry, "KeyFile", "");
    settings.idleTimeoutSeconds = ReadNumber(registry, "IdleTimeout", settings.idleTimeoutSeconds);
  } catch (const std::exception&) {
  }
  return settings;
}

void ReadUpstreamAddress(std::string& host, int& port) {
  // Defaults are set first, so a missing key or a failed read still leaves a usable address.
  host = "localhost";
  port = 8118;
  try {
    platform::TRegistry registry(platform::KEY_READ);
    registry.SetRootKey(platform::HKEY_LOCAL_MACHINE);
    if (!registry.OpenKeyReadOnly(kAuthProxyKey)) return;
    host = ReadText(registry, "OndoServerHost", host);
    port = ReadNumber(registry, "OndoServerPort", port);
  } catch (const std::exception&) {
  }
}

TAuthProxy::TAuthProxy(TProxySettings settings, std::string pamConfDir)
    : settings_(std::move(settings)), pamConfDir_(std::move(pamConfDir)) {
  hashKey_.resize(32);
  // The range spans 32 bytes, filled as eight 32-bit words; the buffer size must stay a multiple
  // of four.
  QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(hashKey_.data()),
                                       reinterpret_cast<quint32*>(hashKey_.data() + hashKey_.size()));
  workers_.setMaxThreadCount(kPamWorkers);
}

TAuthProxy::~TAuthProxy() {
  // Jobs are awaited first; results they have queued find their connection gone and do nothing.
  // The children are deleted here because QObject's own destructor would do it after peers_ is
  // destroyed. The list is copied since each deletion changes the original.
  workers_.waitForDone();
  // The connections give their count back to peers_: they go first.
  const QObjectList children = this->children();
  qDeleteAll(children);
}

bool TAuthProxy::Start(std::string& error) {
  const QHostAddress address(QString::fromStdString(settings_.listenAddress));
  // QHostAddress parses numeric addresses only, so a name such as "localhost" is refused here.
  if (address.isNull()) {
    error = "ListenAddress \"" + settings_.listenAddress + "\" is no address";
    return false;
  }
  if (!settings_.Tls() && !address.isLoopback()) {
    error = "No certificate (CertificateFile, KeyFile): the proxy listens on a loopback address only, not on " +
            settings_.listenAddress;
    return false;
  }
  // A port of 0 is passed on as it is: the system picks a free one, which Port then reports.
  int port = settings_.listenPort >= 0 ? settings_.listenPort : (settings_.Tls() ? 443 : 80);
  if (settings_.Tls()) {
    if (!QSslSocket::supportsSsl()) {
      error = "TLS is not available";
      return false;
    }
    QFile certFile(QString::fromStdString(settings_.certificateFile));
    QFile keyFile(QString::fromStdString(settings_.keyFile));
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
      error = "The certificate or key file cannot be read";
      return false;
    }
    const QList<QSslCertificate> chain = QSslCertificate::fromDevice(&certFile, QSsl::Pem);
    const QByteArray keyBytes = keyFile.readAll();
    // QSslKey must be told the algorithm and is null when it does not fit, hence RSA first and
    // then EC on the same bytes.
    QSslKey usable(keyBytes, QSsl::Rsa, QSsl::Pem);
    if (usable.isNull()) usable = QSslKey(keyBytes, QSsl::Ec, QSsl::Pem);
    if (chain.isEmpty() || usable.isNull()) {
      error = "The certificate or key file holds no certificate or key";
      return false;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(chain);
    configuration.setPrivateKey(usable);
    // Clients are not asked for a certificate; they identify themselves by Basic credentials.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    auto* server = new QSslServer(this);
    server->setSslConfiguration(configuration);
    listener_ = server;
  } else {
    listener_ = new QTcpServer(this);
  }
  // QSslServer queues a connection after its TLS handshake. Several may be waiting for one signal,
  // so the queue is emptied.
  connect(listener_, &QTcpServer::pendingConnectionAvailable, this, [this] {
    while (listener_->hasPendingConnections()) OnConnection(listener_->nextPendingConnection());
  });
  if (!listener_->listen(address, static_cast<quint16>(port))) {
    error = "Cannot listen on " + settings_.listenAddress + ":" + std::to_string(port) + ": " +
            listener_->errorString().toStdString();
    return false;
  }
  return true;
}

int TAuthProxy::Port() const { return listener_ && listener_->isListening() ? listener_->serverPort() : 0; }

QByteArray TAuthProxy::CredentialKey(const std::string& user, const std::string& password) const {
  QMessageAuthenticationCode code(QCryptographicHash::Sha256, hashKey_);
  code.addData(QByteArray::fromStdString(user));
  // The zero byte separates the fields: without it, "ab" with "c" and "a" with "bc" would give the
  // same key.
  code.addData(QByteArray(1, '\0'));
  code.addData(QByteArray::fromStdString(password));
  return code.result();
}

// A hit does not extend the time: an entry made at 10:00 is refused from 10:05 on, however often
// it was used.
std::optional<std::string> TAuthProxy::Remembered(const std::string& user, const std::string& password) {
  const auto it = remembered_.find(CredentialKey(user, password));
  if (it == remembered_.end()) return std::nullopt;
  if (std::chrono::steady_clock::now() >= it->second.until) {
    remembered_.erase(it);
    return std::nullopt;
  }
  return it->second.pamUser;
}

void TAuthProxy::Remember(const std::string& user, const std::string& password, const std::string& pamUser) {
  const auto now = std::chrono::steady_clock::now();
  // Expired entries are swept at each insertion, since credentials that are not presented again
  // would otherwise stay in the map.
  for (auto it = remembered_.begin(); it != remembered_.end();) {
    it = now >= it->second.until ? remembered_.erase(it) : std::next(it);
  }
  remembered_[CredentialKey(user, password)] = {pamUser, now + kRememberFor};
}

void TAuthProxy::OnConnection(QTcpSocket* socket) {
  if (!socket) return;
  const std::optional<uid_t> owner =
      socket->peerAddress().isLoopback()
          ? LookUpPeerUid(socket->peerAddress(), socket->peerPort(), socket->localAddress(), socket->localPort())
          : std::nullopt;
  std::string key = PeerKey(socket->peerAddress(), owner);
  // A refused socket gets no TProxyConnection, so nothing is released for it later.
  if (!peers_.Admit(key)) {
    socket->abort();
    socket->deleteLater();
    return;
  }
  // Owned by the proxy as its parent; it deletes itself when the client disconnects or idles out.
  new TProxyConnection(this, socket, std::move(key));
}

}  // namespace ondo
