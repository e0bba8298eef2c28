/*
 * Loads Qt's reachability backend once and asks it for the current state on each call.
 */
#include "platform/connectivity.h"

#include <QNetworkInformation>

#include <mutex>

namespace ondo::platform {

bool NetworkDisconnected() {
  static std::once_flag loaded;
  static QNetworkInformation* information = nullptr;
  // Concurrent first callers wait here; a failed load is not retried, so the answer then stays
  // false.
  std::call_once(loaded, [] {
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
      information = QNetworkInformation::instance();
    }
  });
  return information != nullptr &&
         information->reachability() == QNetworkInformation::Reachability::Disconnected;
}

}  // namespace ondo::platform
