#include "platform/mapi/mapilog.h"

#include <mutex>
#include <utility>

#include "platform/eventlog.h"

namespace ondo::platform::mapi {

namespace {
std::mutex& SinkLock() {
  static std::mutex lock;
  return lock;
}
std::function<void(const std::string&)>& Sink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}
}  // namespace

void SetMapiLogSink(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> guard(SinkLock());
  Sink() = std::move(sink);
}

void MapiLog(const std::string& text) {
  std::function<void(const std::string&)> sink;
  {
    std::lock_guard<std::mutex> guard(SinkLock());
    sink = Sink();
  }
  if (sink) sink(text);
  else LogEvent(EventType::Warning, "MAPI: " + text);
}

}  // namespace ondo::platform::mapi
