#pragma once
// The process exit code and its rule that the first recorded code wins.
//
// The cell holds the code encoded: 0 and 1 as they are, every other code c as
// c + 999998. The process exit status is the low byte of the stored value, so
// a code c >= 2 reaches the shell as (c + 62) mod 256: normal end 64, nothing
// recorded 65, another copy running 67, a missing module 70, no index library
// 73. At load the cell holds the encoding of 3 (nothing recorded yet).
//
// The cell is written from the user-interface thread; reading is safe anywhere.
#include <cstdint>

namespace ondo {

enum ExitCode : std::uint8_t {
  kExitSelfTestPassed = 0,
  kExitSelfTestFailed = 1,
  kExitNormal = 2,
  kExitNotRecorded = 3,
  kExitRestarted = 4,         // the program restarted itself, or the installer finished
  kExitOtherCopy = 5,         // another copy running or closing, band open, installer refused
  kExitInstallFailed = 6,     // installation or uninstallation cancelled or failed
  kExitChildDestroyed = 7,    // a child window of the main window was destroyed
  kExitMissingModule = 8,     // a start-up file or module missing, declined, session end
  kExitLogOff = 9,            // the session ends because the user logs off
  kExitException = 10,        // shutdown after an unexpected exception
  kExitNoIndexLibrary = 11,   // the index library or its search object could not be created
  kExitHandedOver = 12,       // the program handed over to another program
};

// Encoding of the cell, as stated above.
std::int32_t EncodeExitCode(std::uint8_t code);
std::uint8_t DecodeExitCode(std::int32_t stored);

// Records `code` only while nothing is recorded (RecordedExitCode() == 3).
void SetExitCode(std::uint8_t code);
// The decoded code; 3 while none is recorded.
std::uint8_t RecordedExitCode();
// The stored (encoded) value of the cell.
std::int32_t StoredExitCode();
// What the process hands the operating system: the low byte of the cell.
// The main routine returns this from main().
int ProcessExitStatus();

// SetExitCode(code), then ends the process at once with ProcessExitStatus();
// no destructors, exit handlers or buffered-output flushes run.
[[noreturn]] void ExitProgram(std::uint8_t code);

}  // namespace ondo
