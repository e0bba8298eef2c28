// Search engagement of the usage log: how far the user got in each tab visit
// (entered the tab, worked in the result list, searched), one line per level.
#include <cstdint>
#include <string>

#include "core/logs/usagelog.h"

namespace ondo {
namespace {

constexpr std::uint32_t kTypingGraceMs = 1000;

// State of the current tab visit. Kind -1 means no tab yet, and level 0 means no visit is being
// followed. `levelWritten` belongs to the current level, while `activeWritten` lasts for the whole
// visit.
struct Engagement {
  int kind = -1;
  int level = 0;
  bool levelWritten = false;
  bool activeWritten = false;
  bool typedAfterActive = false;
  std::uint32_t tabStart = 0;
};

// User-interface thread only.
Engagement g_engagement;

std::string KindPrefix(int kind) {
  switch (kind) {
    case 0: return "Disk ";
    case 1: return "Web ";
    case 2: return "Email ";
    default: return CurrentUsageLogContext().tabName(kind) + " ";
  }
}

}  // namespace

void BeginTabSession(int kind, bool start) {
  g_engagement.kind = kind;
  if (!start) {
    SetSessionLevel(0);
    return;
  }
  // The level must be set before logging: whether it rises from 0 or falls from an earlier tab's
  // level, this clears `levelWritten`, so "Entry" is written for the new visit.
  SetSessionLevel(1);
  LogSessionLevel();
  g_engagement.activeWritten = false;
  g_engagement.typedAfterActive = false;
  g_engagement.tabStart = CurrentUsageLogContext().tickCount();
}

void SetSessionLevel(int level) {
  Engagement& e = g_engagement;
  if (e.level < level) {
    // Writes the levels being left, not the one reached. Going from 1 to 3 with "Entry" already
    // written adds "Active" at 2 and ends at 3, still unwritten.
    while (e.level < level) {
      LogSessionLevel();
      ++e.level;
      e.levelWritten = false;
    }
  } else {
    e.level = level;
    e.levelWritten = false;
  }
}

void LogSessionLevel() {
  Engagement& e = g_engagement;
  if (e.kind == -1 || e.levelWritten) return;
  std::string word;
  switch (e.level) {
    case 1: word = "Entry"; break;
    case 2:
      // Level 2 may be entered repeatedly, but "Active" is written once per visit.
      if (!e.activeWritten) {
        word = "Active";
        e.activeWritten = true;
      }
      break;
    case 3: word = "Search"; break;
    default: break;
  }
  if (!word.empty()) {
    const UsageLogContext context = CurrentUsageLogContext();
    context.countTabUse(e.kind);
    WriteLogLine(KindPrefix(e.kind) + word);
  }
  e.levelWritten = true;
}

void NoteListPaneEntered() {
  SetSessionLevel(2);
  LogSessionLevel();
}

void NoteSearchActivity(bool searchRan, int searchLength) {
  Engagement& e = g_engagement;
  if (e.level == 0) return;
  if (searchRan) {
    if (searchLength < 2) {
      if (e.typedAfterActive) {
        SetSessionLevel(3);
      } else {
        SetSessionLevel(2);
        LogSessionLevel();
      }
    } else if (e.level < 3) {
      SetSessionLevel(3);
    }
    e.typedAfterActive = false;
    return;
  }
  // Typing in the first 1000 ms of the visit is ignored; 1001 ms counts.
  if (CurrentUsageLogContext().tickCount() - e.tabStart <= kTypingGraceMs) return;
  if (searchLength < 2) SetSessionLevel(3);
  // Tested after the possible rise to 3, so a text shorter than two characters sets the flag too.
  if (e.level >= 2) e.typedAfterActive = true;
}

void ResetSearchEngagement() { g_engagement = Engagement{}; }

}  // namespace ondo
