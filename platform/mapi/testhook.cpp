#include "platform/mapi/testhook.h"

#include "platform/mapi/mapidefs.h"

#include <chrono>
#include <cstdlib>
#include <sstream>

namespace ondo::platform::mapi {

TestHook ParseTestHook(const std::string& text) {
  TestHook hook;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    const auto eq = item.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = item.substr(0, eq);
    const char* value = item.c_str() + eq + 1;
    if (name == "faulttext") {
      hook.faultText = value;
      continue;
    }
    if (name == "fault") {
      char* slash = nullptr;
      const unsigned long tag = std::strtoul(value, &slash, 16);
      if (slash && *slash == '/') {
        char* end = nullptr;
        const unsigned long code = std::strtoul(slash + 1, &end, 16);
        if (end && *end == '\0') hook.faults.push_back({static_cast<std::uint32_t>(tag), static_cast<HRESULT>(code)});
      }
      continue;
    }
    char* end = nullptr;
    const long long number = std::strtoll(value, &end, 10);
    if (end == value || *end != '\0' || number < 0) continue;
    if (name == "polls") hook.asyncPolls = static_cast<int>(number > 1000000 ? 1000000 : number);
    else if (name == "threshold") hook.bigValueThreshold = static_cast<std::size_t>(number);
    else if (name == "clock") hook.clock = number;
    else if (name == "faultcontext") hook.faultContext = static_cast<std::uint32_t>(number);
  }
  return hook;
}

namespace {
TestHook& Hook() {
  static TestHook hook = [] {
    const char* text = std::getenv("ONDO_MAPI_TEST");
    return text ? ParseTestHook(text) : TestHook{};
  }();
  return hook;
}
}  // namespace

const TestHook& MapiTestHook() { return Hook(); }

void OverrideMapiTestHook(const TestHook& hook) { Hook() = hook; }

HRESULT MapiTestFault(std::uint32_t tag) {
  for (const TestFault& f : MapiTestHook().faults)
    if (f.tag >> 16 == tag >> 16) return f.code;
  return S_OK;
}

HRESULT TestFaultRecord(HRESULT code, MAPIERROR* error) {
  *error = MAPIERROR{};
  for (const TestFault& f : MapiTestHook().faults)
    if (f.code == code) {
      error->lpszError = MapiTestHook().faultText;
      error->lpszComponent = "MAPI test hook";
      error->ulContext = MapiTestHook().faultContext;
      break;
    }
  return S_OK;
}

std::int64_t MapiNow() {
  if (MapiTestHook().clock != 0) return MapiTestHook().clock;
  // FILETIME: 100 ns ticks since 1601-01-01.
  constexpr std::int64_t kUnixEpochTicks = 116444736000000000LL;
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return kUnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

}  // namespace ondo::platform::mapi
