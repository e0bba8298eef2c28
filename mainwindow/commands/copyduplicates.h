#pragma once
// The duplicate check before an e-mail is copied into an Outlook folder
// (the Outlook layer's copy command): an item of the folder with the same
// last-modification and creation times and the same subject is there
// already. The folder is searched with an Outlook item filter; its dates
// are written in the user's time style, to the minute, so a match is
// checked again on its exact times.
//
// Pure logic over a finder the Outlook layer supplies; any thread that
// owns the finder.
#include <optional>
#include <string>

#include "core/text/dates.h"

namespace ondo {

// What the check reads of an Outlook item.
struct TOutlookItemFacts {
  TDateTime modified = 0;
  TDateTime created = 0;
  std::string subject;
  bool mailItem = true;  // the item is a mail (not a meeting, task, ...)
};

// The items of one folder that match a filter, one after another; nullopt
// when there are no more.
class IOutlookItemFinder {
 public:
  virtual ~IOutlookItemFinder() = default;
  virtual std::optional<TOutlookItemFacts> FindFirst(const std::string& filter) = 0;
  virtual std::optional<TOutlookItemFacts> FindNext() = 0;
};

// Whether the user's time style shows an AM/PM mark (read from the system
// locale's short time format).
bool LocaleShowsAmPm();
// A date of the filter: "ddddd h:nn AMPM" with a mark; otherwise
// "ddddd h:nn " followed by "PM" when the hour is above 12.
std::string OutlookFilterDate(TDateTime value, bool amPm);
// The filter for an item: both times between themselves and one minute
// later, and the subject (apostrophes doubled) unless it is empty or
// begins or ends with an apostrophe. The blanks are the Outlook layer's,
// two before each AND.
std::string AlreadyInFolderFilter(const TOutlookItemFacts& item, bool amPm);
// True when a mail of the folder matching the filter has exactly the item's
// times and, when the subject was left out of the filter, its subject.
bool AlreadyInFolder(const TOutlookItemFacts& item, IOutlookItemFinder& folder, bool amPm);

}  // namespace ondo
