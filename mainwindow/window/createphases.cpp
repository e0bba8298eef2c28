#include "mainwindow/window/createphases.h"

namespace ondo {

namespace {

struct PhaseInfo {
  TCreatePhase phase;
  const char* name;
  bool desktopOnly;
};

constexpr PhaseInfo kPhases[] = {
    {TCreatePhase::Interface, "Interface", false},
    {TCreatePhase::Header, "Header", false},
    {TCreatePhase::ClearHandles, "ClearHandles", false},
    {TCreatePhase::Caption, "Caption", false},
    {TCreatePhase::SearchObjects, "SearchObjects", false},
    {TCreatePhase::FileViewers, "FileViewers", true},
    {TCreatePhase::MessageHandlers, "MessageHandlers", false},
    {TCreatePhase::Controls, "Controls", false},
    {TCreatePhase::SavedSearches, "SavedSearches", false},
    {TCreatePhase::Toolbars, "Toolbars", false},
    {TCreatePhase::Preview, "Preview", false},
    {TCreatePhase::RestoreState, "RestoreState", true},
    {TCreatePhase::Tabs, "Tabs", false},
    {TCreatePhase::SearchText, "SearchText", true},
    {TCreatePhase::ArmIdle, "ArmIdle", false},
    {TCreatePhase::ScanTimers, "ScanTimers", false},
    {TCreatePhase::LogFiles, "LogFiles", false},
    {TCreatePhase::TempFiles, "TempFiles", true},
    {TCreatePhase::CloseSplash, "CloseSplash", true},
    {TCreatePhase::Show, "Show", true},
};

}  // namespace

std::vector<TCreatePhase> PlanFormCreate(const TStartupFacts& /*facts*/, bool desktop) {
  std::vector<TCreatePhase> plan;
  for (const PhaseInfo& info : kPhases) {
    if (info.desktopOnly && !desktop) continue;
    plan.push_back(info.phase);
    if (!desktop && info.phase == TCreatePhase::LogFiles) break;
  }
  return plan;
}

const char* CreatePhaseName(TCreatePhase phase) {
  for (const PhaseInfo& info : kPhases)
    if (info.phase == phase) return info.name;
  return "?";
}

}  // namespace ondo
