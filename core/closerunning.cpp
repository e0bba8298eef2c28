#include "core/closerunning.h"

#include <unistd.h>

#include <QString>

#include "core/exitcodes.h"
#include "core/messages.h"
#include "core/processstate.h"
#include "core/singleinstance.h"
#include "core/translations.h"
#include "platform/eventlog.h"
#include "platform/folders.h"
#include "platform/process.h"

namespace ondo {

void CloseRunningInstance() {
  const platform::HWND window = ReadWindowHandleValue(kAppWindowHandleValue);
  if (window == 0 || !platform::IsWindow(window)) return;
  const pid_t pid = platform::WindowProcessId(window);
  platform::PostMessage(window, platform::RegisterWindowMessage("WM_CLOSE_VANTREL"), 0, 0);
  const TInstanceClock& clock = InstanceClock();
  const std::uint32_t start = clock.nowMs();
  while (InstanceRunning() && clock.nowMs() - start < static_cast<std::uint32_t>(kCloseWaitMs))
    clock.sleep(kClosePollMs);
  if (!InstanceRunning()) return;
  if (!Translations().Loaded()) Translations().LoadFromFolder(platform::ProgramFolder());
  const std::string question =
      QString::fromStdString(Translate("IDS_090")).replace("%s", QString::fromStdString(ProductName())).toStdString();
  if (ShowMessageDialog(question, TMsgDlgType::Confirmation, mbYes | mbNo, 0, mrNo) != mrYes)
    ExitProgram(kExitMissingModule);
  if (pid <= 0 || pid == getpid()) return;
  std::string error;
  if (!platform::EndProcess(pid, 1000, &error))
    platform::LogEvent(platform::EventType::Warning, "Could not end the running copy: " + error);
}

}  // namespace ondo
