#pragma once
// Internal checks. A failed check raises AssertionFailure in the calling
// thread; its text is "Assertion failure" followed by the source and line, so
// whoever catches it can report it as a crash.
#include <stdexcept>
#include <string>

namespace ondo {

class AssertionFailure : public std::logic_error {
 public:
  AssertionFailure(std::string source, int line);
  const std::string& Source() const { return source_; }
  int Line() const { return line_; }

 private:
  std::string source_;
  int line_;
};

// Raises AssertionFailure naming `source` and `line` unless `condition` holds.
inline void Check(bool condition, const char* source, int line) {
  if (!condition) throw AssertionFailure(source, line);
}

}  // namespace ondo

// ONDO_ASSERT(condition, "source"): the check with the caller's line number.
#define ONDO_ASSERT(condition, source) ::ondo::Check((condition), (source), __LINE__)
