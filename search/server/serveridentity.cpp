/*
 * Decides how far a request is believed, from the owner of its client socket and from the site
 * names in its headers. For a connection, the look-up yields the uid behind the peer's port, and
 * the trust check compares it with this process's user and then the proxy's account. A step that
 * finds nothing yields no uid, which ends as anonymous. The header checks stand apart from this
 * and share one list of the machine's own names. The only shared state is the installed look-up,
 * guarded by a mutex.
 */
#include "search/server/serveridentity.h"

#include <QFile>
#include <QHostInfo>
#include <QUrl>
#include <arpa/inet.h>
#include <grp.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <sstream>

#include "platform/registry.h"
#include "scanning/files/fileaccess.h"
#include "search/server/serveraccess.h"

namespace ondo {
namespace {

// Must be held for every use of InstalledLookup(), which hands out a reference to the shared
// function.
std::mutex lookupMutex;
TPeerUidLookup& InstalledLookup() {
  static TPeerUidLookup lookup;
  return lookup;
}

// "0100007F:1F90": the address as the kernel prints it (the 32-bit value in
// memory order), then the port.
std::string ProcAddress(const QHostAddress& address, quint16 port) {
  bool ok = false;
  const quint32 host = address.toIPv4Address(&ok);
  if (!ok) return {};
  const std::uint32_t network = htonl(host);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%08X:%04X", network, port);
  return buffer;
}

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool IsOwnHostName(const std::string& host) {
  const std::string h = Lower(host);
  if (h == "127.0.0.1" || h == "localhost") return true;
  const std::string own = Lower(QHostInfo::localHostName().toStdString());
  // Without the test for an empty name, an empty host would match a machine whose name is unknown.
  return !own.empty() && h == own;
}

}  // namespace

void SetPeerUidLookup(TPeerUidLookup lookup) {
  std::lock_guard<std::mutex> lock(lookupMutex);
  InstalledLookup() = std::move(lookup);
}

std::optional<uid_t> PeerUidFromProcNetTcp(const std::string& procText, const QHostAddress& peer, quint16 peerPort,
                                           const QHostAddress& local, quint16 localPort) {
  const std::string peerText = ProcAddress(peer, peerPort);
  const std::string localText = ProcAddress(local, localPort);
  if (peerText.empty() || localText.empty()) return std::nullopt;
  std::istringstream lines(procText);
  std::string line;
  std::getline(lines, line);  // the column titles
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string slot, localAddress, remoteAddress, state, queues, timer, retransmits, uid;
    if (!(fields >> slot >> localAddress >> remoteAddress >> state >> queues >> timer >> retransmits >> uid))
      continue;
    // On loopback both ends of a connection have a line here. The peer's address must be the local
    // one, as the mirrored line belongs to the server's own socket and would yield the server's
    // uid.
    if (localAddress != peerText || remoteAddress != localText) continue;
    try {
      return static_cast<uid_t>(std::stoul(uid));
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<uid_t> LookUpPeerUid(const QHostAddress& peer, quint16 peerPort, const QHostAddress& local,
                                   quint16 localPort) {
  TPeerUidLookup lookup;
  {
    std::lock_guard<std::mutex> lock(lookupMutex);
    // Copied under the lock and called after it is released, so a look-up may itself install
    // another without a deadlock.
    lookup = InstalledLookup();
  }
  if (lookup) return lookup(peer, peerPort, local, localPort);
  QFile file("/proc/net/tcp");
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // The file reports a size of 0: read until its end.
  const QByteArray text = file.readAll();
  return PeerUidFromProcNetTcp(text.toStdString(), peer, peerPort, local, localPort);
}

std::optional<uid_t> ProxyAccountUid() {
  std::string account = kDefaultProxyAccount;
  try {
    platform::TRegistry registry(platform::KEY_READ);
    registry.SetRootKey(platform::HKEY_LOCAL_MACHINE);
    // A missing key or value, or a registry error, leaves the default account in place.
    if (registry.OpenKeyReadOnly(kAuthProxyKey) && registry.ValueExists(kProxyAccountValue))
      account = registry.ReadString(kProxyAccountValue);
  } catch (const std::exception&) {
  }
  return AccountUid(account);
}

TRequestTrust SocketTrust(const QHostAddress& peer, std::optional<uid_t> owner) {
  if (peer != QHostAddress(QHostAddress::LocalHost) || !owner) return TRequestTrust::Anonymous;
  if (*owner == getuid()) return TRequestTrust::Trusted;
  const std::optional<uid_t> proxy = ProxyAccountUid();
  return proxy && *proxy == *owner ? TRequestTrust::Trusted : TRequestTrust::Anonymous;
}

std::vector<std::string> AdministratorWords() {
  std::vector<std::string> words = {UserAccessWord(0), UserAccessWord(getuid())};
  std::vector<char> buffer(16384);
  struct group entry {};
  struct group* found = nullptr;
  // A missing group is reported as success with a null result, hence both tests.
  if (getgrnam_r("sudo", &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    words.push_back(GroupAccessWord(entry.gr_gid));
  return words;
}

bool HostNamesServer(const std::string& host, int port) {
  if (host.empty()) return false;
  std::string name = host;
  int given = 80;
  const std::size_t colon = host.rfind(':');
  // A bracketed IPv6 address has colons of its own and is not split.
  if (colon != std::string::npos && host.find(']') == std::string::npos) {
    name = host.substr(0, colon);
    try {
      std::size_t used = 0;
      given = std::stoi(host.substr(colon + 1), &used);
      // The whole rest must be the port: "localhost:80x" uses 2 of 3 characters and is refused.
      if (used != host.size() - colon - 1) return false;
    } catch (const std::exception&) {
      return false;
    }
  }
  return given == port && IsOwnHostName(name);
}

bool ForeignSite(const std::string& originOrReferer, int port) {
  if (originOrReferer.empty()) return false;
  const QUrl url(QString::fromStdString(originOrReferer));
  // A value without a host, such as the Origin "null", counts as foreign.
  if (!url.isValid() || url.host().isEmpty()) return true;
  const int given = url.port(url.scheme() == "https" ? 443 : 80);
  return given != port || !IsOwnHostName(url.host().toStdString());
}

bool FetchSiteAllowed(const std::string& value) {
  return value.empty() || value == "same-origin" || value == "none";
}

// The administrator and copy-data marks play no part, and the same words in another order make
// another reader.
bool SameReader(const TRequestIdentity& a, const TRequestIdentity& b) {
  return a.trust == b.trust && a.user == b.user && a.words == b.words;
}

}  // namespace ondo
