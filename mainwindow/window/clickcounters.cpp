/*
 * Keeps the click counts that the usage log reads through a callback, and the current usage-stat
 * link, which is never null.
 */
#include "mainwindow/window/clickcounters.h"

#include <array>

#include "core/logs/usagelog.h"
#include "mainwindow/startup/usagestatlink.h"

namespace ondo {

namespace {

// Sized by the log's labels, so counts and labels stay matched by index.
std::array<int, kClickCountLabels.size()> g_counts{};
TUsageStatLink g_defaultLink;
TUsageStatLink* g_link = &g_defaultLink;

}  // namespace

// A counter outside the array is ignored.
void CountClick(TClickCounter counter) {
  if (counter >= 0 && static_cast<size_t>(counter) < g_counts.size()) ++g_counts[static_cast<size_t>(counter)];
}

std::vector<int> ClickCounts() { return {g_counts.begin(), g_counts.end()}; }

void ResetClickCounts() { g_counts.fill(0); }

// Changes a copy of the current context, so its other fields survive.
void InstallClickCounters() {
  UsageLogContext context = CurrentUsageLogContext();
  context.clickCounts = &ClickCounts;
  SetUsageLogContext(std::move(context));
}

void SetUsageStatLink(TUsageStatLink* link) { g_link = link ? link : &g_defaultLink; }
TUsageStatLink& UsageStatLink() { return *g_link; }

}  // namespace ondo
