#pragma once
// The private messages of the desktop main window: who may send each, and
// the handlers of the main-window handler table (core/mainwindowhandlers.h)
// that are the window's own.
//
// Senders. The numbers from 0x5F6 to 0x606, 0x40A and 0x414 come from
// threads of this process only (some carry records); from any other process
// they are refused and logged. 0x401 (the tray helper), 0x5F4 and 0x5F5 (a
// second copy) come from the user's own processes; the message layer reaches
// no others. Copy-data identifiers above 132 are text-access messages that
// never belong to this thread: logged and dropped.
//
// All of this runs on the user-interface thread.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/winbus.h"
#include "scanning/scannersetup.h"

namespace ondo {

inline constexpr std::uint32_t WM_SYSTRAY_NOTIFY = 0x401;
inline constexpr std::uint32_t WM_RESUME_PARKED_THREAD = 0x414;
inline constexpr std::uint32_t WM_OPEN_PENDING_SEARCH = 0x5F4;
inline constexpr std::uint32_t WM_SET_SERVER_MODE = 0x5F5;
inline constexpr std::uint32_t WM_SCANNER_PROGRESS = 0x5F7;
// 0x5FC, 0x5FD and 0x600 are the start-up set-up's (scanning/scannersetup.h).
inline constexpr std::uint32_t WM_SIGNON_RESULT = 0x603;

// The copy-data identifiers the window takes.
inline constexpr std::uint64_t kCopyDataExternalSearch = 128;
inline constexpr std::uint64_t kCopyDataServerRequest = 129;
inline constexpr std::uint64_t kCopyDataLastUIId = 132;

enum class TMessageOrigin { AnyProcess, UserProcesses, ThisProcess };
TMessageOrigin OriginOf(std::uint32_t message);
// Whether the message may be handled, given who sent it.
bool MessageAccepted(const platform::Msg& msg, pid_t ownPid);

// Where a copy-data identifier goes.
enum class TCopyDataRoute { Drop, ExternalSearch, ServerRequest, FileOpen, None };
TCopyDataRoute CopyDataRouteOf(std::uint64_t id, bool fileOpenMode);

// Handlers of copy-data identifiers (an empty one removes it). 129 is the
// search server's; 128 and the file-open host's 1, 2, 6 and 7 are set by the
// parts that handle them (none: the message is not handled).
using TCopyDataHandler = std::function<bool(platform::HWND sender, pid_t senderPid, std::uint64_t id,
                                            const std::string& data, platform::LRESULT& result)>;
void SetCopyDataHandler(std::uint64_t id, TCopyDataHandler handler);

// The window's message handling after its own messages: the sender check,
// then copy-data by identifier, then the handler table. True when handled
// (a refused or dropped message counts as handled).
bool HandleMainWindowMessage(platform::Msg& msg);

// What the handlers need of the window.
struct TWindowMessageTargets {
  // WM_SYSTRAY_NOTIFY with the mouse message of the tray icon.
  std::function<void(std::int64_t mouseMessage)> trayNotify;
  // WM_OPEN_PENDING_SEARCH with the existing file it names.
  std::function<void(const std::string& path)> openSavedSearchFile;
  // WM_ENABLE_INCREMENTAL_TIMER (tab, source) and WM_SET_INCREMENTAL_SCAN_TYPE
  // (database, type, source): the scan schedule's setters.
  std::function<void(std::int32_t tab, std::int32_t source)> enableIncrementalScanTimer;
  std::function<void(std::int32_t database, std::int32_t type, std::int32_t source)> setIncrementalScanType;
};
// Enters the handlers of 0x401, 0x40A, 0x414, 0x5F4, 0x5F7, 0x5FC, 0x5FD,
// 0x600, 0x603 and 0x604 to 0x606 in the handler table.
void InstallWindowMessageHandlers(TWindowMessageTargets targets);

}  // namespace ondo
