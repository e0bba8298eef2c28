#pragma once
// The layer's test hook: $ONDO_MAPI_TEST, read once, a comma-separated list
// of name=value settings:
//   polls=N      status polls an asynchronous column setting needs (0)
//   threshold=B  bytes above which GetProps answers a string or binary
//                value as MAPI_E_NOT_ENOUGH_MEMORY (32768)
//   clock=T      the FILETIME the writable store stamps changes with
//                (the system clock when absent)
// Only this layer reads the variable; without it the values are MAPI's.
#include <cstdint>
#include <string>

namespace ondo::platform::mapi {

struct TestHook {
  int asyncPolls = 0;
  std::size_t bigValueThreshold = 32 * 1024;
  std::int64_t clock = 0;  // 0: the system clock
};

const TestHook& MapiTestHook();
// Replaces the hook's values for the rest of the process (unit tests, which
// cannot set the variable before the layer reads it).
void OverrideMapiTestHook(const TestHook& hook);
// Reads `text` as the variable's value (tests of the hook itself).
TestHook ParseTestHook(const std::string& text);
// The FILETIME now, or the hook's clock.
std::int64_t MapiNow();

}  // namespace ondo::platform::mapi
