/*
 * Decides what a folder walk does with one path, from facts handed in by the caller.
 * DecideFolderScope settles the folder first, and the content mode it gives is what the content
 * status functions work from. For an item already stored, that status and the result of
 * EntryDiffersFromItem meet in NeedsReindexing. TScopeSnapshot runs the same scope decision on its
 * own copy of the folder list. The folder lookup is a binary search followed by a climb over
 * parent links, so the list must be sorted by path and its links must fit its order.
 */
#include "scanning/files/contentdecisions.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "core/text/numbers.h"

namespace ondo {
namespace {

// Stored times keep about ten decimals of a day and are decoded to the
// millisecond, so an unchanged entry differs from its item by well below
// this.
constexpr double kSameTimeSlackSeconds = 0.001;

std::uint32_t StateOf(const TIndexedFolderEntry& entry) { return entry.state & kFolderStateBits; }
// The upper bits hold the parent's index plus one: 3 there means entry 2, and 0 gives -1, no
// parent.
int ParentOf(const TIndexedFolderEntry& entry) { return static_cast<int>(entry.state >> kFolderParentShift) - 1; }
bool ListedBelow(const TIndexedFolderEntry& entry) { return (entry.state & kFolderListedBelowBit) != 0; }

// An empty prefix matches nothing, so a folder that is not set does not claim every path.
bool StartsWith(const std::string& text, const std::string& prefix) {
  return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

// Scanned and content mode of a folder state word.
void ApplyState(std::uint32_t state, TFolderScope& scope) {
  // The descend flag is left as it is; the callers settle it.
  switch (state) {
    case kFolderNothing:
    case kFolderStoredAll: scope.scanned = false; scope.contentMode = kContentNone; break;
    case kFolderNames: scope.scanned = true; scope.contentMode = kContentNone; break;
    case kFolderEverything: scope.scanned = true; scope.contentMode = kContentAll; break;
    default: scope.scanned = true; scope.contentMode = kContentSelected; break;
  }
}

bool RecycleBinReached(std::int32_t state) {
  return state == kFolderNames || state == kFolderSelected || state == kFolderEverything;
}

// Steps through the indexed-folder list; false when the defaults stand.
bool ApplyFolderList(const std::string& folder, const TScopeFacts& facts, TFolderScope& scope) {
  if (facts.folders == nullptr || facts.folders->empty()) return false;
  const std::vector<TIndexedFolderEntry>& list = *facts.folders;
  const auto at = std::lower_bound(list.begin(), list.end(), folder,
                                   [](const TIndexedFolderEntry& e, const std::string& p) { return e.path < p; });
  const int d = static_cast<int>(at - list.begin());
  const bool exact = at != list.end() && at->path == folder;
  int i = d;
  if (exact) {
    // A listed folder with any other state keeps the default and is walked. An excluded one is
    // entered only to reach listed folders below it.
    if (StateOf(list[i]) == kFolderNothing) scope.descend = ListedBelow(list[i]);
  } else {
    if (d == 0) return false;
    // The entry just before the insertion point is the nearest listed ancestor or lies below it,
    // if there is one. With "/a/", "/a/b/" and "/a/c/" listed, "/a/bz/" falls at 2. Entry 1,
    // "/a/b/", is no prefix of it, so the climb goes on to entry 0, "/a/". It ends at -1 when no
    // ancestor is listed, and the defaults then stay.
    i = d - 1;
    while (i >= 0 && !StartsWith(folder, list[i].path)) i = ParentOf(list[i]);
  }
  if (i >= 0) ApplyState(StateOf(list[i]), scope);
  // Paths below the folder sort directly from its own place on, so looking at entry d alone is
  // enough.
  if (!exact && scope.descend && !scope.scanned) {
    // An excluded folder is still walked when a listed folder lies below it.
    scope.descend = d < static_cast<int>(list.size()) && StartsWith(list[d].path, folder);
  }
  return true;
}

}  // namespace

std::string FolderOfPath(const std::string& path) {
  if (path.empty() || path.back() == '/') return path;
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool IsTrashFolder(const std::string& folder, const std::string& homeTrash, std::uint32_t uid) {
  if (StartsWith(folder, homeTrash)) return true;
  // The closing "/" in both patterns keeps user 100 from matching "/.Trash-1000/".
  const std::string id = std::to_string(uid);
  return folder.find("/.Trash-" + id + "/") != std::string::npos ||
         folder.find("/.Trash/" + id + "/") != std::string::npos;
}

bool IsPrivateFolder(const std::string& folder, const TScopeFacts& facts) {
  if (StartsWith(folder, facts.dataFolder)) return true;
  return facts.isPublisherPath && facts.isPublisherPath(folder);
}

TFolderScope DecideFolderScope(const std::string& path, const TScopeFacts& facts) {
  const std::string folder = FolderOfPath(path);
  TFolderScope scope;
  const std::int32_t bin = facts.recycleBinState;
  // The trash test comes before the folder list, so a listed folder cannot change the scope of a
  // trash inside it.
  if (facts.isTrashPath && facts.isTrashPath(folder)) {
    ApplyState(bin == kFolderInherit ? kFolderNothing : static_cast<std::uint32_t>(bin), scope);
    // Listed folders are not looked up inside a trash, so one that is not scanned has nothing to
    // be entered for.
    scope.descend = scope.scanned;
  } else if (StartsWith(folder, facts.productTempFolder)) {
    scope = {false, kContentNone, false};
  } else if (ApplyFolderList(folder, facts, scope)) {
    const bool diskRoot =
        std::find(facts.diskRoots.begin(), facts.diskRoots.end(), folder) != facts.diskRoots.end();
    // A mount's trash lies below its root, so an excluded root must still be entered for the walk
    // to get there. Its other subfolders are decided on their own and stay excluded.
    if (!scope.descend && diskRoot && RecycleBinReached(bin)) scope.descend = true;
  }
  // This comes last to override the content mode of whichever branch applied. Names are still
  // scanned and subfolders still walked as decided above.
  if (IsPrivateFolder(folder, facts)) scope.contentMode = kContentNone;
  return scope;
}

TScopeSnapshot::TScopeSnapshot(const TScopeFacts& facts, bool noDescent)
    : facts_(facts), noDescent_(noDescent) {
  // The copied facts still point at the caller's list until the next step points them at this
  // object's own. A missing list becomes an empty one, which ApplyFolderList treats alike.
  if (facts.folders != nullptr) folders_ = *facts.folders;
  facts_.folders = &folders_;
  facts_.isPublisherPath = nullptr;
}

bool TScopeSnapshot::Descends(const std::string& folder) const {
  return !noDescent_ && DecideFolderScope(folder, facts_).descend;
}

// Only what decides the descent counts; the trash test is made from the
// user's folders and id, which do not change while the program runs.
bool TScopeSnapshot::SameAs(const TScopeSnapshot& other) const {
  // The data folder is not compared, because it changes only the content mode.
  return noDescent_ == other.noDescent_ && folders_ == other.folders_ &&
         facts_.recycleBinState == other.facts_.recycleBinState &&
         facts_.productTempFolder == other.facts_.productTempFolder && facts_.diskRoots == other.facts_.diskRoots;
}

std::int32_t FileContentStatus(int contentMode, bool selected, std::uint64_t size, std::int64_t maxContentSize) {
  if (contentMode == kContentNone) return kStatusFolderExcluded;
  const bool wanted = contentMode == kContentSelected ? selected : true;
  // The cast comes before the subtraction, so an empty file gives -1 and does not wrap round. With
  // a limit of 1000, a file of 1001 bytes still passes and one of 1002 is too large. Size is
  // tested before the extension, so a large file with an unselected extension is reported as too
  // large.
  if (static_cast<std::int64_t>(size) - 1 > maxContentSize) return kStatusTooLarge;
  return wanted ? kStatusContent : kStatusExtensionExcluded;
}

std::int32_t CurrentContentStatus(const TStoredItemFacts& item, const TFolderScope& scope, bool selected,
                                  std::int64_t maxContentSize) {
  if (item.client != "Files") return kStatusNotAFile;
  std::string flags = item.flags;
  // Short flags are filled up with "0" so the positions read below exist: "1" becomes "100".
  if (flags.size() < 3) flags.append(3 - flags.size(), '0');
  // A failed extraction is reported before path, size or folder are looked at.
  if (flags[0] == '1') return kStatusFailed;
  const bool indexed = flags[1] == '1';
  if (item.path.empty() || item.path.back() == '/' || !item.size) return kStatusNotAFile;
  std::int32_t status;
  if (scope.contentMode == kContentNone) {
    status = kStatusFolderExcluded;
  } else if (scope.contentMode == kContentSelected && !selected) {
    status = kStatusExtensionExcluded;
  } else if (*item.size - 1 > maxContentSize) {
    status = kStatusTooLarge;
  } else {
    status = indexed ? kStatusIndexedWanted : kStatusNotYetIndexed;
  }
  // An indexed item that would now be refused gets one common status whatever the reason: too
  // large (5) becomes 4 when indexed and stays 5 when not. NeedsReindexing acts on 4 and lets 5
  // pass.
  return indexed && status != kStatusIndexedWanted ? kStatusIndexedUnwanted : status;
}

std::vector<double> LocalDateTimeInstants(TDateTime value) {
  DateTimeParts parts;
  std::vector<double> instants;
  if (value == 0 || !DecodeDateTime(value, parts)) return instants;
  // The time is tried as standard and as daylight-saving time, and mktime shifts the hour when the
  // claim does not fit the date. If the clocks go back from 3:00 to 2:00, 2:30 survives both ways
  // and gives two instants 3600 seconds apart.
  for (const int dst : {0, 1}) {
    std::tm local{};
    local.tm_year = parts.year - 1900;
    local.tm_mon = parts.month - 1;
    local.tm_mday = parts.day;
    local.tm_hour = parts.hour;
    local.tm_min = parts.minute;
    local.tm_sec = parts.second;
    local.tm_isdst = dst;
    const std::time_t seconds = std::mktime(&local);
    // A reading that the zone does not have moves the wall-clock time.
    if (seconds == static_cast<std::time_t>(-1) || local.tm_hour != parts.hour || local.tm_min != parts.minute) {
      continue;
    }
    const double instant = static_cast<double>(seconds) + parts.millisecond / 1000.0;
    // Readings that come to the same instant are kept once.
    if (std::find(instants.begin(), instants.end(), instant) == instants.end()) instants.push_back(instant);
  }
  return instants;
}

bool EntryDiffersFromItem(const TDirectoryEntry& entry, const std::string& storedDate, const std::string& storedSize) {
  std::int64_t size = 0;
  // The sign is tested before the cast, since a negative number would turn into a huge unsigned
  // one.
  if (!TextToInt64(storedSize, size) || size < 0 || static_cast<std::uint64_t>(size) != entry.size) return true;
  double day = 0;
  if (!TextToNumber(storedDate, day)) return true;
  // The common case first: the entry's time read in the zone in force now
  // is the stored one.
  if (std::fabs(EntryModifiedTime(entry) - day) * 86400.0 <= kSameTimeSlackSeconds) return false;
  // The comparison is now made in seconds since 1970, against each instant the stored local time
  // can mean. If it means none, the loop does not run and the entry counts as changed.
  const double modified =
      static_cast<double>(entry.modifiedSeconds) + static_cast<double>(entry.modifiedNanoseconds) / 1e9;
  for (const double stored : LocalDateTimeInstants(day)) {
    if (std::fabs(modified - stored) <= kSameTimeSlackSeconds) return false;
  }
  return true;
}

bool NeedsReindexing(const TReindexFacts& facts) {
  // One return serves both cases: a changed entry gives true, and an unchanged folder gives false
  // without looking at content or access.
  if (facts.isFolder || facts.changed) return facts.changed;
  if (facts.contentStatusNow == kStatusIndexedUnwanted) return true;
  if (facts.contentStatusNow == kStatusNotYetIndexed && !facts.keptWithoutViewer) return true;
  // A difference in access counts only where access is checked at all.
  return facts.checkAccess && !facts.accessUnchanged;
}

}  // namespace ondo
