#pragma once
// The search server: HTTP/1.1 on a TCP port and the same requests as
// copy-data messages from programs of this user, answered by the commands
// of search/server/servercommands.h and by static files.
//
// Everything runs on the user-interface thread (socket events, copy-data
// messages and the idle tick arrive through its event loop).
//
// Connections. While local-only is on the server listens on 127.0.0.1
// alone, else on every IPv4 address; a change of local-only re-opens the
// listener on the same port. A connection's bytes are buffered until a
// whole request (up to the first empty line, at most 64 KiB). The idle
// timer (60 s, or the setting's) starts at accept and again at each byte
// received or reply sent: a connection that sends nothing, leaves a request
// unfinished or stays idle that long is closed. At accept each peer
// (search/server/peerlimits.h: a local user by the owner of its socket,
// another machine by its address) may hold kMaxConnectionsPerPeer
// connections and all together kMaxConnections; the proxy's account is
// held to the total only, since it caps its own clients. When local-only is
// on, a peer other than 127.0.0.1 is closed at its first data ("Non-local
// connection rejected"); when a proxy address is set, any other peer is
// closed as well ("Non-proxy connection rejected"). Requests of one
// connection are answered in order; a request that arrives while another
// one is being handled waits behind it. The server never closes a
// connection after a reply.
//
// Identity (search/server/serveridentity.h). Each request gets one: copy-data
// requests and loopback connections of this user or of the proxy's account
// are trusted, any other is anonymous. A trusted socket request whose Host
// names another server is refused with 403 (a web page that a browser
// reached through a rebound host name).
//
// Requests. A socket's bytes are framed by TRequestFramer: a request that
// does not start with its request line, or whose body cannot be framed, is
// answered 400 and its connection closed; a method other than GET gets 405
// (its body skipped, never read as a request). A request for the path
// "ondo" without cmd gets no answer. A socket request whose Sec-Fetch-Site
// names another site is refused with 403. The target after "GET /"
// is parsed by ParseServerRequest; v other than 1 gets the protocol-version
// page; the path "ondo" takes its command from cmd; known commands go to
// the commands object (404 "File not found" for each while none is
// installed); any other path, and "file" with its argument name, is a
// static file.
//
// Static files. A name that is empty, holds ":", ".." or NUL, or starts
// with "/" or "\" is refused (404, no file-system access). Then "\" becomes
// "/" and the first existing file of <program>/server/<name>, a file of a
// live conversion folder that the commands let this identity read, and for
// ".gif" <program>/<name> is sent, as long as its canonical path lies inside
// its root. If-Modified-Since: 304 when the file's whole-second time is not
// later than the date given. Every echoed name is HTML-escaped.
//
// Links. The pages a request gets (the search page, the wait page, a
// converted document) link to the server's URL prefix ("ondo"), or, for a
// trusted request that names a reader and carries the proxy's path header
// (kProxyPathHeader, set by the proxy from the path its client asked for),
// to that path, so that they lead back through the proxy.
//
// Log. "server.log" in the data folder: local "M/dd/yyyy H:mm:ss ", the
// connection's label, the message (control characters written as blanks).
#include <QHostAddress>
#include <QObject>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "search/server/peerlimits.h"
#include "search/server/servercommands.h"
#include "search/server/serveridentity.h"
#include "search/server/serverrequest.h"

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace ondo {

class TServer;

// One connection (socket) or one copy-data request.
class TClient {
 public:
  explicit TClient(TServer* server) : server_(server) {}
  virtual ~TClient() = default;
  TClient(const TClient&) = delete;
  TClient& operator=(const TClient&) = delete;

  // Sends a complete reply; the number of bytes handed on, or -1.
  virtual int Send(const std::string& text) = 0;
  // A label of the peer for log lines, ending in a blank.
  virtual std::string PeerLabel() const = 0;
  virtual void Close() {}
  virtual bool IsSocket() const { return false; }

  // Builds one reply (search/server/serverrequest.h), sends it and logs
  // "Sent <n> bytes". A failure to send is ignored.
  void SendReply(const TReplyParts& reply);
  // 404 "File not found", body "File not found: " + the name HTML-escaped.
  void SendNotFound(const std::string& name);
  // A status with a text/html body as given (already escaped).
  void SendStatus(int status, const std::string& reason, const std::string& body);

  // The identity of the request being handled.
  const TRequestIdentity& Identity() const { return identity_; }
  void SetIdentity(TRequestIdentity identity) { identity_ = std::move(identity); }
  TServer* Server() const { return server_; }
  // The path the pages of the request being handled link to (the proxy's
  // path behind the proxy, else the server's URL prefix), and whether the
  // request came through the proxy.
  const std::string& LinkPrefix() const;
  bool ThroughProxy() const { return throughProxy_; }
  void SetLinkPrefix(std::string prefix, bool throughProxy) {
    linkPrefix_ = std::move(prefix);
    throughProxy_ = throughProxy;
  }

 private:
  TServer* server_;
  TRequestIdentity identity_;
  std::string linkPrefix_;
  bool throughProxy_ = false;
};

// A copy-data request (id 129): answered as copy-data 130 with the whole
// reply text and a terminating NUL to the window that sent it.
class TCopyDataClient : public TClient {
 public:
  TCopyDataClient(TServer* server, std::uint64_t senderWindow, std::uint64_t ownWindow)
      : TClient(server), sender_(senderWindow), own_(ownWindow) {}
  int Send(const std::string& text) override;
  // The sender window in upper-case hexadecimal and a blank.
  std::string PeerLabel() const override;
  // What was sent, for tests.
  const std::string& LastReply() const { return lastReply_; }

 private:
  std::uint64_t sender_;
  std::uint64_t own_;
  std::string lastReply_;
};

// One accepted socket connection.
class TSocketClient : public TClient {
 public:
  TSocketClient(TServer* server, QTcpSocket* socket);
  ~TSocketClient() override;
  int Send(const std::string& text) override;
  // "<address>:<port> ".
  std::string PeerLabel() const override;
  void Close() override;
  bool IsSocket() const override { return true; }

  QTcpSocket* Socket() const { return socket_; }
  TRequestFramer& Framer() { return framer_; }
  QTimer* IdleTimer() const { return idle_; }
  // The trust of the connection, from the owner of its client socket.
  TRequestTrust Trust();
  // The owner as found at accept (the trust follows from it).
  void SetOwner(std::optional<uid_t> owner);
  bool Closed() const { return closed_; }
  void MarkClosed() { closed_ = true; }
  // The key the connection is counted under (search/server/peerlimits.h).
  const std::string& PeerKeyText() const { return peerKey_; }
  void SetPeerKey(std::string key) { peerKey_ = std::move(key); }

 private:
  QTcpSocket* socket_;
  QTimer* idle_ = nullptr;
  TRequestFramer framer_;
  bool trustKnown_ = false;
  TRequestTrust trust_ = TRequestTrust::Anonymous;
  bool closed_ = false;
  std::string peerKey_;
};

// What the server is made with (search/server/serversettings.h reads it from the
// settings).
struct TServerConfig {
  bool listen = false;
  int port = 8118;
  bool localOnly = true;
  std::string proxyHost;        // "" none; resolved once when the server is made
  std::string urlPrefix = "ondo";
  int exportTimeoutMs = 15000;
  int idleTimeoutMs = 60000;    // a connection without a byte or a reply that long is closed
  std::string programFolder;    // "" the running program's
  std::string logFolder;        // "" the data folder
};

// Raised by TServer's constructor when the port cannot be opened.
class EServerListen : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TServer : public QObject {
 public:
  // Opens the port when config.listen (EServerListen on failure), then logs
  // "Ondo Server Started (Port:<port> ProxyHost:<address> LocalOnly:<0|1>)".
  explicit TServer(const TServerConfig& config, std::unique_ptr<TServerCommands> commands = nullptr);
  ~TServer() override;

  bool Listening() const;
  // The listening port; 0 when not listening.
  int Port() const;
  bool LocalOnly() const { return localOnly_; }
  // Changes local-only; a listening server re-opens its listener on the same
  // port (127.0.0.1 alone when on). False (and a log line) when the port
  // cannot be opened again; the server then no longer listens.
  bool SetLocalOnly(bool on);
  const std::string& ProxyAddress() const { return proxyAddress_; }
  const std::string& UrlPrefix() const { return config_.urlPrefix; }
  int ExportTimeoutMs() const { return config_.exportTimeoutMs; }
  const std::string& ProgramFolder() const { return programFolder_; }
  bool Busy() const { return busy_; }
  TServerCommands* Commands() const { return commands_.get(); }

  // Reads, parses and dispatches one request text (queued behind the one
  // being handled, if any).
  void HandleRequest(TClient& client, const std::string& text);
  // A copy-data request: `data` is the query text. The reply goes to
  // `senderWindow` only when that window belongs to `senderPid` (else it is
  // dropped and logged). Returns the reply sent ("" none).
  std::string HandleCopyData(std::uint64_t senderWindow, pid_t senderPid, std::uint64_t ownWindow,
                             const std::string& data);

  // Sends a file: 304 when checkTime and the file is not newer than `ims`;
  // 404 (its file name) when it is missing, unreadable or empty; else 200
  // with its bytes (passed through `transform` when given) and, with
  // checkTime, its time as Last-Modified. True unless 404.
  bool SendFile(TClient& client, const std::string& path, const QDateTime& ims, bool checkTime,
                const std::function<std::string(std::string)>& transform = {});
  // The static file named `name` (Static files above).
  void SendStaticFile(TClient& client, const std::string& name, const std::vector<std::string>& headerLines);

  // One line in "server.log", with the client's label when given.
  void Log(const std::string& message, const TClient* client = nullptr);
  // The idle tick: the commands' poll (skipped while busy), then the closed
  // connections are freed.
  void Poll();

  // The socket connections alive (for tests).
  std::size_t ConnectionCount() const { return clients_.size(); }

 private:
  struct TQueued {
    TClient* client;
    std::unique_ptr<TClient> owned;  // a copy-data client waiting its turn
    std::string text;
  };
  bool OpenListener(int port, std::string& error);
  void OnNewConnection();
  void OnReadyRead(TSocketClient* client);
  void OnDisconnected(TSocketClient* client);
  void Reject(TSocketClient* client, const std::string& message);
  void Process(TClient& client, const std::string& text);
  void Dispatch(TClient& client, const TCommand& command, const std::vector<std::string>& headerLines);
  TRequestIdentity MakeIdentity(TClient& client, const TCommand& command,
                                const std::vector<std::string>& headerLines) const;
  bool HostAllowed(const TClient& client, const std::vector<std::string>& headerLines) const;
  void DropQueued(const TClient* client);

  TServerConfig config_;
  std::string programFolder_;
  std::string logPath_;
  std::unique_ptr<TServerCommands> commands_;
  QTcpServer* listener_ = nullptr;
  std::string proxyAddress_;
  bool localOnly_ = true;
  bool busy_ = false;
  std::deque<TQueued> queue_;
  std::vector<std::unique_ptr<TSocketClient>> clients_;
  std::vector<std::unique_ptr<TSocketClient>> closed_;
  TPeerLimits peers_;
};

// `root`/`name` when that file exists and its canonical path (links
// followed) lies inside the canonical root; "" otherwise.
std::string FileInsideRoot(const std::string& root, const std::string& name);

// The commands the server dispatches (search/server/servercommands.h builds them).
inline constexpr const char* kServerCommandNames[] = {"search",  "",       "results", "publishednames",
                                                      "publishedsearches", "removeitem", "scanopt",
                                                      "contents", "wait"};

}  // namespace ondo
