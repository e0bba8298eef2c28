#pragma once
// The end of the program after an exception that reached the event loop:
// the application's notify runs every event through RunReportingEvent, and
// threads run their work through RunReportingExceptions (core/logs/
// crashreport.h), whose reports come to the main window.
//
// HandleApplicationException:
// 1. a write error (EWriteError) on a full disk or with too little memory
//    shows "You have run out of disk space on your <drive> drive." / "Please
//    free up some disk space and restart <product>." once and makes no
//    report; another write error is reported with the context "Write Error:
//    <code>"; any other exception is reported without context;
// 2. then, each step guarded so that one failure does not stop the others,
//    the window state, the searches trees, the toolbar layout, the scanner
//    settings and "state.ini" are saved;
// 3. the handle values are cleared, "Ondo shutdown by exception" goes to the
//    scan logs, the mail session is ended, and the program ends with exit
//    code 10 (status 72).
// User-interface thread only.
#include <QApplication>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace ondo {

void HandleApplicationException(std::exception_ptr error);

// Delivers one event; an exception leaving `deliver` goes to
// HandleApplicationException. The answer of `deliver`, false after an
// exception (when the end is replaced in tests).
bool RunReportingEvent(const std::function<bool()>& deliver);

// Tests: the end of the program (ExitProgram by default) and the disk-space
// message's shower (ShowMessageDialog by default); empty restores.
void SetExceptionExitForTests(std::function<void(std::uint8_t code)> exit);
void SetDiskFullNoticeForTests(std::function<void(const std::string& text)> show);

// The program's application object: every event through RunReportingEvent.
class TReportingApplication : public QApplication {
 public:
  TReportingApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace ondo
