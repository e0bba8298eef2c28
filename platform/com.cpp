/*
 * Formats a GUID as the braced upper-case text that ParseGuid can read back.
 */
#include "platform/com.h"

#include <cstdio>

namespace ondo::platform {

std::string GuidToString(const GUID& g) {
  // Holds 38 characters plus the terminating zero.
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.data1, g.data2, g.data3,
                g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
  return text;
}

}  // namespace ondo::platform
