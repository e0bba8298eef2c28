/*
 * Builds one escaped, tab-separated line per entry, appends it to the user's log file under an
 * exclusive lock, then passes the entry to syslog. The line is complete before the file is opened,
 * so the lock is held just for the write. If the file cannot be opened, the syslog step still
 * runs.
 */
#include "platform/eventlog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <syslog.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "platform/folders.h"
#include "platform/lineescape.h"

namespace ondo::platform {
namespace {

const char* TypeName(EventType type) {
  switch (type) {
    case EventType::Error: return "Error";
    case EventType::Warning: return "Warning";
    case EventType::Information: return "Information";
  }
  return "Information";
}

std::string Timestamp() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  // The remainder is the part within the second: a count of 5123 ms gives 123.
  int ms = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  // Converts to UTC, which the closing Z states, into a local struct that threads do not share.
  gmtime_r(&t, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
  return buf;
}

}  // namespace

std::string EventLogPath() { return JoinPath(JoinPath(StateHome(), "ondo"), "events.log"); }

void WriteEventLog(const std::string& source, EventType type, const std::string& text) {
  const std::string line = Timestamp() + "\t" + EscapeLine(source) + "\t" + TypeName(type) + "\t" + EscapeLine(text) + "\n";
  const std::string path = EventLogPath();
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  // O_APPEND places each write at the current end of the file, even after another process has
  // extended it; mode 0600 matters only on creation.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::flock(fd, LOCK_EX);
    ssize_t written = ::write(fd, line.data(), line.size());
    (void)written;
    ::flock(fd, LOCK_UN);
    ::close(fd);
  }
  int priority = type == EventType::Error ? LOG_ERR : type == EventType::Warning ? LOG_WARNING : LOG_INFO;
  ::syslog(LOG_USER | priority, "%s: %s", source.c_str(), EscapeLine(text).c_str());
}

}  // namespace ondo::platform
