#pragma once
// The search server's settings and the one server object of the program.
//
// Settings (TAdminIni with the administrator flag, so an administrator's
// registry value wins):
//   General ServerMode (off), ServerPort (8118), ServerLocal (on),
//   ProxyPrefix ("ondo"), ProxyHost (""), ShowServerWarning (on);
//   Server ExportTimeout (15 s), IdleTimeout (60 s: a connection without a
//   byte or a reply that long is closed).
// Machine registry "\Software\Ondo\AuthProxy" "OndoServerPort": the port
// the authentication proxy forwards to, written after every start that
// listens on a port other than the value stored there (never while not
// listening). The proxy reads it for each new upstream connection.
//
// User-interface thread only, like the server itself.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/messages.h"

namespace ondo {

class TServer;
class TServerCommands;

inline constexpr int kDefaultServerPort = 8118;
inline constexpr const char* kOndoServerPortValue = "OndoServerPort";
inline constexpr std::uint64_t kServerCopyDataRequest = 129;
inline constexpr std::uint64_t kServerCopyDataReply = 130;

// The server object, or null (none made yet, or the last start failed).
TServer* SearchServer();

// Embedded mode, or General/ServerMode.
bool GetServerMode();
void SetServerMode(bool on);
bool IsSearchServerListening();
bool IsWorkgroupServerEdition();
int GetServerPort();
void SetServerPort(int port);
bool GetServerLocal();
void SetServerLocal(bool on);

// Replaces the server object: listening when GetServerMode (never in the
// portal edition). When the port cannot be opened, a forced error box
// "Unable to start Ondo Server!  The most likely reason is that some other
// process is already using port <port>." CR LF CR LF + the reason, and no
// server object.
void RestartSearchServer();
// Frees the server object (shutdown).
void FreeSearchServer();
// The idle tick of the main window.
void PollSearchServer();

// The main window's start-up: "-setserver" on [port] / off applied, else the
// stored settings; then the privacy warning when the server listens.
void StartSearchServerAtStartup();
// The 1525 message of another copy: on with a port, or off.
void ApplySetServerMessage(bool on, int port);

// A copy-data request (id 129) to the main window `ownWindow` from
// `senderWindow` of process `senderPid`: handled by the server, or answered
// 404 "File not found: OndoServer" when there is none. The reply goes only
// to a window of the sending process.
void HandleServerCopyDataRequest(std::uint64_t senderWindow, pid_t senderPid, std::uint64_t ownWindow,
                                 const std::string& data);

inline constexpr const char* kServerWarningText =
    "WARNING! Ondo is running in server mode.  This means that other users can access the confidential data in "
    "your index.";
inline constexpr const char* kServerWarningHowToDisable =
    "To disable server mode and prevent access to your confidential data, go to the Tools menu, select Options, "
    "and then select Server in the options tree.";

// Shows the privacy warning (a forced modal form) when
// General/ShowServerWarning is on. Headless, the two texts go to the event
// log instead (nothing waits for a click).
void MaybeShowServerWarning();
// The form's factory; the widget layer installs it (no form, no warning).
void SetServerWarningFormFactory(std::function<std::unique_ptr<TModalForm>()> factory);
// What the form's OK stores: ShowServerWarning := not dontShowAgain.
void StoreServerWarningChoice(bool dontShowAgain);

// The commands object each new server gets (search/server/servercommands.h); none:
// every command answers 404.
void SetServerCommandsFactory(std::function<std::unique_ptr<TServerCommands>()> factory);

// Installs the message boxes' serverModeSetting and searchServerListening.
void InstallServerMessageHooks();

// "OndoServerPort" of the machine registry; 0 when missing or unreadable.
int StoredProxyServerPort();

}  // namespace ondo
