#include "mainwindow/startup/startupfacts.h"

#include <QString>
#include <cstdlib>
#include <mutex>

#include "core/settings/buildidentity.h"
#include "core/startmodes.h"
#include "core/text/asciitext.h"
#include "mainwindow/searchbar/externalsearch.h"

namespace ondo {

TStartupFacts TStartupFacts::Current() {
  TStartupFacts facts;
  facts.edition = Edition();
  facts.startMode = StartMode();
  facts.beta = BetaBuild();
  facts.adminMode = IsAdminModeSwitch();
  facts.startedMinimized = StartedMinimized();
  facts.arguments = CommandLine();
  return facts;
}

std::string CommandLineSearchText(const TStartupFacts& facts) {
  if (facts.startMode != smNormal || facts.arguments.empty()) return {};
  const std::string& first = facts.arguments.front();
  if (QString::fromStdString(first).endsWith(QLatin1String(kSavedSearchExtension), Qt::CaseInsensitive)) return {};
  if (IsDeskbandSwitch(first) || EqualsNoCase(first, "-adminmode")) return {};
  std::string text;
  for (const std::string& argument : facts.arguments) text += " " + argument;
  return text;
}

bool StartedMinimized() {
  static std::once_flag once;
  static bool minimized = false;
  std::call_once(once, [] {
    const char* value = std::getenv("ONDO_START_MINIMIZED");
    minimized = value && std::string(value) == "1";
    unsetenv("ONDO_START_MINIMIZED");
  });
  return minimized;
}

}  // namespace ondo
