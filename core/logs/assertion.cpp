#include "core/logs/assertion.h"

namespace ondo {

AssertionFailure::AssertionFailure(std::string source, int line)
    : std::logic_error("Assertion failure (" + source + ", line " + std::to_string(line) + ")"),
      source_(std::move(source)),
      line_(line) {}

}  // namespace ondo
