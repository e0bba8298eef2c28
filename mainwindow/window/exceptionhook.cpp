#include "mainwindow/window/exceptionhook.h"

#include <filesystem>
#include <system_error>

#include "core/exitcodes.h"
#include "core/logs/crashreport.h"
#include "core/logs/usagelog.h"
#include "core/messages.h"
#include "core/processstate.h"
#include "core/retry.h"
#include "core/settings/adminini.h"
#include "core/startupservices.h"
#include "core/text/translations.h"
#include "mainwindow/startup/mailclientlink.h"
#include "mainwindow/commands/mainbars.h"
#include "mainwindow/commands/maincommands.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/window/mainforms.h"
#include "mainwindow/window/systray.h"
#include "platform/eventlog.h"
#include "scanning/scanlog.h"
#include "store/lists/bufferedfile.h"

namespace ondo {

namespace {

std::function<void(std::uint8_t)>& ExitHook() {
  static std::function<void(std::uint8_t)> hook;
  return hook;
}

std::function<void(const std::string&)>& NoticeHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

// One save step; a failure is logged and the next step runs.
void Guarded(const char* what, const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& error) {
    platform::LogEvent(platform::EventType::Warning, std::string(what) + " not saved: " + error.what());
  } catch (...) {
    platform::LogEvent(platform::EventType::Warning, std::string(what) + " not saved.");
  }
}

void SaveBeforeExit() {
  TMainForm* form = MainFormOf(kDesktopInterface);
  if (form) Guarded("Window state", [form] { form->SaveWindowState(false); });
  Guarded("Searches trees", [] { StartupServices().SaveSearchesTrees(); });
  if (form && form->Commands()) Guarded("Toolbar layout", [form] { form->Commands()->Bars().SaveLayout(); });
  Guarded("Scanner settings", [] { StartupServices().SaveScannerSettings(); });
  Guarded("Settings", [] {
    if (TAdminIni* ini = StateIni()) ini->UpdateFile();
  });
}

// The disk-space text of a write error on a full disk; empty otherwise.
std::string DiskFullText(const EWriteError& error) {
  const std::string folder = Identity().dataFolder;
  std::optional<uint64_t> free;
  std::error_code failed;
  const std::filesystem::space_info space = std::filesystem::space(folder, failed);
  if (!failed) free = space.available;
  if (!IsLowResource(error.ErrorCode(), free, std::nullopt)) return {};
  return Translate("IDS_489") + DriveRootOf(folder) + " " + Translate("IDS_490") + "\r\n" + Translate("IDS_491") +
         ProductName() + ".";
}

}  // namespace

void SetExceptionExitForTests(std::function<void(std::uint8_t code)> exit) { ExitHook() = std::move(exit); }
void SetDiskFullNoticeForTests(std::function<void(const std::string& text)> show) { NoticeHook() = std::move(show); }

void HandleApplicationException(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const EWriteError& write) {
    const std::string text = DiskFullText(write);
    if (!text.empty()) {
      if (NoticeHook()) {
        NoticeHook()(text);
      } else {
        ShowMessageDialog(text, TMsgDlgType::Error, mbOK, 0, mrOk);
      }
    } else {
      ReportException("Write Error: " + std::to_string(write.ErrorCode()), &write, true);
    }
  } catch (const std::exception& other) {
    ReportException("", &other, true);
  } catch (...) {
    ReportException("", std::current_exception(), true);
  }
  SaveBeforeExit();
  Guarded("Window handles", [] {
    WriteMainWindowHandle(0);
    WriteAppWindowHandle(true, 0);
  });
  Guarded("Scan logs", [] { LogAllPimScans("Ondo shutdown by exception", 1); });
  Guarded("Mail session", [] { MailClientLink().CleanupMAPI(true); });
  if (ExitHook()) {
    ExitHook()(kExitException);
    return;
  }
  ExitProgram(kExitException);
}

bool RunReportingEvent(const std::function<bool()>& deliver) {
  try {
    return deliver();
  } catch (...) {
    HandleApplicationException(std::current_exception());
    return false;
  }
}

bool TReportingApplication::notify(QObject* receiver, QEvent* event) {
  return RunReportingEvent([&] { return QApplication::notify(receiver, event); });
}

}  // namespace ondo
