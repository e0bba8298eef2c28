#include "store/scanloghook.h"

#include "core/logs/usagelog.h"

namespace ondo {

void TScanLogHook::Set(Writer writer) {
  std::lock_guard lock(mutex_);
  writer_ = std::move(writer);
}

void TScanLogHook::Write(int level, const std::string& line) const {
  Writer writer;
  {
    std::lock_guard lock(mutex_);
    writer = writer_;
  }
  try {
    if (writer)
      writer(level, line);
    else
      WriteLogLine(line, true);
  } catch (...) {
  }
}

}  // namespace ondo
