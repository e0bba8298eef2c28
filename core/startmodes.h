#pragma once
// The command line of the program and the start mode it selects, with the
// process-wide values the main routine sets while it starts the program.
//
// Arguments are numbered as on the command line: argument 1 is the first one
// after the program name; a missing argument reads as "". Comparisons are
// exact and case-sensitive unless a function says otherwise.
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace ondo {

enum TStartMode : int {
  smNormal = 0,
  smEmbedded = 1,  // the results window runs as a child of the mail client's window
  smFileOpen = 2,  // another program uses the window to pick items
  smRunTests = 3,  // self-test run under its own base name with fresh data
  smBaseName = 4,  // everything keyed by the base name given in argument 2
};

inline constexpr const char* kTestBaseName = "VNTestData";
inline constexpr const char* kSavedSearchExtension = ".Ondo";

// The command line (without the program name).
void SetCommandLine(std::vector<std::string> arguments);
const std::vector<std::string>& CommandLine();
std::string Argument(int n);

// Sets StartMode and the base name of the process identity from arguments 1
// and 2: "embedded", "fileopen", "runtests", "basename" select their modes;
// any other argument 1 gives mode 0 and the product display name.
void SetStartupMode(const std::string& argument1, const std::string& argument2);
int StartMode();
void SetStartModeValue(int mode);

// Whether a base name can key the data folder, the registry and the mutexes:
// not empty, not "." or "..", and without "/" (it names one folder below the
// data root, never one elsewhere).
bool UsableBaseName(const std::string& baseName);
// The text of the box shown when "basename" is given an unusable one.
std::string UnusableBaseNameText(const std::string& baseName);

// Argument 1 lower-cased is "-uninstall".
bool UninstallSwitchGiven();
// Argument 1 lower-cased is "-adminmode".
bool IsAdminModeSwitch();
// Argument 1 ends with ".Ondo", compared without regard to case.
bool IsSavedSearchArgument();

struct TSetServerSwitch {
  bool on = false;
  int port = 80;
};
// "-setserver" "on" [port] or "-setserver" "off" (switch and word in any
// letter case). A port that is no number in 1..65535 keeps 80.
bool ParseSetServerSwitch(TSetServerSwitch& result);

// Values the main routine sets once while it starts, read by many parts of
// the program (the user-interface thread writes them).
struct TStartValues {
  std::string uninstallEntryName;    // "Ondo", or the edition's product name
  std::string savedSearchesFolder;   // data folder + "/saved searches"
  std::string viewerFolder;          // folder of the document viewer kit
  std::string graphicsModulePath;    // the loaded graphics module, "" when none
  std::thread::id mainThreadId;
  bool firstRunAfterInstall = false;
  bool handOverRequested = false;
  bool newerVersionInstalled = false;
  std::string userEmail;
  bool reportHeapStatusOnCrash = false;
  std::int32_t maxWordBytes = 1048576;
  bool portalFeaturesOn = false;
  bool serverSearchesOn = false;
  std::uint32_t startTimeMs = 0;     // monotonic milliseconds at start
  // Mode flags (cleared before the mode is applied) and their values.
  bool embeddedMode = false;
  bool emailMode = false;
  bool fileOpenMode = false;
  std::int64_t hostWindow = 0;       // embedded: the mail client's window number
  std::uint64_t helperWindow = 0;    // embedded: the mail-client helper window
  std::int64_t embeddedValue1 = 0;
  std::int64_t embeddedValue2 = 0;
  std::int64_t fileOpenCaller = 0;   // fileopen: the calling window
  std::int64_t fileOpenMessage = 0;  // fileopen: the reply message number
  bool fileOpenMultiSelect = false;
  std::int64_t fileOpenCallerValue = 0;
  int fileOpenReplyState = 0;
};
TStartValues& StartValues();

// The mode values of step "apply the mode": embedded takes the host window
// from argument 2; fileopen takes arguments 3, 5, 9 and 11 (each must be an
// integer; std::invalid_argument names the bad text otherwise).
void ApplyStartModeValues(TStartValues& values);

}  // namespace ondo
