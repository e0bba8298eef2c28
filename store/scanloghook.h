#pragma once
// Where a scan's log lines go: the writer the scanning side installs (its
// scan log), or the usage log until one is set. Any thread.
#include <functional>
#include <mutex>
#include <string>

namespace ondo {

class TScanLogHook {
 public:
  using Writer = std::function<void(int level, const std::string& line)>;

  // An empty writer sends the lines to the usage log again.
  void Set(Writer writer);
  // The line through the writer (a copy taken under the lock, so it is
  // called without it); never raises.
  void Write(int level, const std::string& line) const;

 private:
  mutable std::mutex mutex_;
  Writer writer_;
};

}  // namespace ondo
