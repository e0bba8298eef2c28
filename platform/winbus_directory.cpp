/*
 * Keeps one small text file per published window in a shared folder, plus a table that gives
 * message names their numbers. An entry records the owning process and its start time, and lookups
 * compare both with the running system before reporting the window. Nothing sweeps the folder
 * separately: the lookup that meets a dead entry deletes it. Processes share no memory here, so
 * entries are replaced by rename and the table is guarded by a file lock.
 */
#include "platform/winbus_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/folders.h"
#include "platform/lineescape.h"
#include "platform/process.h"

namespace ondo::platform::directory {
namespace {

// The fixed width matters, since ParseEntryName accepts exactly 18 characters: handle 0x2a becomes
// "w-000000000000002a".
std::string EntryName(HWND hwnd) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "w-%016" PRIx64, hwnd);
  return buf;
}

struct Entry {
  WindowInfo info;
  std::uint64_t start = 0;
};

// The handle comes from the caller, as the file does not hold it. Lines without '=' and unknown
// keys are skipped.
std::optional<Entry> ReadEntryFile(const std::string& path, HWND hwnd) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  Entry e;
  e.info.hwnd = hwnd;
  std::string line;
  while (std::getline(in, line)) {
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "pid") e.info.pid = static_cast<pid_t>(std::strtol(value.c_str(), nullptr, 10));
    else if (key == "start") e.start = std::strtoull(value.c_str(), nullptr, 10);
    else if (key == "class") e.info.className = UnescapeLine(value);
    else if (key == "title") e.info.title = UnescapeLine(value);
  }
  // A missing or non-numeric pid ends up as 0 and is rejected here.
  if (e.info.pid <= 0) return std::nullopt;
  return e;
}

// The pid alone is not enough, because the system reuses pids; a later process with the same pid
// has another start time.
bool EntryAlive(const Entry& e) {
  return ProcessAlive(e.info.pid) && ProcessStartTime(e.info.pid) == e.start;
}

// Removes a dead process's entry, and its socket when no process has the pid.
void RemoveDead(const std::string& folder, const Entry& e) {
  unlink(JoinPath(folder, EntryName(e.info.hwnd)).c_str());
  // The socket name holds only the pid, so if a new process now has that pid, the socket may be
  // its own and must stay.
  if (!ProcessAlive(e.info.pid)) unlink(SocketPath(folder, e.info.pid).c_str());
}

// The length check also skips the ".tmp" files of WriteEntry, whose names have 22 characters.
bool ParseEntryName(const char* name, HWND* hwnd) {
  if (std::strncmp(name, "w-", 2) != 0 || std::strlen(name) != 18) return false;
  char* end = nullptr;
  *hwnd = std::strtoull(name + 2, &end, 16);
  return end && *end == '\0';
}

}  // namespace

std::string SocketPath(const std::string& folder, pid_t pid) {
  return JoinPath(folder, "p-" + std::to_string(pid) + ".sock");
}

// Writes a temporary file and renames it over the entry, so a reader sees the old entry or the
// complete new one, never half of it.
bool WriteEntry(const std::string& folder, const WindowInfo& info, std::string* error) {
  const std::string path = JoinPath(folder, EntryName(info.hwnd));
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << "pid=" << info.pid << "\nstart=" << ProcessStartTime(info.pid) << "\nclass=" << EscapeLine(info.className)
        << "\ntitle=" << EscapeLine(info.title) << "\n";
    // Closing flushes the buffer, so the test below also catches a write that fails only then,
    // such as on a full disk.
    out.close();
    if (!out) {
      if (error) *error = "cannot write " + temp;
      unlink(temp.c_str());
      return false;
    }
  }
  if (rename(temp.c_str(), path.c_str()) != 0) {
    if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
    unlink(temp.c_str());
    return false;
  }
  return true;
}

void RemoveEntry(const std::string& folder, HWND hwnd) { unlink(JoinPath(folder, EntryName(hwnd)).c_str()); }

std::optional<WindowInfo> ReadLiveEntry(const std::string& folder, HWND hwnd) {
  auto e = ReadEntryFile(JoinPath(folder, EntryName(hwnd)), hwnd);
  if (!e) return std::nullopt;
  if (!EntryAlive(*e)) {
    RemoveDead(folder, *e);
    return std::nullopt;
  }
  return e->info;
}

std::vector<WindowInfo> ListLive(const std::string& folder) {
  std::vector<WindowInfo> out;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return out;
  // Remembers the verdict per pid and start time, so a process with ten windows is checked once.
  std::map<std::pair<pid_t, std::uint64_t>, bool> alive;
  while (dirent* d = readdir(dir)) {
    HWND hwnd = 0;
    if (!ParseEntryName(d->d_name, &hwnd)) continue;
    auto e = ReadEntryFile(JoinPath(folder, d->d_name), hwnd);
    if (!e) continue;
    auto key = std::make_pair(e->info.pid, e->start);
    auto it = alive.find(key);
    if (it == alive.end()) it = alive.emplace(key, EntryAlive(*e)).first;
    if (it->second) out.push_back(e->info);
    else RemoveDead(folder, *e);
  }
  closedir(dir);
  // readdir promises no order, so the result is sorted by handle.
  std::sort(out.begin(), out.end(), [](const WindowInfo& a, const WindowInfo& b) { return a.hwnd < b.hwnd; });
  return out;
}

// Returns the number already recorded for the name, or appends the next one; 0 means failure or a
// full table. The name must not contain a line break, since each line is one record.
std::uint32_t MessageNumber(const std::string& folder, const std::string& name) {
  const std::string path = JoinPath(folder, "messages");
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return 0;
  std::uint32_t number = 0;
  // The lock covers both the search and the append; otherwise two processes could give the same
  // number to different names.
  if (flock(fd, LOCK_EX) == 0) {
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    // Starting one below the range makes an empty table yield 0xC000; if the highest recorded is
    // 0xC004, the next is 0xC005.
    std::uint32_t highest = kFirstRegisteredMessage - 1;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      auto space = line.find(' ');
      if (space == std::string::npos) continue;
      auto id = static_cast<std::uint32_t>(std::strtoul(line.substr(0, space).c_str(), nullptr, 16));
      if (id < kFirstRegisteredMessage || id > kLastRegisteredMessage) continue;
      // Compares all the text after the first space, so names may contain spaces themselves.
      if (line.compare(space + 1, std::string::npos, name) == 0) {
        number = id;
        break;
      }
      highest = std::max(highest, id);
    }
    if (number == 0 && highest < kLastRegisteredMessage) {
      char head[16];
      std::snprintf(head, sizeof head, "%x ", highest + 1);
      // A table whose last line lost its line break (a crash mid-write)
      // must not swallow the new name.
      std::string add = (!text.empty() && text.back() != '\n' ? "\n" : "") + std::string(head) + name + "\n";
      if (lseek(fd, 0, SEEK_END) >= 0 && write(fd, add.data(), add.size()) == static_cast<ssize_t>(add.size())) {
        number = highest + 1;
      }
    }
    flock(fd, LOCK_UN);
  }
  close(fd);
  return number;
}

}  // namespace ondo::platform::directory
