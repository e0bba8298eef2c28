/*
 * The decisions about a file's content are checked as pure functions: which rule applies to its
 * folder, whether its size and extension let the content in, what a stored item's state means
 * today, and whether it must be indexed again. Each builds on the one before, as the scope feeds
 * the status and the status feeds the reindexing decision. Most tests are tables with one row per
 * rule or boundary. The tests on dates switch the process's time zone, because stored times are
 * local text.
 */
#include "scanning/files/contentdecisions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "core/text/numbers.h"

namespace ondo {
namespace {

// Packs a list entry as the lookup expects it: the state, the bit for a listed folder below, and
// above them the parent's index plus one. The shift makes -1, no parent, a 0, while the parent at
// index 0 is stored as 1.
TIndexedFolderEntry Listed(const std::string& path, std::uint32_t state, int parent, bool listedBelow) {
  return {path, state | (listedBelow ? kFolderListedBelowBit : 0u) |
                    (static_cast<std::uint32_t>(parent + 1) << kFolderParentShift)};
}

struct ScopeCase {
  const char* path;
  std::int32_t recycleBin;
  TFolderScope expected;
};

TEST(ContentDecisionsTest, FolderScopeFollowsListTrashTempAndPrivateFolders) {
  // Sorted, with hierarchy: /home/me/x/ excluded with a listed folder below
  // it, /home/me/x/keep/ names and content for all, /mnt/names/ names only.
  const std::vector<TIndexedFolderEntry> list = {
      Listed("/home/me/x/", kFolderNothing, -1, true),
      Listed("/home/me/x/keep/", kFolderEverything, 0, false),
      Listed("/mnt/names/", kFolderNames, -1, false),
      Listed("/srv/", kFolderNothing, -1, false),
  };
  TScopeFacts facts;
  // Only a pointer is kept, so the list must outlive the facts. It must also stay sorted, and the
  // parent indexes refer to positions in it.
  facts.folders = &list;
  facts.productTempFolder = "/tmp/ondo-1000/";
  facts.dataFolder = "/home/me/.local/share/Ondo/";
  facts.diskRoots = {"/", "/srv/"};
  facts.isPublisherPath = [](const std::string& f) { return f.rfind("/opt/pub/", 0) == 0; };
  // For user 1000 a disk's trash is either .Trash-1000 or .Trash/1000 at its root.
  facts.isTrashPath = [](const std::string& f) { return IsTrashFolder(f, "/home/me/.local/share/Trash/", 1000); };
  // The nearest listed folder above a path decides, and without one the selected extensions are
  // taken. "/mnt/namesake/" does not fall under "/mnt/names/", because the closing slash is part
  // of the comparison. The user's trash follows the recycle bin value alone, even on the excluded
  // "/srv/": 2 gives names, 3 selected content, 5 all content, and 0 and 1 nothing.
  const ScopeCase cases[] = {
      {"/home/me/doc.txt", 0, {true, kContentSelected, true}},
      {"/home/me/x/", 0, {false, kContentNone, true}},  // walked to reach keep/
      {"/home/me/x/a.txt", 0, {false, kContentNone, true}},
      {"/home/me/x/other/", 0, {false, kContentNone, false}},
      {"/home/me/x/keep/b.bin", 0, {true, kContentAll, true}},
      {"/home/me/x/keep/deep/c.bin", 0, {true, kContentAll, true}},
      {"/mnt/names/sub/d.doc", 0, {true, kContentNone, true}},
      {"/mnt/namesake/e.doc", 0, {true, kContentSelected, true}},
      {"/aaa/f.txt", 0, {true, kContentSelected, true}},  // before every listed folder
      {"/srv/", 0, {false, kContentNone, false}},
      {"/srv/", 3, {false, kContentNone, true}},  // an excluded disk root is walked for its trash
      {"/home/me/.local/share/Trash/files/g.txt", 0, {false, kContentNone, false}},
      {"/home/me/.local/share/Trash/files/g.txt", 1, {false, kContentNone, false}},
      {"/home/me/.local/share/Trash/files/g.txt", 2, {true, kContentNone, true}},
      {"/home/me/.local/share/Trash/files/g.txt", 3, {true, kContentSelected, true}},
      {"/home/me/.local/share/Trash/files/g.txt", 5, {true, kContentAll, true}},
      {"/srv/.Trash-1000/files/h.txt", 5, {true, kContentAll, true}},
      {"/srv/.Trash/1000/files/h.txt", 0, {false, kContentNone, false}},
      {"/srv/.Trash-1001/files/h.txt", 5, {false, kContentNone, false}},  // another user's: /srv/ rules
      {"/tmp/ondo-1000/work/i.txt", 0, {false, kContentNone, false}},
      {"/home/me/.local/share/Ondo/j.txt", 0, {true, kContentNone, true}},
      {"/opt/pub/k.txt", 0, {true, kContentNone, true}},
      {"/Home/me/x/a.txt", 0, {true, kContentSelected, true}},  // paths keep their case
  };
  for (const ScopeCase& c : cases) {
    // One set of facts serves every row; only this value changes between them.
    facts.recycleBinState = c.recycleBin;
    EXPECT_EQ(DecideFolderScope(c.path, facts), c.expected) << c.path << " bin " << c.recycleBin;
  }
}

TEST(ContentDecisionsTest, FolderOfPath) {
  EXPECT_EQ(FolderOfPath("/a/b/c.txt"), "/a/b/");
  // A path that ends in a slash is its own folder, and one without any slash has none.
  EXPECT_EQ(FolderOfPath("/a/b/"), "/a/b/");
  EXPECT_EQ(FolderOfPath("/"), "/");
  EXPECT_EQ(FolderOfPath("c.txt"), "");
}

TEST(ContentDecisionsTest, FileContentStatusBySizeModeAndExtension) {
  constexpr std::int64_t kMax = 1000;
  // Size is judged before the extension, so 5000 bytes with an unselected extension count as too
  // large. The size must be compared in 64 bits: cut to 32, 2^40 would become 0 and pass.
  struct Case {
    int mode;
    bool selected;
    std::uint64_t size;
    std::int32_t expected;
  } cases[] = {
      {kContentSelected, true, 0, kStatusContent},
      {kContentSelected, true, 1001, kStatusContent},  // max + 1 is still taken
      {kContentSelected, true, 1002, kStatusTooLarge},
      {kContentSelected, false, 10, kStatusExtensionExcluded},
      {kContentSelected, false, 5000, kStatusTooLarge},
      {kContentAll, false, 10, kStatusContent},
      {kContentAll, false, 1002, kStatusTooLarge},
      {kContentNone, true, 10, kStatusFolderExcluded},
      {kContentSelected, true, 1ull << 40, kStatusTooLarge},  // no 32-bit overflow
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileContentStatus(c.mode, c.selected, c.size, kMax), c.expected)
        << c.mode << " " << c.selected << " " << c.size;
  }
}

TEST(ContentDecisionsTest, CurrentContentStatusOfStoredItems) {
  constexpr std::int64_t kMax = 1000;
  const TFolderScope selected{true, kContentSelected, true};
  const TFolderScope namesOnly{true, kContentNone, true};
  // The flags are read by position: a 1 in the second place means indexed, and a 1 in the first
  // means failed, which wins in "110". Once content is indexed, any reason against it gives
  // "unwanted"; the reason itself is named only for items without content. That is why 1002 bytes
  // give "too large" with "000" but "unwanted" with "010".
  struct Case {
    TStoredItemFacts item;
    TFolderScope scope;
    bool extensionSelected;
    std::int32_t expected;
  } cases[] = {
      {{"Outlook", "010", "/a/b.txt", 5}, selected, true, kStatusNotAFile},
      {{"Files", "110", "/a/b.txt", 5}, selected, true, kStatusFailed},
      {{"Files", "001", "/a/b/", 5}, selected, true, kStatusNotAFile},
      {{"Files", "000", "/a/b.txt", std::nullopt}, selected, true, kStatusNotAFile},
      {{"Files", "", "/a/b.txt", 5}, selected, true, kStatusNotYetIndexed},  // short flags are padded
      {{"Files", "01", "/a/b.txt", 5}, selected, true, kStatusIndexedWanted},
      {{"Files", "010", "/a/b.txt", 5}, namesOnly, true, kStatusIndexedUnwanted},
      {{"Files", "000", "/a/b.txt", 5}, namesOnly, true, kStatusFolderExcluded},
      {{"Files", "000", "/a/b.txt", 5}, selected, false, kStatusExtensionExcluded},
      {{"Files", "010", "/a/b.txt", 5}, selected, false, kStatusIndexedUnwanted},
      {{"Files", "000", "/a/b.txt", 1002}, selected, true, kStatusTooLarge},
      {{"Files", "010", "/a/b.txt", 1002}, selected, true, kStatusIndexedUnwanted},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CurrentContentStatus(c.item, c.scope, c.extensionSelected, kMax), c.expected)
        << c.item.client << " " << c.item.flags << " " << c.item.path;
  }
}

// Runs the test body in a time zone with daylight-saving time.
class LocalZone {
 public:
  // The old value is copied before setenv, which may invalidate the pointer that getenv returned.
  // The zone belongs to the whole process, so no other thread should be working with local time
  // meanwhile.
  explicit LocalZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~LocalZone() {
    // A variable that was not set before is removed again, not left empty.
    if (saved_) setenv("TZ", saved_->c_str(), 1); else unsetenv("TZ");
    tzset();
  }

 private:
  // Empty when TZ was not set at all, which is different from an empty value.
  std::optional<std::string> saved_;
};

TDirectoryEntry EntryAt(std::int64_t seconds, std::int64_t nanoseconds, std::uint64_t size) {
  TDirectoryEntry entry;
  entry.name = "f.txt";
  entry.size = size;
  entry.modifiedSeconds = seconds;
  entry.modifiedNanoseconds = nanoseconds;
  return entry;
}

// The stored field 4 of an entry, as the file record writes it.
std::string StoredDate(const TDirectoryEntry& entry) { return FormatGeneral(EntryModifiedTime(entry)); }

TEST(ContentDecisionsTest, EntryChangeIsSeenInBothDirectionsAndBySize) {
  // Central European time: one hour ahead of UTC, two in summer, changing on the last Sundays of
  // March and October.
  LocalZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  // 2023-03-26 00:30 UTC (before the spring change) and 2023-10-29 00:30 UTC
  // (inside the repeated hour of autumn), with sub-second parts.
  for (const std::int64_t base : {1679790600LL, 1698539400LL, 1700000000LL}) {
    const TDirectoryEntry stored = EntryAt(base, 123456789, 4096);
    const std::string date = StoredDate(stored);
    const std::string size = "4096";
    // The date passes through text and back. What it loses on the way must not count as a change,
    // while the tenth of a second below must.
    EXPECT_FALSE(EntryDiffersFromItem(stored, date, size)) << base;
    struct Case {
      std::int64_t seconds;
      std::int64_t nanoseconds;
      std::uint64_t size;
    } changes[] = {
        {base + 2, 123456789, 4096},   // an edit two seconds later
        {base, 223456789, 4096},       // a tenth of a second later
        {base - 86400, 0, 4096},       // an older copy put over the file
        {base + 7200, 123456789, 4096},  // (within a repeated hour one hour is not told apart)
        {base, 123456789, 4097},       // same time, other size
    };
    for (const Case& c : changes) {
      EXPECT_TRUE(EntryDiffersFromItem(EntryAt(c.seconds, c.nanoseconds, c.size), date, size))
          << base << " " << c.seconds << "." << c.nanoseconds << " " << c.size;
    }
  }
  const TDirectoryEntry entry = EntryAt(1700000000, 0, 10);
  // A date or size that cannot be read counts as a difference, so the item is indexed again
  // instead of being trusted.
  EXPECT_TRUE(EntryDiffersFromItem(entry, "", "10"));
  EXPECT_TRUE(EntryDiffersFromItem(entry, "x", "10"));
  EXPECT_TRUE(EntryDiffersFromItem(entry, StoredDate(entry), "ten"));
}

TEST(ContentDecisionsTest, StoredLocalTimeIsReadInTheZoneInForce) {
  const TDirectoryEntry entry = EntryAt(1690000000, 0, 1);  // July: summer time
  std::string summerDate;
  {
    // The instant is 04:26:40 UTC, stored here as 06:26:40.
    LocalZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    summerDate = StoredDate(entry);
    EXPECT_FALSE(EntryDiffersFromItem(entry, summerDate, "1"));
  }
  {
    // The same stored local text is another instant once the zone differs.
    LocalZone zone("UTC0");
    // Read as UTC, 06:26:40 lies two hours after the file's real time.
    EXPECT_TRUE(EntryDiffersFromItem(entry, summerDate, "1"));
    EXPECT_FALSE(EntryDiffersFromItem(entry, StoredDate(entry), "1"));
  }
}

TEST(ContentDecisionsTest, ReindexingDecision) {
  // The facts are, in order: folder, changed, content status, whether access is checked, whether
  // it is unchanged, and kept without a viewer.
  struct Case {
    TReindexFacts facts;
    bool expected;
  } cases[] = {
      {{true, false, kStatusNotYetIndexed, true, false}, false},  // a folder: only its change counts
      {{true, true, 0, false, true}, true},
      {{false, true, kStatusIndexedWanted, false, true}, true},
      {{false, false, kStatusIndexedWanted, false, true}, false},
      {{false, false, kStatusNotYetIndexed, false, true}, true},
      // Kept by name while there is no extractor, and there still is none.
      {{false, false, kStatusNotYetIndexed, false, true, true}, false},
      {{false, false, kStatusNotYetIndexed, true, false, true}, true},
      {{false, false, kStatusIndexedUnwanted, false, true}, true},
      {{false, false, kStatusFailed, false, true}, false},  // a failed extraction is not retried
      {{false, false, kStatusFolderExcluded, true, false}, true},
      {{false, false, kStatusFolderExcluded, false, false}, false},
  };
  // A change always leads to reindexing, and for a folder nothing else does. A difference in
  // access counts only when access is checked, and then it outweighs both an excluded folder and a
  // missing extractor. Unwanted content also returns true, since it has to be taken out of the
  // index.
  for (const Case& c : cases) {
    const TReindexFacts& f = c.facts;
    EXPECT_EQ(NeedsReindexing(f), c.expected)
        << f.isFolder << f.changed << " " << f.contentStatusNow << " " << f.checkAccess << f.accessUnchanged
        << f.keptWithoutViewer;
  }
}

}  // namespace
}  // namespace ondo
