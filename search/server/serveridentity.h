#pragma once
// Who a request of the search server comes from.
//
// Every request gets one identity:
//   trusted    a copy-data request (the message layer admits peers of this
//              user only), or a connection from 127.0.0.1 whose client
//              socket belongs to this process's user or to the
//              authentication proxy's account. A trusted request's `user`
//              and `sids` arguments are taken as given (the proxy puts them
//              first).
//   anonymous  anything else (another local user, a non-local peer, a
//              socket whose owner cannot be found): its `user` and `sids`
//              arguments are ignored.
// An administrator (for the commands that change the index or the scanners)
// is a trusted request without `user`, or with a user whose words hold
// root's, this process's user's or group "sudo"'s word; over a socket only
// when it carries the write-guard header (search/server/serverrequest.h),
// and never a request that carries an Origin or Referer of another site. A
// socket request whose Sec-Fetch-Site is neither "same-origin" nor "none"
// is refused whole (FetchSiteAllowed).
//
// The owner of a loopback connection is read once per connection from
// /proc/net/tcp (the line whose local address is the peer's and whose remote
// address is the server's), through a look-up that tests replace.
#include <QHostAddress>
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ondo {

enum class TRequestTrust { Anonymous, Trusted };

// The machine registry key of the proxy and its values.
inline constexpr const char* kAuthProxyKey = "\\Software\\Ondo\\AuthProxy";
inline constexpr const char* kProxyAccountValue = "ProxyAccount";
inline constexpr const char* kDefaultProxyAccount = "ondo-authproxy";

// The uid owning the client socket of a TCP connection, given the peer's
// address and port and the server's; none when it cannot be found.
using TPeerUidLookup =
    std::function<std::optional<uid_t>(const QHostAddress& peer, quint16 peerPort, const QHostAddress& local,
                                       quint16 localPort)>;
// Installs the look-up (empty: the /proc/net/tcp one). Tests only.
void SetPeerUidLookup(TPeerUidLookup lookup);
std::optional<uid_t> LookUpPeerUid(const QHostAddress& peer, quint16 peerPort, const QHostAddress& local,
                                   quint16 localPort);
// The /proc/net/tcp reader itself, over a given file text (IPv4 only).
std::optional<uid_t> PeerUidFromProcNetTcp(const std::string& procText, const QHostAddress& peer, quint16 peerPort,
                                           const QHostAddress& local, quint16 localPort);

// The uid of the proxy's account: machine "\Software\Ondo\AuthProxy"
// "ProxyAccount" (default "ondo-authproxy"); none when there is no such
// account.
std::optional<uid_t> ProxyAccountUid();

// The trust of a socket connection from `peer` (already past the server's
// local-only and proxy-host checks), from the owner of its client socket.
TRequestTrust SocketTrust(const QHostAddress& peer, std::optional<uid_t> owner);

// The identity of one request.
struct TRequestIdentity {
  TRequestTrust trust = TRequestTrust::Anonymous;
  bool copyData = false;
  std::string user;                 // trusted only: the `user` argument
  std::vector<std::string> words;   // trusted only: the `sids` argument's words
  bool administrator = false;
  bool Trusted() const { return trust == TRequestTrust::Trusted; }
};

// Whether two requests read as the same reader: the same trust, user and
// access words (in the order given).
bool SameReader(const TRequestIdentity& a, const TRequestIdentity& b);

// The words that make a user an administrator: root's, this process's
// user's and group "sudo"'s.
std::vector<std::string> AdministratorWords();

// Whether an Origin or Referer value names another site than this server
// (its host is not 127.0.0.1, localhost or the machine's own name, or its
// port is not `port`). An empty value names none.
bool ForeignSite(const std::string& originOrReferer, int port);
// Whether a Sec-Fetch-Site value lets a request through: absent (a program,
// not a browser), "same-origin" or "none" (typed by the user); any other
// value ("cross-site", "same-site", unknown words) does not.
bool FetchSiteAllowed(const std::string& value);
// Whether a Host header value names this server: 127.0.0.1, localhost or the
// machine's own name, with `port` (the port may be left out when it is 80).
bool HostNamesServer(const std::string& host, int port);

}  // namespace ondo
