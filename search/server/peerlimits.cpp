/*
 * Names each peer by a key and counts its open connections against a cap per key and a cap
 * overall. Each successful Admit needs one Release with the same key.
 */
#include "search/server/peerlimits.h"

namespace ondo {

std::string PeerKey(const QHostAddress& peer, std::optional<uid_t> owner) {
  if (owner && peer.isLoopback()) return "uid " + std::to_string(*owner);
  bool mapped = false;
  const quint32 v4 = peer.toIPv4Address(&mapped);
  return mapped ? QHostAddress(v4).toString().toStdString() : peer.toString().toStdString();
}

bool TPeerLimits::Admit(const std::string& key, bool exempt) {
  if (count_ >= total_) return false;
  std::size_t& mine = byPeer_[key];
  if (!exempt && mine >= perPeer_) return false;
  ++mine;
  ++count_;
  return true;
}

void TPeerLimits::Release(const std::string& key) {
  const auto it = byPeer_.find(key);
  if (it == byPeer_.end()) return;
  // Entries go at zero, so closed peers do not pile up in the map.
  if (--it->second == 0) byPeer_.erase(it);
  if (count_ > 0) --count_;
}

std::size_t TPeerLimits::Count(const std::string& key) const {
  const auto it = byPeer_.find(key);
  return it == byPeer_.end() ? 0 : it->second;
}

}  // namespace ondo
