#pragma once
// The main window's twenty click counters, in the order of the usage log's
// labels (core/logs/usagelog.h kClickCountLabels), zeroed at start and
// written by the usage log's click-count block, and the usage-stat link's
// process-wide slot. User-interface thread.
#include <vector>

namespace ondo {

enum TClickCounter : int {
  kClickGo = 0,
  kClickStop = 1,
  kClickClear = 2,
  kClickSuggest = 3,
  kClickBack = 4,
  kClickForward = 5,
  kClickRefresh = 6,
  kClickHelp = 7,
  kClickRename = 10,
  kClickDelete = 11,
  kClickRescan = 12,
  kClickOptions = 13,
  kClickTellFriend = 16,
  kClickLeftPane = 17,  // a selection made with the mouse in the result list
};

void CountClick(TClickCounter counter);
std::vector<int> ClickCounts();
void ResetClickCounts();
// Makes the usage log's click-count block read these counters.
void InstallClickCounters();

}  // namespace ondo
