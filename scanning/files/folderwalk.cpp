#include "scanning/files/folderwalk.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/eventlog.h"

namespace ondo {
namespace {

// The facts of one listed name: a folder, a regular file or a link to one;
// false for anything else (sockets, pipes, devices, links to folders, names
// gone since the listing).
bool StatEntry(int folderFd, const char* name, TDirectoryEntry& entry, std::uint64_t& device) {
  TEntryKind kind;
  if (!ReadDirectoryEntryAt(folderFd, name, false, entry, &kind)) return false;
  if (kind.link) {
    if (!ReadDirectoryEntryAt(folderFd, name, true, entry, &kind) || !kind.regular) return false;
  } else if (!entry.isFolder && !kind.regular) {
    return false;
  }
  entry.name = name;
  device = kind.device;
  return true;
}

}  // namespace

TDirectoryPusher::TDirectoryPusher(const std::string& folder, bool scanned, TFolderWalkContext context)
    : folder_(folder.empty() || folder.back() != '/' ? folder + "/" : folder),
      scanned_(scanned),
      context_(std::move(context)) {}

TDirectoryPusher::~TDirectoryPusher() { CloseListing(); }

bool TDirectoryPusher::OpenListing() {
  next_ = 0;
  if (listing_ != nullptr) return true;
  listing_ = opendir(folder_.c_str());
  if (listing_ == nullptr) {
    if (!failureLogged_) {
      platform::LogEvent(platform::EventType::Warning,
                         "Filescan: Cannot list folder " + folder_ + ": " + std::strerror(errno));
      failureLogged_ = true;
    }
    return false;
  }
  TDirectoryEntry self;
  TEntryKind kind;
  if (ReadDirectoryEntryAt(dirfd(listing_), ".", false, self, &kind)) device_ = kind.device;
  while (const dirent* item = readdir(listing_)) {
    if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0) continue;
    TListed listed;
    listed.name = item->d_name;
    listed.type = item->d_type;
    listed_.push_back(std::move(listed));
  }
  return true;
}

void TDirectoryPusher::CloseListing() {
  if (listing_ != nullptr) closedir(listing_);
  listing_ = nullptr;
  listed_.clear();
}

bool TDirectoryPusher::NextEntry(TDirectoryEntry& entry, std::uint64_t& device, bool& read) {
  if (listing_ == nullptr) return false;
  const bool fileListing = state_ == 5;
  while (next_ < listed_.size()) {
    TListed& listed = listed_[next_++];
    // Where the listing's own type settles it, no stat is needed: the
    // folder listings only count a regular file, the file listing passes
    // over a folder and leaves a regular file's facts to whoever needs them.
    if (fileListing && listed.type == DT_DIR) continue;
    if (listed.type == DT_REG && listed.read == 0) {
      entry = TDirectoryEntry();
      entry.name = listed.name;
      device = device_;
      read = false;
      return true;
    }
    if (listed.read == 0) {
      listed.read = StatEntry(dirfd(listing_), listed.name.c_str(), listed.entry, listed.device) ? 1 : 2;
    }
    if (listed.read == 1) {
      entry = listed.entry;
      device = listed.device;
      read = true;
      return true;
    }
  }
  return false;
}

void TDirectoryPusher::HandleEntry(const TDirectoryEntry& entry, std::uint64_t device, bool read) {
  const std::string path = folder_ + entry.name;
  // A path too long to be kept whole is left out, with everything below
  // it; the listing that would push it first logs it.
  const bool tooLong = path.size() + (entry.isFolder ? 1 : 0) >= kFilePathCapacity;
  if (tooLong && state_ == (entry.isFolder ? 1 : 5)) FitsFilePath(entry.isFolder ? path + "/" : path);
  // A folder on another file system is the root of its own walk, or none.
  const bool walkedFolder = entry.isFolder && device == device_ && !tooLong;
  switch (state_) {
    case 1:
      if (context_.entriesSeen != nullptr) ++*context_.entriesSeen;
      if (walkedFolder) context_.stack->Push(path + "/", kExpandEntry);
      break;
    case 3:
      if (walkedFolder) context_.stack->Push(path + "/", kItemEntry, true);
      break;
    case 5: {
      if (entry.isFolder || tooLong) break;
      std::int32_t item = -1;
      if (context_.needsIndexing && context_.needsIndexing(folder_, entry.name, read ? &entry : nullptr, item)) {
        context_.stack->Push(path, item);
      } else if (item >= 0) {
        if (context_.markSeen) context_.markSeen(item);
        if (context_.isArchive && context_.isArchive(path) && context_.markItemsUnderSeen) {
          context_.markItemsUnderSeen(path + "/");
        }
      }
      break;
    }
    default: break;
  }
}

bool TDirectoryPusher::Step() {
  TDirectoryEntry entry;
  std::uint64_t device = 0;
  switch (state_) {
    case 0:
    case 2:
    case 4:
      ++state_;
      if (!OpenListing()) return false;
      if (NextEntry(current_, currentDevice_, currentRead_)) return true;
      if (state_ != 3) return false;
      state_ = 4;  // no subfolder items: go on to the files
      return true;
    default: break;
  }
  HandleEntry(current_, currentDevice_, currentRead_);
  bool read = false;
  if (NextEntry(entry, device, read)) {
    current_ = entry;
    currentDevice_ = device;
    currentRead_ = read;
    return true;
  }
  ++state_;
  if (state_ == 2) return scanned_;
  return state_ == 4;
}

}  // namespace ondo
