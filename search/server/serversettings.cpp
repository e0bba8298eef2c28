/*
 * Keeps the server in a function-local static and replaces it as a whole when its mode or port
 * changes. The setter writes the setting first; RestartSearchServer then destroys the old server,
 * reads the settings afresh into a TServerConfig and builds the next server with commands from the
 * installed factory. A commands factory therefore has to be installed before the start that should
 * use it. The local-only switch is the exception and reaches a running server directly. A start
 * that ends up listening passes its port on to the proxy's registry value.
 */
#include "search/server/serversettings.h"

#include <algorithm>

#include "core/settings/adminini.h"
#include "core/settings/buildidentity.h"
#include "core/startmodes.h"
#include "platform/registry.h"
#include "platform/winbus.h"
#include "search/server/server.h"
#include "search/server/servercommands.h"
#include "search/server/serveridentity.h"

namespace ondo {
namespace {

// Holds null before the first start, after a failed one and after FreeSearchServer, so callers
// test the pointer at each use instead of keeping it.
std::unique_ptr<TServer>& ServerObject() {
  static std::unique_ptr<TServer> server;
  return server;
}

std::function<std::unique_ptr<TModalForm>()>& WarningFormFactory() {
  static std::function<std::unique_ptr<TModalForm>()> factory;
  return factory;
}

std::function<std::unique_ptr<TServerCommands>()>& CommandsFactory() {
  static std::function<std::unique_ptr<TServerCommands>()> factory;
  return factory;
}

// Without a state ini the read helpers give the default, and WriteBoolSetting drops the value
// without a message.
bool ReadBoolSetting(const std::string& section, const std::string& key, bool def) {
  TAdminIni* ini = StateIni();
  return ini ? ini->AdminReadBool(section, key, def, true) : def;
}

int ReadIntSetting(const std::string& section, const std::string& key, int def) {
  TAdminIni* ini = StateIni();
  return ini ? ini->AdminReadInteger(section, key, def, true) : def;
}

std::string ReadStringSetting(const std::string& section, const std::string& key, const std::string& def) {
  TAdminIni* ini = StateIni();
  return ini ? ini->AdminReadString(section, key, def, true) : def;
}

void WriteBoolSetting(const std::string& section, const std::string& key, bool value) {
  if (TAdminIni* ini = StateIni()) ini->AdminWriteBool(section, key, value, true);
}

// The proxy follows the port the server listens on.
void HandOverPortToProxy(int port) {
  // Ports of 0 and below are ruled out first, because 0 is also what StoredProxyServerPort gives
  // for "nothing stored". An unchanged port returns here, before the machine key is opened for
  // writing.
  if (port <= 0 || StoredProxyServerPort() == port) return;
  try {
    platform::TRegistry registry;
    registry.SetRootKey(platform::HKEY_LOCAL_MACHINE);
    if (registry.OpenKey(kAuthProxyKey, true)) registry.WriteString(kOndoServerPortValue, std::to_string(port));
  } catch (const std::exception&) {
    // The proxy keeps its old port; nothing else depends on it.
  }
}

// A snapshot: a setting changed later reaches the server through the next restart. The caller
// decides about listening, since that depends on the edition as well as on the stored mode.
TServerConfig ConfigFromSettings(bool listen) {
  TServerConfig config;
  config.listen = listen;
  config.port = GetServerPort();
  config.localOnly = GetServerLocal();
  config.proxyHost = ReadStringSetting("General", "ProxyHost", "");
  config.urlPrefix = ReadStringSetting("General", "ProxyPrefix", "ondo");
  config.exportTimeoutMs = ReadIntSetting("Server", "ExportTimeout", 15) * 1000;
  // Seconds become milliseconds: 60 gives 60000, while 0 or a negative setting is raised to 1 and
  // gives 1000.
  config.idleTimeoutMs = std::max(1, ReadIntSetting("Server", "IdleTimeout", 60)) * 1000;
  return config;
}

}  // namespace

TServer* SearchServer() { return ServerObject().get(); }

bool GetServerMode() { return StartValues().embeddedMode || ReadBoolSetting("General", "ServerMode", false); }

bool IsSearchServerListening() { return SearchServer() && SearchServer()->Listening(); }

bool IsWorkgroupServerEdition() { return Edition() == kEditionWorkgroupServer; }

int GetServerPort() { return ReadIntSetting("General", "ServerPort", kDefaultServerPort); }

bool GetServerLocal() { return ReadBoolSetting("General", "ServerLocal", true); }

void SetServerMode(bool on) {
  const bool old = GetServerMode();
  WriteBoolSetting("General", "ServerMode", on);
  // Compares the effective mode before and after the write, not the value written: in embedded
  // mode, writing off leaves GetServerMode true, so a running server stays as it is. Without a
  // server object a start is tried in either case.
  if (GetServerMode() != old || !SearchServer()) RestartSearchServer();
}

void SetServerPort(int port) {
  if (TAdminIni* ini = StateIni()) ini->AdminWriteInteger("General", "ServerPort", port, true);
  TServer* server = SearchServer();
  // Compares with the port the server really holds. A server that isn't listening is left alone;
  // the stored port counts at its next start.
  if (server && server->Listening() && server->Port() != port) RestartSearchServer();
}

void SetServerLocal(bool on) {
  if (on == GetServerLocal()) return;
  WriteBoolSetting("General", "ServerLocal", on);
  if (TServer* server = SearchServer()) server->SetLocalOnly(on);
}

int StoredProxyServerPort() {
  try {
    platform::TRegistry registry(platform::KEY_READ);
    registry.SetRootKey(platform::HKEY_LOCAL_MACHINE);
    if (!registry.OpenKeyReadOnly(kAuthProxyKey) || !registry.ValueExists(kOndoServerPortValue)) return 0;
    // Text that doesn't begin with a number makes std::stoi throw, which ends as 0 like a missing
    // value.
    return std::stoi(registry.ReadString(kOndoServerPortValue));
  } catch (const std::exception&) {
    return 0;
  }
}

void RestartSearchServer() {
  // The old server goes first; otherwise it would still exist, possibly holding the port, while
  // the new one tries to open the same port.
  ServerObject().reset();
  // When this is false a server object is still built, so that copy-data requests have a server to
  // handle them.
  const bool listen = GetServerMode() && Edition() != kEditionPortal;
  const TServerConfig config = ConfigFromSettings(listen);
  try {
    ServerObject() =
        std::make_unique<TServer>(config, CommandsFactory() ? CommandsFactory()() : std::unique_ptr<TServerCommands>());
  } catch (const std::exception& error) {
    ShowMessageDialog("Unable to start Ondo Server!  The most likely reason is that some other process is already "
                      "using port " +
                          std::to_string(config.port) + ".\r\n\r\n" + error.what(),
                      TMsgDlgType::Error, mbOK, 0, mrOk, true);
    // The constructor threw before the assignment, so the server pointer is still null and the
    // proxy's port stays untouched.
    return;
  }
  if (ServerObject()->Listening()) HandOverPortToProxy(ServerObject()->Port());
}

void FreeSearchServer() { ServerObject().reset(); }

void PollSearchServer() {
  if (TServer* server = SearchServer()) server->Poll();
}

void StartSearchServerAtStartup() {
  TSetServerSwitch server;
  if (ParseSetServerSwitch(server)) {
    // No server exists yet at start-up, so this call makes one even when the switch repeats the
    // stored mode. The port follows as a second step and restarts only a server listening on
    // another port.
    SetServerMode(server.on);
    if (server.on) SetServerPort(server.port);
  } else {
    RestartSearchServer();
  }
  if (IsSearchServerListening()) MaybeShowServerWarning();
}

void ApplySetServerMessage(bool on, int port) {
  SetServerMode(on);
  if (on) SetServerPort(port);
}

void HandleServerCopyDataRequest(std::uint64_t senderWindow, pid_t senderPid, std::uint64_t ownWindow,
                                 const std::string& data) {
  if (TServer* server = SearchServer()) {
    server->HandleCopyData(senderWindow, senderPid, ownWindow, data);
    return;
  }
  // No server is there to check the sender, so the window's owner is compared here before anything
  // is sent to it.
  if (senderPid <= 0 || platform::WindowProcessId(senderWindow) != senderPid) return;
  TCopyDataClient client(nullptr, senderWindow, ownWindow);
  client.SendNotFound("OndoServer");
}

void SetServerWarningFormFactory(std::function<std::unique_ptr<TModalForm>()> factory) {
  WarningFormFactory() = std::move(factory);
}

void MaybeShowServerWarning() {
  if (!ReadBoolSetting("General", "ShowServerWarning", true)) return;
  // With the setting off, neither the form nor the log entry appears; a missing factory is treated
  // like a headless run.
  if (platform::IsHeadless() || !WarningFormFactory()) {
    WriteEventLogEntry(1, std::string(kServerWarningText) + "\r\n" + kServerWarningHowToDisable);
    return;
  }
  std::unique_ptr<TModalForm> form = WarningFormFactory()();
  if (form) ShowModalTracked(*form, mrOk, true);
}

void StoreServerWarningChoice(bool dontShowAgain) { WriteBoolSetting("General", "ShowServerWarning", !dontShowAgain); }

void SetServerCommandsFactory(std::function<std::unique_ptr<TServerCommands>()> factory) {
  CommandsFactory() = std::move(factory);
}

void InstallServerMessageHooks() {
  // Starts from the current context so that the hooks already set in it survive. The two lambdas
  // ask at call time and so follow later restarts.
  MessageContext context = CurrentMessageContext();
  context.serverModeSetting = [] { return GetServerMode(); };
  context.searchServerListening = [] { return IsSearchServerListening(); };
  SetMessageContext(std::move(context));
}

}  // namespace ondo
