#include "mainwindow/commands/copyduplicates.h"

#include <gtest/gtest.h>

#include <vector>

namespace ondo {
namespace {

TDateTime At(int year, int month, int day, int hour, int minute) {
  TDateTime value = 0;
  EXPECT_TRUE(EncodeDateTime(year, month, day, hour, minute, 0, 0, value));
  return value;
}

// A folder whose items all match the filter; it records the filter asked.
class TFakeFolder : public IOutlookItemFinder {
 public:
  explicit TFakeFolder(std::vector<TOutlookItemFacts> items) : items_(std::move(items)) {}
  std::optional<TOutlookItemFacts> FindFirst(const std::string& filter) override {
    filter_ = filter;
    next_ = 0;
    return FindNext();
  }
  std::optional<TOutlookItemFacts> FindNext() override {
    if (next_ >= items_.size()) return std::nullopt;
    return items_[next_++];
  }
  std::string filter_;

 private:
  std::vector<TOutlookItemFacts> items_;
  std::size_t next_ = 0;
};

TEST(CopyDuplicatesTest, TheFilterDoublesApostrophesAndLeavesOutSubjectsThatStartOrEndWithOne) {
  const TDateTime m = At(2026, 12, 28, 14, 5);
  const TDateTime c = At(2026, 12, 27, 9, 30);
  const std::string times = "[LastModificationTime] >= \"12/28/2026 2:05 PM\"  AND "
                            "[LastModificationTime] <= \"12/28/2026 2:06 PM\"  AND "
                            "[CreationTime] >= \"12/27/2026 9:30 AM\"  AND [CreationTime] <= \"12/27/2026 9:31 AM\" ";
  EXPECT_EQ(AlreadyInFolderFilter({m, c, "O'Brien", true}, true), "[subject] = 'O''Brien'  AND " + times);
  for (const char* subject : {"'x'", "'x", "x'", ""}) {
    SCOPED_TRACE(subject);
    EXPECT_EQ(AlreadyInFolderFilter({m, c, subject, true}, true), times);
  }
  // Without a mark: the 24-hour time, "PM" after hours above 12.
  EXPECT_EQ(OutlookFilterDate(m, false), "12/28/2026 14:05 PM");
  EXPECT_EQ(OutlookFilterDate(c, false), "12/27/2026 9:30 ");
  EXPECT_EQ(OutlookFilterDate(At(2026, 12, 27, 12, 0), false), "12/27/2026 12:00 ");
}

TEST(CopyDuplicatesTest, AMatchCountsOnlyAsAMailWithTheExactTimesAndTheSubjectWhereTheFilterLeftItOut) {
  const TDateTime m = At(2026, 12, 28, 14, 5);
  const TDateTime c = At(2026, 12, 27, 9, 30);
  const TOutlookItemFacts same{m, c, "Budget", true};
  TFakeFolder holds({same});
  EXPECT_TRUE(AlreadyInFolder(same, holds, true));
  EXPECT_NE(holds.filter_.find("[subject] = 'Budget'"), std::string::npos);

  TFakeFolder near({{m + 1.0 / 2880, c, "Budget", true}, {m, c, "Budget", false}});  // half a minute later; no mail
  EXPECT_FALSE(AlreadyInFolder(same, near, true));

  const TOutlookItemFacts quoted{m, c, "'draft'", true};
  TFakeFolder others({{m, c, "other", true}, {m, c, "'draft'", true}});
  EXPECT_TRUE(AlreadyInFolder(quoted, others, true));
  EXPECT_EQ(others.filter_.find("[subject]"), std::string::npos);
  TFakeFolder onlyOthers({{m, c, "other", true}});
  EXPECT_FALSE(AlreadyInFolder(quoted, onlyOthers, true));
  TFakeFolder empty({});
  EXPECT_FALSE(AlreadyInFolder(same, empty, true));
}

}  // namespace
}  // namespace ondo
