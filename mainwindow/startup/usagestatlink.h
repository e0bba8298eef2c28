#pragma once
// What the main window tells the install and usage-statistics subsystem:
// a use counted for the usage pings, the anonymous records of the search on
// screen and of where an activated search came from, and the throttled
// warm-up fetch of a web address. Until that subsystem installs its link
// the default records nothing. User-interface thread.
#include <string>

#include "search/saved/searchlocator.h"

namespace ondo {

class TSearchNodeData;

class TUsageStatLink {
 public:
  virtual ~TUsageStatLink() = default;
  virtual void RecordUse() {}
  // The current tab's kind, the main search text, the selection's locator,
  // the saved search on screen (null when none) and the origin.
  virtual void LogSearch(int /*tabKind*/, const std::string& /*searchText*/, const TSearchLocator& /*locator*/,
                         const TSearchNodeData* /*nodeData*/, const std::string& /*origin*/) {}
  virtual void RememberSearchFrom(int /*tabKind*/, const std::string& /*searchText*/,
                                  const TSearchLocator& /*locator*/, const TSearchNodeData* /*nodeData*/,
                                  const std::string& /*origin*/) {}
  // A command clicked on a bar: the current tab's kind, where the click came
  // from ("Toolbar", "Menu", "Context_Menu", "Shortcut Key" or empty), the
  // result list's first selected row (-1 none), the saved search on screen
  // and the command's caption.
  virtual void LogItemAction(int /*tabKind*/, const std::string& /*source*/, int /*firstSelectedRow*/,
                             const TSearchNodeData* /*nodeData*/, const std::string& /*caption*/) {}
  // A web search from the search bar: the current tab and the saved search
  // on screen (null when none).
  virtual void LogWebSearch(int /*tabId*/, const TSearchNodeData* /*nodeData*/) {}
  // Fetches the address in the background, the reply dropped, at most once
  // every `seconds` (sources/portal/downloadpage.h).
  virtual void PingUrlThrottled(const std::string& url, int seconds);
};

// Null sets the default. Not owned; outlives every use.
void SetUsageStatLink(TUsageStatLink* link);
TUsageStatLink& UsageStatLink();

}  // namespace ondo
