// The command line's search text and the plan of the window's creation.
#include "mainwindow/startup/startupfacts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "core/startmodes.h"
#include "mainwindow/window/createphases.h"

namespace ondo {
namespace {

TEST(StartupFactsTest, CommandLineSearchText) {
  struct Case {
    std::vector<std::string> arguments;
    int mode;
    const char* text;
  };
  // Each argument is added with a blank before it, so "foo" and "bar" give " foo bar". The text
  // stays empty for a name ending in .ONDO, for a leading option even when a word follows it, and
  // in embedded mode.
  const Case cases[] = {
      {{"foo", "bar"}, smNormal, " foo bar"},
      {{}, smNormal, ""},
      {{"x.ONDO"}, smNormal, ""},
      {{"-deskbandsearch", "a"}, smNormal, ""},
      {{"-AdminMode"}, smNormal, ""},
      {{"foo"}, smEmbedded, ""},
  };
  for (const Case& c : cases) {
    TStartupFacts facts;
    facts.arguments = c.arguments;
    facts.startMode = c.mode;
    EXPECT_EQ(CommandLineSearchText(facts), c.text) << (c.arguments.empty() ? "" : c.arguments[0]);
  }
}

// Relies on this being the first read in the process, because the answer is kept after that.
TEST(StartupFactsTest, StartedMinimizedIsReadOnceAndUnset) {
  setenv("ONDO_START_MINIMIZED", "1", 1);
  EXPECT_TRUE(StartedMinimized());
  EXPECT_EQ(std::getenv("ONDO_START_MINIMIZED"), nullptr) << "children do not inherit it";
  // A new value after the first read changes nothing: the answer is still true.
  setenv("ONDO_START_MINIMIZED", "0", 1);
  EXPECT_TRUE(StartedMinimized()) << "read once";
  unsetenv("ONDO_START_MINIMIZED");
}

TEST(StartupFactsTest, CreationPlans) {
  // Phases are compared by name, so a failure prints readable lists instead of numbers.
  const auto names = [](const std::vector<TCreatePhase>& plan) {
    std::vector<std::string> out;
    for (TCreatePhase phase : plan) out.push_back(CreatePhaseName(phase));
    return out;
  };
  const std::vector<std::string> desktop = {
      "Interface", "Header",  "ClearHandles", "Caption", "SearchObjects", "FileViewers", "MessageHandlers",
      "Controls",  "SavedSearches", "Toolbars", "Preview", "RestoreState", "Tabs", "SearchText", "ArmIdle",
      "ScanTimers", "LogFiles", "TempFiles", "CloseSplash", "Show"};
  // The desktop plan without FileViewers, RestoreState, SearchText, TempFiles, CloseSplash and
  // Show; the phases that remain keep their order.
  const std::vector<std::string> embedded = {"Interface",     "Header",   "ClearHandles", "Caption",
                                             "SearchObjects", "MessageHandlers", "Controls", "SavedSearches",
                                             "Toolbars",      "Preview",  "Tabs",         "ArmIdle",
                                             "ScanTimers",    "LogFiles"};
  // The edition must not alter either plan. Whole lists are compared, so a phase that is moved
  // fails just as one that is missing.
  for (int edition : {0, 1, 2, 3}) {
    TStartupFacts facts;
    facts.edition = edition;
    EXPECT_EQ(names(PlanFormCreate(facts, true)), desktop) << edition;
    EXPECT_EQ(names(PlanFormCreate(facts, false)), embedded) << edition;
  }
}

}  // namespace
}  // namespace ondo
