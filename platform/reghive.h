#pragma once
// One root of the registry kept in one ".reg" file (see registry.h for the
// places and the rules). A RegHive caches the file's tree and reads the file
// again whenever another process has replaced it; changes are made under an
// advisory lock on "<file>.lock" and written back atomically.
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/regfile.h"

namespace ondo::platform {

// Writes `bytes` to `path` through a temp file in the same folder, flushed
// and renamed over `path`, then flushes the folder. The file gets `mode`.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, mode_t mode, std::string* error);

class RegHive {
 public:
  RegHive(std::string path, RegRoot root);
  ~RegHive();
  RegHive(const RegHive&) = delete;
  RegHive& operator=(const RegHive&) = delete;

  // The hive behind `root` at its current place (the place follows the
  // environment, so each test gets its own).
  static std::shared_ptr<RegHive> For(RegRoot root);

  const std::string& Path() const { return path_; }
  RegRoot Root() const { return root_; }
  mode_t FileMode() const { return root_ == HKEY_CURRENT_USER ? 0600 : 0644; }

  // Whether this process may change the file (it, or the folder that would
  // hold it, is writable).
  bool CanWrite() const;

  // Runs `read` on the current tree (inside a TRegistryReadBatch, the tree
  // of the batch's first look at the file).
  void Read(const std::function<void(const RegKey&)>& read);

  // Runs `change` on the current tree under the file lock and writes the
  // file when it returns true. Returns what `change` returned. Raises
  // ERegistryException when the change is refused or cannot be written
  // (the file then stays as it was); exceptions of `change` pass on.
  bool Modify(const std::function<bool(RegKey&)>& change);

 private:
  // Reads the file again when another process replaced it; `mayReuse`: not
  // when this hive already looked during the thread's read batch.
  void Refresh(bool mayReuse = false);
  void Look();
  void Forget();
  void Load(int fd);
  void EnsureFolder() const;

  const std::string path_;
  const RegRoot root_;
  std::mutex mutex_;
  RegKey tree_;
  int heldFd_ = -1;     // the file last read; held open so its inode stays unique
  struct stat loaded_ {};
  bool absent_ = false;      // the last look found no file
  bool unreadable_ = false;  // the file exists but cannot be read
  bool badPending_ = false;  // malformed content not yet kept as "<file>.bad"
  std::string badBytes_;
  std::uint64_t lookedInBatch_ = 0;  // the read batch of the last look (0: none)
};

}  // namespace ondo::platform
