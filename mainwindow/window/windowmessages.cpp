/*
 * Takes the messages sent to the main window, checks who sent them and passes them to the code
 * that acts on them. HandleMainWindowMessage applies the sender check first, then sends copy-data
 * through its own table, keyed by identifier, and everything else through the main-window handler
 * table. InstallWindowMessageHandlers fills that second table with small adapters that unpack
 * wParam, lParam or the payload and call the window's callbacks or a service. SetCopyDataHandler
 * fills the first.
 */
#include "mainwindow/window/windowmessages.h"

#include <unistd.h>

#include <QFileInfo>
#include <QString>
#include <map>

#include "core/mainwindowhandlers.h"
#include "core/queuedevents.h"
#include "core/settings/productregistry.h"
#include "core/singleinstance.h"
#include "core/startmodes.h"
#include "core/startupservices.h"
#include "core/webloader.h"
#include "mainwindow/window/closing.h"
#include "mainwindow/searches/searchwarnings.h"
#include "panes/dialogs/smalldialogs.h"
#include "platform/eventlog.h"
#include "scanning/scannermanager.h"
#include "scanning/usersearch/serversearchlink.h"
#include "scanning/varconduit.h"

namespace ondo {
namespace {

// Built on first use, so a handler can be registered however early the call comes.
std::map<std::uint64_t, TCopyDataHandler>& CopyDataHandlers() {
  static std::map<std::uint64_t, TCopyDataHandler> handlers;
  return handlers;
}

std::string Hex(std::uint64_t value) { return "0x" + QString::number(value, 16).toUpper().toStdString(); }

bool HandleCopyData(platform::Msg& msg) {
  const auto* cds = reinterpret_cast<const platform::COPYDATASTRUCT*>(msg.lParam);
  // The sender gets 0 unless a handler below sets another result.
  msg.result = 0;
  if (!cds) return true;
  // The route only filters here: the three routes that pass go on to the same table, where the
  // identifier picks the handler.
  switch (CopyDataRouteOf(cds->dwData, StartMode() == smFileOpen)) {
    case TCopyDataRoute::Drop:
      platform::LogEvent(platform::EventType::Warning, "TextAccess message received by UI thread: copy-data " +
                                                           std::to_string(cds->dwData) + " dropped.");
      return true;
    case TCopyDataRoute::None:
      return true;
    default:
      break;
  }
  const auto found = CopyDataHandlers().find(cds->dwData);
  if (found == CopyDataHandlers().end() || !found->second) return true;
  // The length comes from cbData, so zero bytes inside the data are kept. A null lpData gives an
  // empty string whatever cbData says.
  const std::string data(static_cast<const char*>(cds->lpData), cds->lpData ? cds->cbData : 0);
  found->second(msg.wParam, msg.senderPid, cds->dwData, data, msg.result);
  return true;
}

bool FileExists(const std::string& path) { return !path.empty() && QFileInfo(QString::fromStdString(path)).isFile(); }

}  // namespace

TMessageOrigin OriginOf(std::uint32_t message) {
  // Both ends of the range belong to it: 0x5F6 and 0x606 are taken from this process only, while
  // 0x5F5 just below falls to the next test.
  if ((message >= 0x5F6 && message <= 0x606) || message == WM_RESUME_PARKED_THREAD || message == WM_WEBLOADER_EVENT)
    return TMessageOrigin::ThisProcess;
  if (message == WM_SYSTRAY_NOTIFY || message == WM_OPEN_PENDING_SEARCH || message == WM_SET_SERVER_MODE)
    return TMessageOrigin::UserProcesses;
  return TMessageOrigin::AnyProcess;
}

// Only ThisProcess messages are compared with the sender's process. The other two origins pass
// here alike.
bool MessageAccepted(const platform::Msg& msg, pid_t ownPid) {
  // The message layer reaches only windows of the same user's processes.
  return OriginOf(msg.message) != TMessageOrigin::ThisProcess || msg.senderPid == ownPid;
}

// The upper limit is tested first, so 133 is dropped while 132 goes on and ends as None. 128 and
// 129 are routed in either mode, but 6 gives FileOpen only when fileOpenMode is set and None
// otherwise.
TCopyDataRoute CopyDataRouteOf(std::uint64_t id, bool fileOpenMode) {
  if (id > kCopyDataLastUIId) return TCopyDataRoute::Drop;
  if (id == kCopyDataExternalSearch) return TCopyDataRoute::ExternalSearch;
  if (id == kCopyDataServerRequest) return TCopyDataRoute::ServerRequest;
  if (fileOpenMode && (id == 1 || id == 2 || id == 6 || id == 7)) return TCopyDataRoute::FileOpen;
  return TCopyDataRoute::None;
}

// A second handler for the same identifier replaces the first.
void SetCopyDataHandler(std::uint64_t id, TCopyDataHandler handler) {
  if (handler) {
    CopyDataHandlers()[id] = std::move(handler);
  } else {
    CopyDataHandlers().erase(id);
  }
}

bool HandleMainWindowMessage(platform::Msg& msg) {
  // This must stay ahead of the dispatch, because handlers read the message's fields and payload
  // without asking again who sent it.
  if (!MessageAccepted(msg, getpid())) {
    platform::LogEvent(platform::EventType::Warning, "Main window: message " + Hex(msg.message) +
                                                         " from process " + std::to_string(msg.senderPid) +
                                                         " refused (it is taken from this process only).");
    return true;
  }
  // Copy-data returns here, so an entry for it in the handler table is not reached through this
  // function.
  if (msg.message == platform::WM_COPYDATA) return HandleCopyData(msg);
  return DispatchMainWindowMessage(msg);
}

void InstallWindowMessageHandlers(TWindowMessageTargets targets) {
  // Each adapter captures its own copy of a callback, so the targets struct may go away after this
  // call, but whatever the callbacks refer to must outlive the table's entries. An empty callback
  // makes its message a handled no-op.
  SetMainWindowHandler(WM_SYSTRAY_NOTIFY, [trayNotify = targets.trayNotify](platform::Msg& msg) {
    if (trayNotify) trayNotify(msg.lParam);
    return true;
  });
  SetMainWindowHandler(WM_WEBLOADER_EVENT, [](platform::Msg& msg) {
    DispatchWebLoaderEvent(msg);
    return true;
  });
  SetMainWindowHandler(WM_RESUME_PARKED_THREAD, [](platform::Msg&) {
    ResumeParkedThread();
    return true;
  });
  SetMainWindowHandler(WM_OPEN_PENDING_SEARCH, [open = targets.openSavedSearchFile](platform::Msg&) {
    // The message is only a signal: the path is read from the settings, and an empty one or one
    // that is not an existing file is ignored.
    const std::string path = ReadProductRegString(kOpenSavedSearchValue, "", true);
    if (FileExists(path) && open) open(path);
    return true;
  });
  SetMainWindowHandler(WM_SCANNER_PROGRESS, [](platform::Msg& msg) {
    if (TScannerManager* manager = TScannerManager::Instance())
      manager->ClearSavedProgress(static_cast<std::int32_t>(msg.wParam), static_cast<std::int32_t>(msg.lParam));
    return true;
  });
  SetMainWindowHandler(WM_SET_INCREMENTAL_SCAN_TYPE, [set = targets.setIncrementalScanType](platform::Msg& msg) {
    // The type is in the high 16 bits and the source in the low 16, so 0x00020001 means type 2,
    // source 1. The unsigned cast keeps the shift from spreading a sign bit.
    const auto packed = static_cast<std::uint32_t>(msg.lParam);
    if (set) set(static_cast<std::int32_t>(msg.wParam), static_cast<std::int32_t>(packed >> 16),
                 static_cast<std::int32_t>(packed & 0xFFFF));
    return true;
  });
  SetMainWindowHandler(WM_ENABLE_INCREMENTAL_TIMER, [enable = targets.enableIncrementalScanTimer](platform::Msg& msg) {
    if (enable) enable(static_cast<std::int32_t>(msg.wParam), static_cast<std::int32_t>(msg.lParam));
    return true;
  });
  SetMainWindowHandler(WM_MARK_SCANNED_AT_VERSION, [](platform::Msg& msg) {
    MarkScannedAtVersion(static_cast<std::int32_t>(msg.lParam));
    return true;
  });
  // The portal's sign-on time (or 0) becomes the last one; the record is
  // freed with the message.
  SetMainWindowHandler(WM_SIGNON_RESULT, [](platform::Msg& msg) {
    // A missing payload or one of another type gives null, and the stored time stays as it was.
    if (const auto* record = dynamic_cast<const TDateTimeDataStruct*>(msg.payload.get())) {
      GetScannerVarConduit(true)->SetTellanLastSSOTime(record->value);
      StartupServices().SaveScannerSettings();
    }
    return true;
  });
  for (std::uint32_t warning : {WM_UNPUBLISHED_SEARCH_WARNING, WM_UNAUTHORIZED_SEARCH_WARNING}) {
    // One handler serves both numbers and passes msg.message on to tell them apart.
    SetMainWindowHandler(warning, [](platform::Msg& msg) {
      ShowServerSearchWarning(msg.message, static_cast<std::int32_t>(msg.lParam));
      return true;
    });
  }
  SetMainWindowHandler(WM_INVALID_SEARCH_WARNING, [](platform::Msg&) {
    ShowInvalidSearchWarning();
    return true;
  });
}

}  // namespace ondo
