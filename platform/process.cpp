#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/folders.h"
#include "platform/winbus.h"

extern char** environ;

namespace ondo::platform {
namespace {

using Clock = std::chrono::steady_clock;

// Children this program started, with their exit code once reaped (-1 until
// then), so that a handle and EndProcess may both wait for the same child.
std::mutex g_childrenMutex;
std::map<pid_t, int>& Children() {
  static auto* children = new std::map<pid_t, int>;
  return *children;
}

bool IsOurChild(pid_t pid) {
  std::lock_guard<std::mutex> lock(g_childrenMutex);
  return Children().count(pid) != 0;
}

int DecodeStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Reaps a child of ours without waiting; returns its exit code, or -1 while
// it runs.
int ReapChild(pid_t pid) {
  std::lock_guard<std::mutex> lock(g_childrenMutex);
  auto it = Children().find(pid);
  if (it == Children().end()) return -1;
  if (it->second >= 0) return it->second;
  int status = 0;
  pid_t r;
  do r = waitpid(pid, &status, WNOHANG);
  while (r < 0 && errno == EINTR);
  if (r == pid) it->second = DecodeStatus(status);
  else if (r < 0 && errno == ECHILD) it->second = 128 + SIGKILL;  // reaped elsewhere
  return it->second;
}

// Waits until `pid` is no process (or a zombie) any more, at most timeoutMs.
bool WaitForExit(pid_t pid, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  auto ended = [&] { return IsOurChild(pid) ? ReapChild(pid) >= 0 : !ProcessAlive(pid); };
  while (!ended()) {
    long left = timeoutMs < 0 ? 1000
                              : std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    if (pidfd >= 0) {
      pollfd p{pidfd, POLLIN, 0};
      poll(&p, 1, static_cast<int>(std::min<long>(left, 1000)));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long>(left, 10)));
    }
  }
  if (pidfd >= 0) close(pidfd);
  return ended();
}

std::string ResolveProgram(const std::string& program) {
  if (program.empty() || program.find('/') != std::string::npos) return program;
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path && *path ? path : "/usr/local/bin:/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::string candidate = JoinPath(dir.empty() ? "." : dir, program);
    struct stat st {};
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return std::string();
}

std::string ReadProcFile(pid_t pid, const char* name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
  if (!in) return std::string();
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The fields of /proc/<pid>/stat after the command name: [0] is the state.
std::vector<std::string> StatFields(pid_t pid) {
  std::vector<std::string> fields;
  if (pid <= 0) return fields;
  std::string stat = ReadProcFile(pid, "stat");
  auto close = stat.rfind(')');
  if (close == std::string::npos) return fields;
  std::istringstream in(stat.substr(close + 1));
  std::string f;
  while (in >> f) fields.push_back(f);
  return fields;
}

}  // namespace

ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept
    : pid_(other.pid_), finished_(other.finished_), exitCode_(other.exitCode_) {
  other.pid_ = 0;
}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept {
  if (this != &other) {
    pid_ = other.pid_;
    finished_ = other.finished_;
    exitCode_ = other.exitCode_;
    other.pid_ = 0;
  }
  return *this;
}

ProcessHandle::~ProcessHandle() = default;

bool ProcessHandle::Reap() {
  if (finished_ || pid_ <= 0) return finished_;
  int code = ReapChild(pid_);
  if (code >= 0) {
    finished_ = true;
    exitCode_ = code;
  }
  return finished_;
}

bool ProcessHandle::Wait(int timeoutMs) {
  if (pid_ <= 0) return false;
  if (Reap()) return true;
  WaitForExit(pid_, timeoutMs);
  return Reap();
}

ProcessHandle StartProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const StartOptions& options, std::string* error) {
  const std::string path = ResolveProgram(program);
  if (path.empty()) {
    if (error) *error = "program not found: " + program;
    return ProcessHandle();
  }
  std::vector<std::string> args;
  args.push_back(program);
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const char* folder = options.workingFolder.empty() ? nullptr : options.workingFolder.c_str();

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    if (error) *error = std::string("pipe: ") + std::strerror(errno);
    return ProcessHandle();
  }
  pid_t pid = fork();
  if (pid == 0) {
    // Child: only async-signal-safe calls until exec.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    int err = 0;
    if (options.idlePriority && setpriority(PRIO_PROCESS, 0, 19) != 0) err = errno;
    if (!err && options.hidden) {
      int null = open("/dev/null", O_RDWR);
      if (null < 0) err = errno;
      else {
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        if (null > 2) ::close(null);
      }
    }
    if (!err && folder && chdir(folder) != 0) err = errno;
    if (!err) {
      execve(path.c_str(), argv.data(), environ);
      err = errno;
    }
    ssize_t ignored = write(report[1], &err, sizeof err);
    (void)ignored;
    _exit(127);
  }
  ::close(report[1]);
  if (pid < 0) {
    if (error) *error = std::string("fork: ") + std::strerror(errno);
    ::close(report[0]);
    return ProcessHandle();
  }
  int childErr = 0;
  ssize_t n;
  do n = read(report[0], &childErr, sizeof childErr);
  while (n < 0 && errno == EINTR);
  ::close(report[0]);
  if (n == static_cast<ssize_t>(sizeof childErr)) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (error) *error = "cannot start " + program + ": " + std::strerror(childErr);
    return ProcessHandle();
  }
  std::lock_guard<std::mutex> lock(g_childrenMutex);
  Children()[pid] = -1;
  return ProcessHandle(pid);
}

bool EndProcess(pid_t pid, int graceMs, std::string* error) {
  auto refuse = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (pid <= 0 || pid == getpid()) return refuse("not a process to end: " + std::to_string(pid));
  const bool ours = IsOurChild(pid);
  if (ours && ReapChild(pid) >= 0) return true;
  if (!ours && !ProcessHasPublishedWindow(pid)) {
    return refuse("process " + std::to_string(pid) + " was not started by this program nor published");
  }
  if (!ProcessAlive(pid)) return true;
  if (ProcessUid(pid) != static_cast<long>(getuid())) {
    return refuse("process " + std::to_string(pid) + " belongs to another user");
  }
  kill(pid, SIGTERM);
  if (WaitForExit(pid, graceMs)) return true;
  kill(pid, SIGKILL);
  if (WaitForExit(pid, 5000)) return true;
  return refuse("process " + std::to_string(pid) + " did not end");
}

bool ProcessAlive(pid_t pid) {
  auto f = StatFields(pid);
  return !f.empty() && f[0] != "Z" && f[0] != "X";
}

long ProcessUid(pid_t pid) {
  if (pid <= 0) return -1;
  std::istringstream in(ReadProcFile(pid, "status"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Uid:", 0) != 0) continue;
    std::istringstream ids(line.substr(4));
    long real = -1, effective = -1;
    ids >> real >> effective;
    // A process whose real and effective users differ is not plainly one user's.
    return real == effective ? real : -1;
  }
  return -1;
}

std::uint64_t ProcessStartTime(pid_t pid) {
  auto f = StatFields(pid);
  // Field 22 of the stat line; [0] here is field 3.
  return f.size() > 19 ? std::strtoull(f[19].c_str(), nullptr, 10) : 0;
}

}  // namespace ondo::platform
