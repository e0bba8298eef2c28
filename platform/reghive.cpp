#include "platform/reghive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/eventlog.h"
#include "platform/folders.h"
#include "platform/registry.h"

namespace ondo::platform {
namespace {

std::string ParentOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, std::string& out) {
  out.clear();
  char buf[65536];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buf, static_cast<size_t>(n));
  }
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Holds an exclusive flock on a lock file for as long as it lives.
class FileLock {
 public:
  FileLock(const std::string& path, mode_t mode) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, mode);
    if (fd_ < 0) {
      error_ = ErrnoText("cannot open " + path);
      return;
    }
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        error_ = ErrnoText("cannot lock " + path);
        ::close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return fd_ >= 0; }
  const std::string& Error() const { return error_; }

 private:
  int fd_ = -1;
  std::string error_;
};

// Temp files of writers that were killed before their rename.
void RemoveStaleTemps(const std::string& path) {
  std::string prefix = BaseOf(path) + ".tmp-";
  std::string folder = ParentOf(path);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (dirent* e = ::readdir(dir)) {
    if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0) {
      ::unlink(JoinPath(folder, e->d_name).c_str());
    }
  }
  ::closedir(dir);
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& bytes, mode_t mode, std::string* error) {
  std::string temp = path + ".tmp-XXXXXX";
  int fd = ::mkstemp(temp.data());
  auto fail = [&](const std::string& what) {
    if (error) *error = ErrnoText(what);
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return false;
  };
  if (fd < 0) {
    if (error) *error = ErrnoText("cannot create a temp file beside " + path);
    return false;
  }
  if (::fchmod(fd, mode) != 0) return fail("cannot set the mode of " + temp);
  if (!WriteAll(fd, bytes)) return fail("cannot write " + temp);
  if (::fsync(fd) != 0) return fail("cannot flush " + temp);
  if (::close(fd) != 0) {
    fd = -1;
    return fail("cannot close " + temp);
  }
  fd = -1;
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot replace " + path);
  int dirFd = ::open(ParentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

RegHive::RegHive(std::string path, RegRoot root) : path_(std::move(path)), root_(root) {}

RegHive::~RegHive() { Forget(); }

namespace {

std::atomic<std::uint64_t> g_lastBatch{0};
thread_local std::uint64_t t_batch = 0;
// The hives the thread's batch has found, by root.
thread_local std::array<std::shared_ptr<RegHive>, 3> t_batchHives;

}  // namespace

TRegistryReadBatch::TRegistryReadBatch() : outermost_(t_batch == 0) {
  if (outermost_) t_batch = ++g_lastBatch;
}

TRegistryReadBatch::~TRegistryReadBatch() {
  if (!outermost_) return;
  t_batch = 0;
  for (auto& hive : t_batchHives) hive.reset();
}

std::uint64_t TRegistryReadBatch::Current() { return t_batch; }

std::shared_ptr<RegHive> RegHive::For(RegRoot root) {
  static std::mutex slotsMutex;
  static std::array<std::shared_ptr<RegHive>, 3> slots;
  std::shared_ptr<RegHive>* batchHive = t_batch != 0 ? &t_batchHives[static_cast<size_t>(root)] : nullptr;
  if (batchHive && *batchHive) return *batchHive;
  std::string path = RegistryHivePath(root);
  std::lock_guard<std::mutex> lock(slotsMutex);
  auto& slot = slots[static_cast<size_t>(root)];
  if (!slot || slot->Path() != path) slot = std::make_shared<RegHive>(path, root);
  if (batchHive) *batchHive = slot;
  return slot;
}

bool RegHive::CanWrite() const {
  std::string folder = ParentOf(path_);
  if (::access(path_.c_str(), F_OK) == 0) {
    return ::access(path_.c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK | X_OK) == 0;
  }
  // The file is still to be made: the nearest existing folder above decides.
  while (::access(folder.c_str(), F_OK) != 0 && folder != "/" && folder != ".") folder = ParentOf(folder);
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

void RegHive::Forget() {
  if (heldFd_ >= 0) ::close(heldFd_);
  heldFd_ = -1;
  absent_ = false;
  lookedInBatch_ = 0;
}

void RegHive::Load(int fd) {
  std::string bytes;
  struct stat st {};
  if (!ReadAll(fd, bytes) || ::fstat(fd, &st) != 0) {
    ::close(fd);
    Forget();
    tree_.Clear();
    unreadable_ = true;
    return;
  }
  Forget();
  heldFd_ = fd;
  loaded_ = st;
  unreadable_ = false;
  tree_.Clear();
  RegFileContent content = ParseRegText(bytes);
  for (const auto& section : content.sections) {
    if (section.root != root_) {
      content.problems.push_back({section.line, "a key of another root than " + std::string(RegRootName(root_))});
    } else if (!ApplyRegSection(tree_, section)) {
      content.problems.push_back({section.line, "the root itself cannot be deleted"});
    }
  }
  badPending_ = !content.problems.empty();
  badBytes_ = badPending_ ? bytes : std::string();
  if (badPending_) {
    std::sort(content.problems.begin(), content.problems.end(),
              [](const RegFileProblem& a, const RegFileProblem& b) { return a.line < b.line; });
    const RegFileProblem& first = content.problems.front();
    std::string text = "The registry file " + path_ + " is malformed at line " + std::to_string(first.line) +
                       ": " + first.text;
    if (content.problems.size() > 1) {
      text += " (" + std::to_string(content.problems.size()) + " bad lines in all, the first at line " +
              std::to_string(first.line) + ")";
    }
    text += ". Bad lines were skipped; the file is kept as " + path_ + ".bad before it is next written.";
    LogEvent(EventType::Error, text);
  }
}

void RegHive::Refresh(bool mayReuse) {
  const std::uint64_t batch = TRegistryReadBatch::Current();
  if (mayReuse && batch != 0 && lookedInBatch_ == batch) return;
  Look();
  lookedInBatch_ = batch;
}

void RegHive::Look() {
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) {
    if (errno == ENOENT) {
      if (!absent_) {
        Forget();
        tree_.Clear();
        absent_ = true;
        unreadable_ = false;
        badPending_ = false;
      }
    } else {
      Forget();
      tree_.Clear();
      unreadable_ = true;
    }
    return;
  }
  if (heldFd_ >= 0 && SameFile(st, loaded_)) return;
  int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    Forget();
    tree_.Clear();
    unreadable_ = errno != ENOENT;
    absent_ = errno == ENOENT;
    return;
  }
  Load(fd);
}

void RegHive::Read(const std::function<void(const RegKey&)>& read) {
  std::lock_guard<std::mutex> lock(mutex_);
  Refresh(true);
  read(tree_);
}

void RegHive::EnsureFolder() const {
  std::string folder = ParentOf(path_);
  const char* forced = std::getenv("ONDO_REGISTRY_DIR");
  if (root_ == HKEY_CURRENT_USER && !(forced && *forced)) {
    std::string error;
    if (!EnsurePrivateFolder(folder, &error)) throw ERegistryException(error);
    return;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) throw ERegistryException("cannot create " + folder + ": " + ec.message());
}

bool RegHive::Modify(const std::function<bool(RegKey&)>& change) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!CanWrite()) throw ERegistryException("access denied to " + path_);
  EnsureFolder();
  FileLock fileLock(path_ + ".lock", FileMode());
  if (!fileLock.Held()) throw ERegistryException(fileLock.Error());
  Refresh();
  if (unreadable_) throw ERegistryException("cannot read " + path_);
  bool changed = false;
  try {
    changed = change(tree_);
  } catch (...) {
    Forget();  // the tree may be half changed: read the file again next time
    throw;
  }
  if (!changed) return false;
  std::string error;
  if (badPending_) {
    if (!WriteFileAtomically(path_ + ".bad", badBytes_, FileMode(), &error)) {
      Forget();
      throw ERegistryException("cannot keep the malformed " + path_ + ": " + error);
    }
    badPending_ = false;
    badBytes_.clear();
  }
  RemoveStaleTemps(path_);
  if (!WriteFileAtomically(path_, FormatRegText(root_, {}, tree_), FileMode(), &error)) {
    Forget();
    throw ERegistryException(error);
  }
  // Nobody else writes while the lock is held: what is on disk is our tree.
  Forget();
  int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0 && ::fstat(fd, &loaded_) == 0) {
    heldFd_ = fd;
  } else if (fd >= 0) {
    ::close(fd);
  }
  return true;
}

}  // namespace ondo::platform
