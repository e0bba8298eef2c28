#pragma once
// The change queue of the file source: the paths that directory monitors
// reported changed since the last incremental walk, each with an action
// (delete, add, modify). The queue is sorted byte for byte (paths keep their
// case), so a folder ("a/") comes right before everything that lies in it
// and every path below a folder follows it without a gap. It never holds
// more than kChangeQueueLimit entries: a change beyond that empties it and
// stops gathering, so that the next scan walks everything.
//
// The recent-changes set keeps the paths queued as added or modified during
// the current five-second window, so a file written many times is queued
// once. It is emptied every five seconds and whenever the queue is emptied.
//
// Used by the scanner thread only; no lock.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace ondo {

inline constexpr int kChangeDelete = 0;
inline constexpr int kChangeAdd = 1;
inline constexpr int kChangeModify = 2;

inline constexpr std::size_t kChangeQueueLimit = 5000;
inline constexpr std::uint32_t kRecentChangesIntervalMs = 5000;
inline constexpr const char* kStoppedGatheringText = "Filescan: Stopped Dirmon Gathering";

struct TChangeEntry {
  std::string path;  // a folder's with its trailing "/"
  int action = kChangeModify;
};

// What the queue asks of the file scanner. An empty function gives the
// fallback named.
struct TChangeQueueHooks {
  // Whether the main window exists yet. Fallback: true.
  std::function<bool()> mainWindowExists;
  // Whether directory changes are gathered now. Fallback: false.
  std::function<bool()> gathering;
  // Whether the path lies in a private folder (data folder, publisher
  // folders). Fallback: false.
  std::function<bool(const std::string& path)> isPrivatePath;
  // Whether the folder that holds the path is scanned. Fallback: true.
  std::function<bool(const std::string& path)> isScanned;
  // Gathering off; the next scan is a full one.
  std::function<void()> stopMonitoring;
  // A line for the usage log. Fallback: LogUsage.
  std::function<void(const std::string& text)> logUsage;
};

class TChangeQueue {
 public:
  TChangeQueue() = default;
  explicit TChangeQueue(TChangeQueueHooks hooks) : hooks_(std::move(hooks)) {}
  void SetHooks(TChangeQueueHooks hooks) { hooks_ = std::move(hooks); }

  // One change reported by a monitor (see the .cpp for the rules); false
  // when it was dropped (the queue did not change).
  bool QueueDirectoryChange(const std::string& path, int action);
  // Whether a change of the path is of no interest to the index.
  bool IsIgnoredChange(const std::string& path) const;
  // Inserts the path at its sorted place. A path already queued keeps its
  // action, except that an add or a modify replaces a queued delete and an
  // add replaces a queued modify (the later change must be walked).
  void AddChangeEntry(const std::string& path, int action);
  // Empties the recent-changes set (and gives its memory back when large).
  void ClearRecentChanges();

  // The roots of an incremental walk, in queue order: an entry is kept when
  // it is not a delete (a counting pass keeps deletes too) and does not lie
  // below the last kept folder that was added or deleted; every other entry
  // leaves the queue. Unless counting, the queue is emptied afterwards.
  std::vector<TChangeEntry> TakeChangedRoots(bool counting);
  // Empties the queue and the recent-changes set.
  void Clear();

  const std::vector<TChangeEntry>& Entries() const { return entries_; }
  std::size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  // The queued action of the path, -1 when it is not queued.
  int ActionOf(const std::string& path) const;
  bool InRecentChanges(const std::string& path) const { return recent_.count(path) != 0; }

  // Whether `path` lies below `folder` (which ends with "/"): the folder is
  // a shorter prefix of the path. "a/b" lies below "a/"; "a-b" does not.
  static bool LiesBelow(const std::string& path, const std::string& folder);

 private:
  std::vector<TChangeEntry>::iterator Find(const std::string& path);
  std::vector<TChangeEntry>::const_iterator Find(const std::string& path) const;
  void Overflow();

  TChangeQueueHooks hooks_;
  std::vector<TChangeEntry> entries_;  // sorted by path, byte for byte
  std::unordered_set<std::string> recent_;
  std::size_t recentBytes_ = 0;
};

}  // namespace ondo
