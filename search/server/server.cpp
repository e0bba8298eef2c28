/*
 * Requests come in by two ways: OnReadyRead takes framed heads from a socket, and HandleCopyData
 * makes a request line out of a query. Both go to HandleRequest, which uses busy_ and queue_ to
 * run one request at a time even when a handler lets the event loop turn. Process then checks
 * method, site and host and sets the client's identity and link prefix, on which Dispatch and the
 * commands rely. A disconnected client moves from clients_ to closed_ and is freed by a Poll that
 * finds the server idle, so a running handler never loses its client.
 */
#include "search/server/server.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimeZone>
#include <QTimer>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "core/text/htmlscanner.h"
#include "platform/folders.h"
#include "platform/winbus.h"
#include "search/server/serveraccess.h"
#include "search/server/servercommands.h"
#include "store/datafolder.h"

namespace ondo {
namespace {

// Changes A to Z alone and ignores the locale, so the bytes of UTF-8 letters in a file name pass
// through as they are.
std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The size test must come first: for "a.js" and ".jpeg" the subtraction 4 - 5 would wrap around
// and compare would throw.
bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Goes by the ending alone and never looks at the bytes; an ending not listed, such as ".txt", is
// sent as text/html.
std::string ContentTypeOf(const std::string& path) {
  const std::string lower = LowerAscii(path);
  if (EndsWith(lower, ".jpg") || EndsWith(lower, ".jpeg")) return "image/jpeg";
  if (EndsWith(lower, ".gif")) return "image/gif";
  if (EndsWith(lower, ".png")) return "image/png";
  if (EndsWith(lower, ".css")) return "text/css";
  if (EndsWith(lower, ".js")) return "application/x-javascript";
  return "text/html";
}

// The name may reach the file system: nothing that climbs, names a drive or
// a root, or ends a C string early.
bool StaticNameAcceptable(const std::string& name) {
  // The empty test stands first because name[0] is read at the end. ".." is refused anywhere, so
  // "a..b.gif" is turned down too.
  return !name.empty() && name.find(':') == std::string::npos && name.find("..") == std::string::npos &&
         name.find('\0') == std::string::npos && name[0] != '\\' && name[0] != '/';
}

// Keeps one message on one line: a CR or LF in request text becomes a blank. The cast matters
// where char is signed, since UTF-8 bytes would otherwise be negative and count as below 0x20.
std::string LogText(const std::string& message) {
  std::string text = message;
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  return text;
}

}  // namespace

std::string FileInsideRoot(const std::string& root, const std::string& name) {
  const QString canonicalRoot = QFileInfo(QString::fromStdString(root)).canonicalFilePath();
  // A root that does not exist has an empty canonical path. Without this return the prefix tested
  // below would be "/" and any absolute path would match it.
  if (canonicalRoot.isEmpty()) return {};
  const QFileInfo info(QString::fromStdString(platform::JoinPath(root, name)));
  if (!info.exists() || !info.isFile()) return {};
  const QString canonical = info.canonicalFilePath();
  // The added "/" keeps out siblings whose names merely begin alike: with root /a/server, the file
  // /a/server2/x starts with "/a/server" but not with "/a/server/".
  if (!canonical.startsWith(canonicalRoot + "/")) return {};
  return canonical.toStdString();
}

// ---- TClient ----

void TClient::SendReply(const TReplyParts& reply) {
  const std::string text = BuildReplyText(reply);
  Send(text);
  if (server_) server_->Log("Sent " + std::to_string(text.size()) + " bytes", this);
}

// Returns a reference, so the fallback has to be a static. A reference to the client's own prefix
// holds only until the next SetLinkPrefix, which Process calls anew for each request it lets
// through that far.
const std::string& TClient::LinkPrefix() const {
  static const std::string kDefault = "ondo";
  if (!linkPrefix_.empty()) return linkPrefix_;
  return server_ ? server_->UrlPrefix() : kDefault;
}

// The name comes from the request, and SendStatus puts its body into the reply unchanged, so the
// escaping has to happen here.
void TClient::SendNotFound(const std::string& name) {
  SendStatus(404, "File not found", "File not found: " + EscapeXmlText(name));
}

void TClient::SendStatus(int status, const std::string& reason, const std::string& body) {
  TReplyParts reply;
  reply.status = status;
  reply.reason = reason;
  reply.body = body;
  SendReply(reply);
}

int TCopyDataClient::Send(const std::string& text) {
  // Kept before the delivery is tried, so HandleCopyData returns the reply text even when the
  // window did not take it.
  lastReply_ = text;
  std::string bytes = text;
  bytes.push_back('\0');
  platform::LRESULT result = 0;
  if (!platform::SendCopyData(sender_, own_, 130, bytes, 10000, &result)) return -1;
  return static_cast<int>(text.size());
}

std::string TCopyDataClient::PeerLabel() const {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%llX ", static_cast<unsigned long long>(sender_));
  return buffer;
}

// The timer is a child of the socket and goes with it. It gets its interval in OnNewConnection;
// the later start() calls without an argument reuse that interval.
TSocketClient::TSocketClient(TServer* server, QTcpSocket* socket) : TClient(server), socket_(socket) {
  idle_ = new QTimer(socket);
  idle_->setSingleShot(true);
}

TSocketClient::~TSocketClient() {
  if (socket_) {
    // Signals are cut before abort(), which would otherwise emit disconnected and run
    // OnDisconnected on a client that is half destroyed. deleteLater allows for being called from
    // within one of the socket's own signals.
    socket_->disconnect();
    socket_->abort();
    socket_->deleteLater();
  }
}

int TSocketClient::Send(const std::string& text) {
  if (closed_ || !socket_ || socket_->state() != QAbstractSocket::ConnectedState) return -1;
  idle_->start();
  // write() only hands the bytes to Qt's buffer; the count says what was accepted, not what the
  // peer has received.
  return static_cast<int>(socket_->write(text.data(), static_cast<qint64>(text.size())));
}

std::string TSocketClient::PeerLabel() const {
  if (!socket_) return " ";
  return socket_->peerAddress().toString().toStdString() + ":" + std::to_string(socket_->peerPort()) + " ";
}

void TSocketClient::Close() {
  // Qt still writes out the buffered bytes before it disconnects, so a status reply sent just
  // before Close reaches the peer. The disconnected signal then leads to OnDisconnected.
  if (socket_) socket_->close();
}

void TSocketClient::SetOwner(std::optional<uid_t> owner) {
  if (socket_) trust_ = SocketTrust(socket_->peerAddress(), owner);
  // Set even when no owner was found, so that Trust() does not repeat the look-up; the answer then
  // stands for the life of the connection.
  trustKnown_ = true;
}

TRequestTrust TSocketClient::Trust() {
  if (!trustKnown_ && socket_) {
    const std::optional<uid_t> owner = LookUpPeerUid(socket_->peerAddress(), socket_->peerPort(),
                                                     socket_->localAddress(), socket_->localPort());
    trust_ = SocketTrust(socket_->peerAddress(), owner);
    trustKnown_ = true;
  }
  return trust_;
}

// ---- TServer ----

TServer::TServer(const TServerConfig& config, std::unique_ptr<TServerCommands> commands)
    : config_(config), commands_(std::move(commands)), localOnly_(config.localOnly) {
  programFolder_ = config.programFolder.empty() ? platform::ProgramFolder() : config.programFolder;
  const std::string logFolder = config.logFolder.empty() ? StoreDataFolder() : config.logFolder;
  logPath_ = platform::JoinPath(logFolder, "server.log");
  if (config.listen) {
    std::string error;
    if (!OpenListener(config.port, error)) throw EServerListen(error);
  }
  if (!config.proxyHost.empty()) {
    const QHostInfo info = QHostInfo::fromName(QString::fromStdString(config.proxyHost));
    for (const QHostAddress& address : info.addresses()) {
      // The listener binds IPv4 addresses only, and OnReadyRead compares this text with the peer's
      // address, so an IPv6 result could never match.
      if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        proxyAddress_ = address.toString().toStdString();
        break;
      }
    }
  }
  Log("Ondo Server Started (Port:" + std::to_string(Port()) + " ProxyHost:" + proxyAddress_ +
      " LocalOnly:" + (localOnly_ ? "1" : "0") + ")");
}

TServer::~TServer() {
  // Queue entries point at clients, so they go first. The socket clients cut their signals as they
  // die, so neither OnDisconnected nor the commands' ClientClosed runs during this teardown.
  if (listener_) listener_->close();
  queue_.clear();
  clients_.clear();
  closed_.clear();
  commands_.reset();
}

// On failure listener_ is null again, which Listening(), Port() and SetLocalOnly rely on. The
// address follows localOnly_, so a caller must set that first.
bool TServer::OpenListener(int port, std::string& error) {
  listener_ = new QTcpServer(this);
  const QHostAddress address = localOnly_ ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(QHostAddress::AnyIPv4);
  if (!listener_->listen(address, static_cast<quint16>(port))) {
    error = listener_->errorString().toStdString();
    delete listener_;
    listener_ = nullptr;
    return false;
  }
  connect(listener_, &QTcpServer::newConnection, this, [this] { OnNewConnection(); });
  return true;
}

bool TServer::SetLocalOnly(bool on) {
  if (on == localOnly_) return true;
  localOnly_ = on;
  if (!listener_) return true;
  // Read before close(), after which serverPort() gives 0. Connections already accepted stay open
  // across the change; OnReadyRead tests them against the new localOnly_ at their next data.
  const int port = listener_->serverPort();
  listener_->close();
  delete listener_;
  listener_ = nullptr;
  std::string error;
  if (!OpenListener(port, error)) {
    Log("Could not listen again on port " + std::to_string(port) + ": " + error);
    return false;
  }
  Log(std::string("Listening on ") + (on ? "127.0.0.1" : "every address") + " (Port:" + std::to_string(port) + ")");
  return true;
}

bool TServer::Listening() const { return listener_ && listener_->isListening(); }

int TServer::Port() const { return Listening() ? listener_->serverPort() : 0; }

// Opens the file for each line and closes it on return. When it cannot be opened the line is
// dropped silently, so logging never stops a request.
void TServer::Log(const std::string& message, const TClient* client) {
  QFile file(QString::fromStdString(logPath_));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  std::string line = QDateTime::currentDateTime().toString("M/dd/yyyy H:mm:ss ").toStdString();
  if (client) line += LogText(client->PeerLabel());
  line += LogText(message) + "\r\n";
  file.write(line.data(), static_cast<qint64>(line.size()));
}

void TServer::OnNewConnection() {
  // One newConnection signal can stand for several waiting sockets, so the loop empties the
  // backlog.
  while (listener_ && listener_->hasPendingConnections()) {
    QTcpSocket* socket = listener_->nextPendingConnection();
    socket->setParent(this);  // outlives a listener re-opened by a local-only change
    auto owned = std::make_unique<TSocketClient>(this, socket);
    TSocketClient* client = owned.get();
    // Only a loopback peer has a socket owner on this machine; for any other the key is made
    // without one.
    const std::optional<uid_t> owner = socket->peerAddress().isLoopback()
                                           ? LookUpPeerUid(socket->peerAddress(), socket->peerPort(),
                                                           socket->localAddress(), socket->localPort())
                                           : std::nullopt;
    client->SetOwner(owner);
    const std::optional<uid_t> proxy = owner ? ProxyAccountUid() : std::nullopt;
    // With the server as uid 1000 and the proxy account as uid 33, a connection owned by 33 is
    // exempt. If the proxy runs as 1000 as well, its connections count like those of any local
    // user.
    const bool exempt = owner && proxy && *owner == *proxy && *owner != getuid();
    const std::string key = PeerKey(socket->peerAddress(), owner);
    if (!peers_.Admit(key, exempt)) {
      Log("Too many connections from " + key + ": closed", client);
      continue;  // the client's destructor aborts the socket
    }
    // OnDisconnected releases this same key, so it must be the one just admitted. A refused
    // connection never gets here, has no handlers connected and is therefore never released.
    client->SetPeerKey(key);
    clients_.push_back(std::move(owned));
    connect(socket, &QTcpSocket::readyRead, this, [this, client] { OnReadyRead(client); });
    connect(socket, &QTcpSocket::disconnected, this, [this, client] { OnDisconnected(client); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, client](QAbstractSocket::SocketError error) {
      Log("Connection closed (" + std::to_string(static_cast<int>(error)) + ")", client);
    });
    connect(client->IdleTimer(), &QTimer::timeout, this, [this, client] {
      if (client->Closed()) return;
      // An empty framer means nothing was pending; otherwise part of a request had arrived and the
      // rest did not follow in time.
      Log(client->Framer().Empty() ? "Connection idle too long" : "Request not finished in time", client);
      client->Close();
    });
    client->IdleTimer()->start(config_.idleTimeoutMs);
    Log("New connection", client);
  }
}

void TServer::Reject(TSocketClient* client, const std::string& message) {
  Log(message, client);
  client->Socket()->readAll();
  client->Close();
}

void TServer::OnReadyRead(TSocketClient* client) {
  if (client->Closed()) return;
  QTcpSocket* socket = client->Socket();
  const std::string peer = socket->peerAddress().toString().toStdString();
  // Tested at each arrival of data and not just at accept, because local-only can be switched on
  // while a connection is open. Both peer tests come before the bytes reach the framer.
  if (localOnly_ && peer != "127.0.0.1") return Reject(client, "Non-local connection rejected");
  if (!proxyAddress_.empty() && peer != proxyAddress_) return Reject(client, "Non-proxy connection rejected");
  const QByteArray bytes = socket->readAll();
  if (!bytes.isEmpty()) client->IdleTimer()->start();
  if (!client->Framer().Add(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
    return Reject(client, "Request too large");
  TFramedRequest request;
  // One read can complete several requests, so all that are whole are taken in order. Closed() is
  // asked again each time because handling a request may let the disconnect arrive.
  while (!client->Closed() && client->Framer().Next(request)) {
    // Only 400 ends here, since the framer cannot tell where the next request would begin. A
    // well-formed head with another method goes on and gets its 405 from Process.
    if (request.refusal == 400) {
      Log("Malformed request", client);
      client->SendStatus(400, "Bad Request", "Bad request");
      client->Close();
      return;
    }
    HandleRequest(*client, request.head);
  }
}

void TServer::OnDisconnected(TSocketClient* client) {
  // Makes the clean-up run once per connection, so the peer's count is released once.
  if (client->Closed()) return;
  client->MarkClosed();
  peers_.Release(client->PeerKeyText());
  Log("Connection closed", client);
  if (commands_) commands_->ClientClosed(client);
  DropQueued(client);
  auto it = std::find_if(clients_.begin(), clients_.end(), [client](const auto& c) { return c.get() == client; });
  if (it != clients_.end()) {
    // Moved aside, not destroyed: this runs inside the socket's own signal, and a handler further
    // up the stack may still hold the client. DropQueued has already removed the raw pointers to
    // it from the queue.
    closed_.push_back(std::move(*it));
    clients_.erase(it);
  }
}

void TServer::DropQueued(const TClient* client) {
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [client](const TQueued& q) { return q.client == client; }),
               queue_.end());
}

void TServer::Poll() {
  // While a request is being handled nothing may be freed, since the handler can be using a client
  // that is already in closed_.
  if (busy_) return;
  if (commands_) commands_->Poll(*this);
  closed_.clear();
}

// A call made while another request is handled only queues the text and returns with no reply
// sent; the outermost call works off the queue. A client passed here must therefore live until its
// turn: sockets are held by clients_ or closed_, while a queued copy-data client is owned by its
// entry.
void TServer::HandleRequest(TClient& client, const std::string& text) {
  if (busy_) {
    queue_.push_back({&client, nullptr, text});
    return;
  }
  busy_ = true;
  Process(client, text);
  while (!queue_.empty()) {
    // Taken out before Process runs, because a nested call can add to the queue and a disconnect
    // can erase from it. Holding the entry here also keeps an owned copy-data client alive until
    // it is answered.
    TQueued next = std::move(queue_.front());
    queue_.pop_front();
    Process(*next.client, next.text);
  }
  busy_ = false;
}

std::string TServer::HandleCopyData(std::uint64_t senderWindow, pid_t senderPid, std::uint64_t ownWindow,
                                    const std::string& data) {
  // Made before the window check so that the refusal can be logged with the sender's label.
  auto client = std::make_unique<TCopyDataClient>(this, senderWindow, ownWindow);
  if (senderPid <= 0 || platform::WindowProcessId(senderWindow) != senderPid) {
    Log("Copy-data request whose reply window is not the sender's dropped", client.get());
    return {};
  }
  const std::string query = data.substr(0, data.find('\0'));
  // The query ends at its first NUL, so "cmd=results" becomes "GET /ondo?cmd=results ". The
  // closing blank is where Process ends the target.
  const std::string text = "GET /ondo?" + query + " ";
  if (busy_) {
    // A queued request returns "" to the caller; its reply goes to the sender's window later. The
    // raw pointer is taken first because the move empties the unique_ptr.
    TCopyDataClient* raw = client.get();
    queue_.push_back({raw, std::move(client), text});
    return {};
  }
  HandleRequest(*client, text);
  return client->LastReply();
}

void TServer::Process(TClient& client, const std::string& text) {
  const std::vector<std::string> headerLines = SplitHeaderLines(text);
  // The request line comes first (a socket's framer has checked its form;
  // a copy-data request is made as "GET /ondo?<query> ").
  const std::string first = text.substr(0, text.find_first_of("\r\n"));
  // Starting at 4 skips the blank after "GET": in "GET /ondo?cmd=x HTTP/1.1" the blank found is at
  // 15, which leaves "GET /ondo?cmd=x". For "POST /x HTTP/1.1" it is the one at 4, so "POST" alone
  // is logged and refused.
  const std::size_t blank = first.find(' ', 4);
  const std::string line = first.substr(0, blank);
  Log(line, &client);
  if (line.rfind("GET /", 0) != 0) {
    TReplyParts reply;
    reply.status = 405;
    reply.reason = "Method Not Allowed";
    reply.body = "Only GET";
    client.SendReply(reply);
    return;
  }
  if (client.IsSocket() && !FetchSiteAllowed(HeaderValue(headerLines, "Sec-Fetch-Site"))) {
    Log("Request from another site refused", &client);
    client.SendStatus(403, "Forbidden", "Forbidden");
    return;
  }
  const TCommand command = ParseServerRequest(std::string_view(line).substr(5));
  // Must come before the prefix and host steps, which read the identity. A connection carries many
  // requests, so both identity and prefix are set afresh and never inherited from the one before.
  client.SetIdentity(MakeIdentity(client, command, headerLines));
  const std::string proxyPath = HeaderValue(headerLines, kProxyPathHeader);
  const bool throughProxy = client.IsSocket() && client.Identity().Trusted() && !client.Identity().user.empty() &&
                            IsLinkPath(proxyPath);
  client.SetLinkPrefix(throughProxy ? proxyPath : config_.urlPrefix, throughProxy);
  if (client.Identity().Trusted() && !HostAllowed(client, headerLines)) {
    Log("Request for another host refused", &client);
    client.SendStatus(403, "Forbidden", "Forbidden");
    return;
  }
  Dispatch(client, command, headerLines);
}

TRequestIdentity TServer::MakeIdentity(TClient& client, const TCommand& command,
                                       const std::vector<std::string>& headerLines) const {
  TRequestIdentity identity;
  identity.copyData = !client.IsSocket();
  identity.trust = identity.copyData ? TRequestTrust::Trusted : static_cast<TSocketClient&>(client).Trust();
  // Returns before the user and sids arguments are read, so an anonymous request cannot name a
  // reader or gain administrator rights through its query.
  if (!identity.Trusted()) return identity;
  identity.user = GetRequestArg(command, "user", "");
  identity.words = ParseSidWords(GetRequestArg(command, "sids", ""));
  // No user named means administrator at first. With a user, one of its words must be among
  // AdministratorWords(); words given in the request are used as they are, and the look-up by name
  // runs only when there are none.
  bool administrator = identity.user.empty();
  if (!administrator) {
    std::vector<std::string> words = identity.words;
    if (words.empty()) GetUserSidWords(identity.user, words);
    const std::vector<std::string> admins = AdministratorWords();
    for (const std::string& word : words) {
      administrator = administrator || std::find(admins.begin(), admins.end(), word) != admins.end();
    }
  }
  if (!identity.copyData) {
    // For a socket these tests can only take the right away: the guard header must be exactly "1",
    // and neither Origin nor Referer may name a foreign site. Copy-data requests carry no headers
    // and skip them.
    administrator = administrator && HeaderValue(headerLines, kWriteGuardHeader) == "1" &&
                    !ForeignSite(HeaderValue(headerLines, "Origin"), Port()) &&
                    !ForeignSite(HeaderValue(headerLines, "Referer"), Port());
  }
  identity.administrator = administrator;
  return identity;
}

bool TServer::HostAllowed(const TClient& client, const std::vector<std::string>& headerLines) const {
  if (!client.IsSocket()) return true;
  const std::string host = HeaderValue(headerLines, "Host");
  // A request without a Host header passes.
  return host.empty() || HostNamesServer(host, Port());
}

void TServer::Dispatch(TClient& client, const TCommand& command, const std::vector<std::string>& headerLines) {
  if (GetRequestIntArg(command, "v", 1) != 1) {
    TReplyParts reply;
    reply.protocolError = 1;
    reply.body = "<HTML><BODY>Ondo server protocol version not supported.</BODY></HTML>";
    client.SendReply(reply);
    return;
  }
  std::string path = command.path;
  if (path == "ondo") {
    // Only cmd is lowered here, so "cmd=Results" finds the command "results". An empty cmd has to
    // return at once, because "" is itself in kServerCommandNames and would be dispatched.
    path = LowerAscii(GetRequestArg(command, "cmd", ""));
    if (path.empty()) return;
  }
  if (path == "file") return SendStaticFile(client, GetRequestArg(command, "name", ""), headerLines);
  const bool isCommand =
      std::find(std::begin(kServerCommandNames), std::end(kServerCommandNames), path) != std::end(kServerCommandNames);
  // "wait" needs a socket; asked for by copy-data it falls through and is looked up as a static
  // file of that name.
  if (isCommand && (path != "wait" || client.IsSocket())) {
    if (commands_) {
      commands_->Handle(*this, client, path, command, headerLines);
    } else {
      client.SendNotFound(path);
    }
    return;
  }
  SendStaticFile(client, path, headerLines);
}

void TServer::SendStaticFile(TClient& client, const std::string& name, const std::vector<std::string>& headerLines) {
  if (!StaticNameAcceptable(name)) return client.SendNotFound(name);
  std::string mapped = name;
  std::replace(mapped.begin(), mapped.end(), '\\', '/');
  // The order of the three look-ups decides which file wins: a file in the server folder hides a
  // conversion file of the same name, and both hide a .gif in the program folder.
  std::string path = FileInsideRoot(platform::JoinPath(programFolder_, "server"), mapped);
  if (path.empty() && commands_) path = commands_->ConversionFile(client, mapped);
  if (path.empty() && EndsWith(LowerAscii(mapped), ".gif")) path = FileInsideRoot(programFolder_, mapped);
  if (path.empty()) return client.SendNotFound(name);
  QDateTime ims;
  IfModifiedSince(headerLines, ims);
  SendFile(client, path, ims, true);
}

bool TServer::SendFile(TClient& client, const std::string& path, const QDateTime& ims, bool checkTime,
                       const std::function<std::string(std::string)>& transform) {
  const QFileInfo info(QString::fromStdString(path));
  const std::string fileName = info.fileName().toStdString();
  const qint64 modified = info.exists() ? info.lastModified().toSecsSinceEpoch() : 0;
  // Both sides are whole seconds: a file changed at 100.7 s counts as 100, so a date of 100 gives
  // 304. An invalid ims, as when no date was given, skips the test and the file is sent.
  if (checkTime && ims.isValid() && info.exists() && modified <= ims.toSecsSinceEpoch()) {
    TReplyParts reply;
    reply.status = 304;
    reply.reason = "Not Modified";
    client.SendReply(reply);
    return true;
  }
  QFile file(QString::fromStdString(path));
  QByteArray bytes;
  if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
  // An unopened file and an empty one look the same here. The 404 names only the last part of the
  // path, so the folder is not shown to the client.
  if (bytes.isEmpty()) {
    client.SendNotFound(fileName);
    return false;
  }
  TReplyParts reply;
  reply.contentType = ContentTypeOf(path);
  reply.body = bytes.toStdString();
  // Runs after the empty test and on the whole body, while the content type still follows from the
  // path, whatever the transform makes of the text.
  if (transform) reply.body = transform(std::move(reply.body));
  if (checkTime) reply.modified = QDateTime::fromSecsSinceEpoch(modified, Qt::UTC);
  client.SendReply(reply);
  Log("Sent file " + path, &client);
  return true;
}

}  // namespace ondo
