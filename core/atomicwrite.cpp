#include "core/atomicwrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace ondo {
namespace {

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool Fail(std::string* error, const std::string& what, int code) {
  if (error) *error = what + ": " + std::strerror(code);
  return false;
}

}  // namespace

bool ReplaceFileAtomically(const std::string& path, std::string_view content, std::string* error) {
  struct stat existing {};
  bool exists = ::stat(path.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) return Fail(error, "not a file: " + path, EISDIR);
  if (exists && ::access(path.c_str(), W_OK) != 0) return Fail(error, "cannot write " + path, errno);

  std::string pattern = path + ".tmp-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return Fail(error, "cannot create a temp file beside " + path, errno);
  std::string tempPath(name.data());
  auto discard = [&](const std::string& what) {
    int code = errno;
    ::close(fd);
    ::unlink(tempPath.c_str());
    return Fail(error, what, code);
  };

  if (exists && ::fchmod(fd, existing.st_mode & 07777) != 0) return discard("cannot set the mode of " + tempPath);
  const char* data = content.data();
  size_t left = content.size();
  while (left > 0) {
    ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return discard("cannot write " + tempPath);
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  if (::fsync(fd) != 0) return discard("cannot flush " + tempPath);
  if (::close(fd) != 0) {
    int code = errno;
    ::unlink(tempPath.c_str());
    return Fail(error, "cannot close " + tempPath, code);
  }
  if (::rename(tempPath.c_str(), path.c_str()) != 0) {
    int code = errno;
    ::unlink(tempPath.c_str());
    return Fail(error, "cannot replace " + path, code);
  }
  int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace ondo
