/*
 * Passes the link's fetch on to the portal's function with the interval in milliseconds: 5 seconds
 * becomes 5000.
 */
#include "mainwindow/startup/usagestatlink.h"

#include <cstdint>

#include "sources/portal/downloadpage.h"

namespace ondo {

void TUsageStatLink::PingUrlThrottled(const std::string& url, int seconds) {
  ondo::PingUrlThrottled(url, static_cast<std::uint32_t>(seconds) * 1000u);
}

}  // namespace ondo
