#pragma once
// The inotify watches of one watched folder tree, and the translation of
// inotify events into the change list of a directory monitor.
//
// inotify watches one directory per watch, so a tree is watched by a watch
// on every folder the folder walk enters: folders on another file system
// (mount points) and links to folders are left out, as the walk leaves them
// out, and so are the folders that the folder filter turns down (the walk
// does not enter them: they are out of the indexed scope) together with
// everything below them. New folders get their watches (and those of everything already in
// them) as their events arrive; watches of folders that are removed or moved
// away are dropped.
//
// Events become change-list actions, names relative to the watched folder:
// created 1, removed 2, modified 3, renamed from 4, renamed to 5. A move
// within the tree pairs its two halves by cookie (old name 4, then new name
// 5); a half without its partner at the end of a read is a plain removal (4)
// or addition (5).
//
// When events are lost (the kernel's queue overflowed) or a folder cannot be
// watched because the user's watches (or the monitors' allowance of them,
// watchbudget.h) are used up, the tree reports the loss once; after running
// out of watches the tree stays incomplete.
//
// A folder that may not be read (EACCES) cannot be watched and is not
// walked either: it is kept as a denied folder. When its attributes change
// (IN_ATTRIB, a change of its mode, owner or access list) a denied folder
// that can be read now is watched with everything below it and reported as
// added, and a watched folder that can no longer be read is reported as
// added too, so that either is walked again. A watched folder whose search
// words (scanning/files/fileaccess.h) change is reported as added as well,
// so that the access words of everything below it are read again.
//
// Used by one thread at a time (the monitor's).
#include <sys/inotify.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "scanning/files/watchbudget.h"

namespace ondo {

inline constexpr int kDirActionAdded = 1;
inline constexpr int kDirActionRemoved = 2;
inline constexpr int kDirActionModified = 3;
inline constexpr int kDirActionRenamedOld = 4;
inline constexpr int kDirActionRenamedNew = 5;

// Kinds of change a monitor reports (a set of eight bits).
inline constexpr std::uint8_t kNotifyFileName = 1 << 0;
inline constexpr std::uint8_t kNotifyDirName = 1 << 1;
inline constexpr std::uint8_t kNotifyAttributes = 1 << 2;
inline constexpr std::uint8_t kNotifySize = 1 << 3;
inline constexpr std::uint8_t kNotifyLastWrite = 1 << 4;
inline constexpr std::uint8_t kNotifyLastAccess = 1 << 5;
inline constexpr std::uint8_t kNotifyCreation = 1 << 6;
inline constexpr std::uint8_t kNotifySecurity = 1 << 7;

using TDirChanges = std::vector<std::pair<std::string, int>>;
// Whether a folder below the root (its full path with the trailing "/") is
// watched. Called on the thread that uses the tree.
using TFolderFilter = std::function<bool(const std::string& folder)>;

class TWatchTree {
 public:
  // `root` is the watched folder with its trailing "/"; the watches are
  // taken from `budget` (none: no limit of ours, the kernel's still holds);
  // no filter: every folder. The destructor gives the watches back to the
  // budget (the caller closes the descriptor, which drops them).
  TWatchTree(int inotifyFd, std::string root, std::uint8_t kinds, bool subtree,
             std::shared_ptr<TWatchBudget> budget = nullptr, TFolderFilter filter = nullptr);
  ~TWatchTree();
  TWatchTree(const TWatchTree&) = delete;
  TWatchTree& operator=(const TWatchTree&) = delete;

  // The inotify mask that the kinds ask for, 0 when they ask for nothing.
  static std::uint32_t EventMask(std::uint8_t kinds);

  // The watch of the root folder; false with errno when it cannot be set.
  bool WatchRoot();
  // Watches every folder below the folder (relative, "" or "a/b/") that the
  // walk would enter; stops early when `stop` becomes true.
  void WatchBelow(const std::string& relative, const std::atomic<bool>* stop = nullptr);

  // One event; the actions go to `out`.
  void HandleEvent(int wd, std::uint32_t mask, std::uint32_t cookie, const std::string& name, TDirChanges& out);
  // Every event of one buffer read from the descriptor, then EndOfBatch.
  void HandleBuffer(const char* buffer, std::size_t length, TDirChanges& out);
  // The end of one read: unpaired halves of moves.
  void EndOfBatch(TDirChanges& out);

  // The loss since the last call ("" when none).
  std::string TakeLoss();
  // Whether some folder of the tree could not be watched for lack of watches.
  bool WatchesMissing() const { return watchesMissing_; }
  std::size_t WatchCount() const { return byWd_.size(); }
  bool IsWatched(const std::string& relative) const { return byPath_.count(relative) != 0; }
  // The folders (relative, with "/") that may not be read, so are neither
  // watched nor walked.
  const std::set<std::string>& DeniedFolders() const { return denied_; }
  // Whether the denied folders changed since the last call.
  bool TakeDeniedChanged();

 private:
  bool AddWatch(const std::string& relative, int* error);
  bool Enters(const std::string& relative) const { return !filter_ || filter_(root_ + relative); }
  void DropWatchesUnder(const std::string& relative);
  void ForgetWatch(int wd);
  // An IN_ATTRIB of the folder `path` (relative, without "/"); true when it
  // is to be walked again.
  bool AccessChanged(const std::string& path);
  // The same event: true when the folder's search words differ from those
  // it had when it was watched (or at its last change).
  bool SearchWordsChanged(const std::string& path);
  std::string SearchWordsOf(const std::string& relative) const;
  void NoteLoss(const std::string& text);
  bool Reports(std::uint32_t mask) const;

  int fd_;
  std::string root_;
  std::uint8_t kinds_;
  bool subtree_;
  std::shared_ptr<TWatchBudget> budget_;
  std::uint32_t watchMask_;
  TFolderFilter filter_;
  std::unordered_map<int, std::string> byWd_;  // wd -> folder relative to the root ("" or "a/")
  std::map<std::string, int> byPath_;
  std::unordered_map<std::string, std::string> searchWords_;  // folder -> its search words
  std::vector<std::pair<std::uint32_t, std::string>> pendingMoves_;  // cookie, old name
  std::string loss_;
  bool watchesMissing_ = false;
  std::set<std::string> denied_;
  bool deniedChanged_ = false;
};

}  // namespace ondo
