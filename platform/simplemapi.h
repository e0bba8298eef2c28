#pragma once
// The hand-off of a prepared message to the user's mail program, shaped like
// the Simple MAPI calls (load a client's library, send a message record,
// unload it). The program never sends mail itself: the mail program shows the
// message to the user, who sends it.
//
// The "library" a mail client registers (its "DLLPath") is a hand-off program
// that takes the arguments of xdg-email: one "mailto:" address carrying the
// recipients, the subject and the body, then "--attach <path>" for each
// file. The default library is xdg-email on the PATH, which hands the
// address to the desktop's mail program.
//
// The hand-off program is run with an argument list, never a command string.
// Every text of the message (addresses, subject, body) reaches it only
// percent-encoded inside the one "mailto:" argument, so none of them can
// become an option of the program or a header of the message. The address
// stays within the kernel's limit for one argument (kMaxHandOffArgument
// bytes, with the files' "attach=" parameters that xdg-email adds to it):
// a longer body is cut at a character boundary.
//
// The loaded library is one process-wide value, guarded by a lock; the calls
// may come from any thread (the program makes them on the user-interface
// thread).
#include <cstdint>
#include <string>
#include <vector>

namespace ondo::platform {

inline constexpr std::uint32_t MAPI_TO = 1;
inline constexpr std::uint32_t MAPI_CC = 2;
inline constexpr std::uint32_t MAPI_LOGON_UI = 0x1;
inline constexpr std::uint32_t MAPI_DIALOG = 0x8;
inline constexpr std::uint32_t SUCCESS_SUCCESS = 0;
inline constexpr std::uint32_t MAPI_E_USER_ABORT = 1;
inline constexpr std::uint32_t MAPI_E_FAILURE = 2;

// A recipient: its class (MAPI_TO or MAPI_CC) and its address; the name is
// not handed over.
struct MapiRecipDesc {
  std::uint32_t ulRecipClass = MAPI_TO;
  std::string lpszName;
  std::string lpszAddress;
};

// A file: the position (0xFFFFFFFF: the client places it), the full path and
// the file name part as its display name.
struct MapiFileDesc {
  std::uint32_t nPosition = 0xFFFFFFFF;
  std::string lpszPathName;
  std::string lpszFileName;
};

struct MapiMessage {
  std::string lpszSubject;
  std::string lpszNoteText;  // plain text
  std::vector<MapiRecipDesc> lpRecips;
  std::vector<MapiFileDesc> lpFiles;
};

// The longest argument the kernel passes to a program (its limit of 128 KiB,
// less the closing NUL).
inline constexpr std::size_t kMaxHandOffArgument = 128 * 1024 - 1;
// How long a hand-off program is waited for.
inline constexpr int kHandOffWaitMs = 5000;

// xdg-email found on the PATH; empty when there is none.
std::string DefaultMapiLibrary();

// When no library is loaded: loads `path` (the default library when empty).
// A path with a "/" must name a runnable file; a bare name is looked up on
// the PATH. True when a library is loaded afterwards (also one loaded before).
bool LoadMapiLibrary(const std::string& path);
// Forgets the loaded library.
void UnloadMapiLibrary();
// The loaded library's program; empty when none is loaded.
std::string LoadedMapiLibrary();

// Hands the message to the loaded library (the default library is loaded
// first when none is; it then stays loaded until UnloadMapiLibrary). The
// session, window, flags and reserved values have no meaning for a hand-off
// program: the mail program always shows the message to the user. Results:
// MAPI_E_USER_ABORT (1) when no library can be loaded or the program cannot
// be started; SUCCESS_SUCCESS when the program ended with status 0 within
// kHandOffWaitMs, or still runs then (the mail program started in the
// foreground; it is left running); MAPI_E_FAILURE (2) for any other status.
std::uint32_t MapiSendMail(std::uint64_t session, std::uint64_t uiParam, const MapiMessage& message,
                           std::uint32_t flags, std::uint32_t reserved);

// The arguments the hand-off program gets for a message: the "mailto:"
// address (recipients of class MAPI_TO after "mailto:", separated by ",";
// then "cc=", "subject=" and "body=" parameters for what is not empty; each
// recipient trimmed of blanks, empty ones left out; every byte but the
// unreserved ones percent-encoded), then "--attach" and the path of each file.
std::vector<std::string> HandOffArguments(const MapiMessage& message);

}  // namespace ondo::platform
