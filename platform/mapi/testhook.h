#pragma once
// The layer's test hook: $ONDO_MAPI_TEST, read once, a comma-separated list
// of name=value settings:
//   polls=N      status polls an asynchronous column setting needs (0)
//   threshold=B  bytes above which GetProps answers a string or binary
//                value as MAPI_E_NOT_ENOUGH_MEMORY (32768)
//   clock=T      the FILETIME the writable store stamps changes with
//                (the system clock when absent)
//   fault=TAG/HR GetProps of property TAG (hex) answers the error HR (hex)
//                on every store; the object's GetLastError then tells
//                `faulttext` (may be given more than once)
//   faulttext=T  the text of those errors' records (no commas)
//   faultcontext=N  their context number
// Only this layer reads the variable; without it the values are MAPI's.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/com.h"

namespace ondo::platform::mapi {

struct MAPIERROR;

struct TestFault {
  std::uint32_t tag = 0;
  HRESULT code = S_OK;
};

struct TestHook {
  int asyncPolls = 0;
  std::size_t bigValueThreshold = 32 * 1024;
  std::int64_t clock = 0;  // 0: the system clock
  std::vector<TestFault> faults;
  std::string faultText = "Fault injected";
  std::uint32_t faultContext = 0;
};

const TestHook& MapiTestHook();
// Replaces the hook's values for the rest of the process (unit tests, which
// cannot set the variable before the layer reads it).
void OverrideMapiTestHook(const TestHook& hook);
// Reads `text` as the variable's value (tests of the hook itself).
TestHook ParseTestHook(const std::string& text);
// The FILETIME now, or the hook's clock.
std::int64_t MapiNow();
// The hook's fault for property `tag` (matched by id); S_OK for none.
HRESULT MapiTestFault(std::uint32_t tag);
// What a store object's GetLastError hands out: the hook's record when
// `code` is one of its faults, else an empty one.
HRESULT TestFaultRecord(HRESULT code, MAPIERROR* error);

}  // namespace ondo::platform::mapi
