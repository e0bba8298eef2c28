#include "core/exitcodes.h"

#include <unistd.h>

#include <atomic>

namespace ondo {
namespace {

constexpr std::int32_t kEncodingOffset = 999998;

// Encoding of "nothing recorded" at load.
std::atomic<std::int32_t> g_exitCell{kExitNotRecorded + kEncodingOffset};

}  // namespace

std::int32_t EncodeExitCode(std::uint8_t code) {
  if (code <= 1) return code;
  return static_cast<std::int32_t>(code) + kEncodingOffset;
}

std::uint8_t DecodeExitCode(std::int32_t stored) {
  if (stored == 0 || stored == 1) return static_cast<std::uint8_t>(stored);
  return static_cast<std::uint8_t>((static_cast<std::uint32_t>(stored) & 0xFFu) - 62u);
}

void SetExitCode(std::uint8_t code) {
  if (RecordedExitCode() != kExitNotRecorded) return;
  g_exitCell.store(EncodeExitCode(code));
}

std::uint8_t RecordedExitCode() { return DecodeExitCode(g_exitCell.load()); }

std::int32_t StoredExitCode() { return g_exitCell.load(); }

int ProcessExitStatus() { return static_cast<int>(static_cast<std::uint32_t>(g_exitCell.load()) & 0xFFu); }

void ExitProgram(std::uint8_t code) {
  SetExitCode(code);
  ::_exit(ProcessExitStatus());
}

}  // namespace ondo
