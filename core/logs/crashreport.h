#pragma once
// Crash and error reports. Every error report of the program, from any
// thread, goes to ReportError. On the user-interface thread the report is
// written at once (HandleCrash); from another thread it is copied into a
// TDumpExceptionInfoStruct and posted to the main window as
// WM_SHOW_CRASH_REPORT, whose handler passes it to HandleCrashReportMessage
// on the user-interface thread. Before a main window is known, a report from
// another thread is written on that thread, without asking the user.
//
// Every form of a report runs on the user-interface thread: the crash query
// form only there and only with a main window known; the upload decision that
// may follow a report (with its consent form and its wait of up to 5 s for
// the upload) runs there too, posted to the Qt application when the report
// was written on another thread, so a worker never waits for a form. The
// decision runs after the report lock is released.
//
// A report is a block in "crash.log" in the data folder (the first report of
// a run creates the file anew, later ones append) and in "usage.log": version
// and date, module bases, the message with folder paths cut to file names,
// the address and stack of the last exception, a description (automatic, or
// typed by the user in the crash query form) and a description of the
// machine. A report may then start the usage-log upload.
//
// Contexts that end in "(NON CRASH)" mark errors the program survives; an
// empty context asks the user for a description. Headless (no display), a
// crash whose description is automatic is also written to the event log, as
// the crash query form's text is.
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <thread>

#include "platform/winbus.h"

namespace ondo {

constexpr std::uint32_t WM_SHOW_CRASH_REPORT = platform::WM_USER + 513;

// The record posted with WM_SHOW_CRASH_REPORT (lParam points at it).
struct TDumpExceptionInfoStruct : platform::MessagePayload {
  char contextText[1024] = {};
  char messageText[1024] = {};
  bool outOfResources = false;
  bool windowsError = false;
  bool offerUpload = false;
};

// The main window and the user-interface thread; a zero window (the default)
// makes reports from other threads be written where they arise.
void SetCrashReportTarget(platform::HWND mainWindow, std::thread::id uiThread);

void ReportError(const std::string& context, const std::string& message, bool outOfResources, bool windowsError,
                 bool offerUpload);
// The exception's message (or "No message"); std::bad_alloc counts as out of
// resources, std::system_error as a failed system call.
void ReportException(const std::string& context, const std::exception* error, bool offerUpload);
void ReportException(const std::string& context, std::exception_ptr error, bool offerUpload);
void ReportUnhandledException(const std::string& context, const std::exception* error);

// Writes the report; on the user-interface thread (or, before a main window
// is known, on any thread).
void HandleCrash(const std::string& context, const std::string& message, bool outOfResources, bool windowsError,
                 bool offerUpload);

// The main window's handler of WM_SHOW_CRASH_REPORT.
void HandleCrashReportMessage(platform::Msg& msg);

// Runs `work`; an exception that leaves it is reported as an unhandled
// exception of the named thread (with the upload offered) and goes no further.
void RunReportingExceptions(const std::string& threadName, const std::function<void()>& work);

// Folder paths in a message become file names: "Cannot open
// C:\data\x\file.txt now" gives "Cannot open file.txt now", and every
// absolute POSIX path becomes its last component.
std::string CutFolderPaths(const std::string& message);

// The report text (lines separated by CR LF) for a message.
std::string CrashReportText(const std::string& message);

// The machine description lines written after the description.
std::string MachineDescription();

// The description submitted through the crash query form in this run.
std::string LastSubmittedDescription();

}  // namespace ondo
