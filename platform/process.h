#pragma once
// Starting, waiting for and ending processes.
//
// A program is always started with a list of arguments, never one command
// string that a shell would split. A process is ended by pid only when this
// program started it, or when a live window of this user publishes it (see
// winbus.h), and /proc shows that it belongs to this user.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ondo::platform {

struct StartOptions {
  bool hidden = false;        // no terminal in or out: stdin, stdout and stderr on /dev/null
  bool idlePriority = false;  // the lowest scheduling priority (nice 19)
  std::string workingFolder;  // empty: this process's current folder
};

// A started child process. Movable; dropping it leaves the process running.
class ProcessHandle {
 public:
  ProcessHandle() = default;
  explicit ProcessHandle(pid_t pid) : pid_(pid) {}
  ProcessHandle(ProcessHandle&& other) noexcept;
  ProcessHandle& operator=(ProcessHandle&& other) noexcept;
  ProcessHandle(const ProcessHandle&) = delete;
  ProcessHandle& operator=(const ProcessHandle&) = delete;
  ~ProcessHandle();

  bool Valid() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  // Waits up to timeoutMs (negative: no limit) for the process to end. True
  // when it has ended.
  bool Wait(int timeoutMs);
  bool Finished() const { return finished_; }
  // The exit code once finished: the process's exit status, or 128 + the
  // signal that ended it. -1 before.
  int ExitCode() const { return exitCode_; }

 private:
  bool Reap();

  pid_t pid_ = 0;
  bool finished_ = false;
  int exitCode_ = -1;
};

// Starts `program` (a path, or a name looked up in PATH) with the arguments.
// An invalid handle, with a reason in *error, when it cannot be started.
ProcessHandle StartProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const StartOptions& options = {}, std::string* error = nullptr);

// Ends process `pid`: asks it to end (SIGTERM), and after graceMs ends it
// for good (SIGKILL). Refused (false, with a reason) unless this program
// started the process or a live window of this user publishes it, and it
// belongs to this user. True when the process is gone afterwards.
bool EndProcess(pid_t pid, int graceMs, std::string* error = nullptr);

// Facts about any process from /proc: whether it lives (a zombie does not),
// its user id (-1 when there is no such process, or when its real and
// effective users differ) and its start time in clock ticks since boot (0
// when there is no such process).
bool ProcessAlive(pid_t pid);
long ProcessUid(pid_t pid);
std::uint64_t ProcessStartTime(pid_t pid);

}  // namespace ondo::platform
