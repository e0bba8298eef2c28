#pragma once
// How many connections each peer of the search server or of its proxy may
// hold open, so that one user's idle connections cannot use up the file
// descriptors and lock the others out.
//
// A peer is a key: for a loopback connection whose client socket's owner is
// known, "uid <n>" (so every program of one local user counts as one peer);
// for any other, its address. The owner of a connection decides at accept;
// a connection past either cap is closed at once.
//
// One thread (the event loop that accepts).
#include <QHostAddress>
#include <sys/types.h>

#include <cstddef>
#include <map>
#include <optional>
#include <string>

namespace ondo {

// The connections a peer may hold open, and all peers together.
inline constexpr std::size_t kMaxConnectionsPerPeer = 64;
inline constexpr std::size_t kMaxConnections = 768;

// "uid <n>" for a loopback peer with a known owner, else the address.
std::string PeerKey(const QHostAddress& peer, std::optional<uid_t> owner);

class TPeerLimits {
 public:
  TPeerLimits(std::size_t perPeer = kMaxConnectionsPerPeer, std::size_t total = kMaxConnections)
      : perPeer_(perPeer), total_(total) {}
  // Counts one more connection of `key`; false (nothing counted) when the
  // peer or all peers together are at their cap. An exempt peer (the proxy's
  // account, which caps its own clients) meets the total cap only.
  bool Admit(const std::string& key, bool exempt = false);
  // One connection of `key` closed.
  void Release(const std::string& key);
  std::size_t Count(const std::string& key) const;
  std::size_t Total() const { return count_; }

 private:
  std::size_t perPeer_;
  std::size_t total_;
  std::size_t count_ = 0;
  std::map<std::string, std::size_t> byPeer_;
};

}  // namespace ondo
