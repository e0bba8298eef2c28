#include "core/closerunning.h"

#include <unistd.h>

#include <QString>

#include "core/exitcodes.h"
#include "core/messages.h"
#include "core/processstate.h"
#include "core/singleinstance.h"
#include "core/text/translations.h"
#include "platform/eventlog.h"
#include "platform/folders.h"
#include "platform/process.h"

namespace ondo {
namespace {

TExtractorLookup& ExtractorLookup() {
  static TExtractorLookup lookup;
  return lookup;
}

void EndPublishedProcess(pid_t pid, const char* what) {
  if (pid <= 0 || pid == getpid()) return;
  std::string error;
  if (!platform::EndProcess(pid, kEndProcessGraceMs, &error))
    platform::LogEvent(platform::EventType::Warning, std::string("Could not end ") + what + ": " + error);
}

bool UserAgreesToEndIt() {
  if (!Translations().Loaded()) Translations().LoadFromFolder(platform::ProgramFolder());
  const std::string question =
      QString::fromStdString(Translate("IDS_090")).replace("%s", QString::fromStdString(ProductName())).toStdString();
  return ShowMessageDialog(question, TMsgDlgType::Confirmation, mbYes | mbNo, 0, mrNo) == mrYes;
}

}  // namespace

void SetRunningExtractorLookup(TExtractorLookup lookup) { ExtractorLookup() = std::move(lookup); }

void CloseRunningInstance() {
  const platform::HWND window = ReadWindowHandleValue(kAppWindowHandleValue);
  pid_t pid = 0;
  if (window != 0 && platform::IsWindow(window)) {
    pid = platform::WindowProcessId(window);
    platform::PostMessage(window, platform::RegisterWindowMessage("WM_CLOSE_VANTREL"), 0, 0);
    const TInstanceClock& clock = InstanceClock();
    const std::uint32_t start = clock.nowMs();
    while (InstanceRunning() && clock.nowMs() - start < static_cast<std::uint32_t>(kCloseWaitMs))
      clock.sleep(kClosePollMs);
  }
  if (!InstanceRunning()) return;
  if (!UserAgreesToEndIt()) ExitProgram(kExitMissingModule);
  if (pid <= 0 || pid == getpid()) return;
  if (ExtractorLookup()) EndPublishedProcess(ExtractorLookup()(pid), "the running copy's text extractor");
  EndPublishedProcess(pid, "the running copy");
}

}  // namespace ondo
