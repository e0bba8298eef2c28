#include "app/programservices.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "core/mainwindowhandlers.h"
#include "core/singleinstance.h"
#include "core/terminationsignals.h"

#include "core/processstate.h"
#include "core/settings/buildidentity.h"
#include "install/installflow.h"
#include "install/installutils.h"
#include "install/unzip.h"
#include "mainwindow/window/closing.h"
#include "mainwindow/commands/filedeletion.h"
#include "mainwindow/commands/queuednotices.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/startup/mailclientlink.h"
#include "mainwindow/searches/searchtreesetup.h"
#include "mainwindow/searches/searchpackages.h"
#include "panes/options/adminoptions.h"
#include "core/settings/adminini.h"
#include "mainwindow/window/systray.h"
#include "mainwindow/window/windowmessages.h"
#include "mainwindow/startup/portallink.h"
#include "mainwindow/startup/startupfacts.h"
#include "panes/options/optionsmodel.h"
#include "panes/panesinstall.h"
#include "panes/dialogs/preloadform.h"
#include "panes/header/processchores.h"
#include "panes/searches/searchtreemodel.h"
#include "panes/dialogs/tabmanager.h"
#include "panes/preview/filterpack.h"
#include "platform/folders.h"
#include "scanning/mail/emailscanner.h"
#include "scanning/tabs/externalscanner.h"
#include "scanning/files/filescanner.h"
#include "scanning/mail/pimscanners.h"
#include "scanning/usersearch/searchvarconduit.h"
#include "scanning/scannersetup.h"
#include "scanning/startupthreads.h"
#include "scanning/tabs/tabdatascanner.h"
#include "scanning/tabs/usertabs.h"
#include "scanning/widgets/progressbarlink.h"
#include "search/saved/factorysearches.h"
#include "search/saved/savedsearchtab.h"
#include "search/hotkeys/programhotkeys.h"
#include "search/tree/searchimages.h"
#include "search/tree/searchtrees.h"
#include "search/server/servedsearches.h"
#include "search/tree/treemanager.h"
#include "search/server/servercommands.h"
#include "search/client/serverfolders.h"
#include "search/client/serversearch.h"
#include "search/widgets/credentialsform.h"
#include "search/server/serversettings.h"
#include "search/widgets/serverwarningform.h"
#include "search/windowservices.h"
#include "sources/mailclients/eudora/eudorasource.h"
#include "sources/mailclients/netscapesource.h"
#include "sources/mailclients/lotus/lotusinstall.h"
#include "sources/mailclients/lotus/lotuspassword.h"
#include "sources/mailclients/outlookexpress/oesource.h"
#include "sources/outlook/outlookprobes.h"
#include "sources/portal/portalendpoints.h"
#include "sources/portal/portalgate.h"
#include "store/dbaccesslock.h"
#include "store/indexbinding.h"
#include "store/tabs/tabtable.h"

namespace ondo {
namespace {

constexpr int kServerPollMs = 250;

// The search server's messages of the main window: copy-data requests (129)
// and the switch another copy sends (1525).
void InstallSearchServerHandlers() {
  SetCopyDataHandler(kServerCopyDataRequest, [](platform::HWND sender, pid_t senderPid, std::uint64_t,
                                                 const std::string& data, platform::LRESULT& result) {
    if (platform::HWND window = DesktopMainWindow()) HandleServerCopyDataRequest(sender, senderPid, window, data);
    result = 1;
    return true;
  });
  SetMainWindowHandler(kMsgSetServer, [](platform::Msg& msg) {
    ApplySetServerMessage(msg.wParam == 1, static_cast<int>(msg.lParam));
    return true;
  });
}

// Serves when the settings say so, and ticks the server while the window
// lives.
void StartSearchServer(QWidget* window) {
  InstallSearchServerHandlers();
  SetServerCommandsFactory([] { return std::make_unique<TSearchServerCommands>(); });
  StartSearchServerAtStartup();
  auto* poll = new QTimer(window);
  QObject::connect(poll, &QTimer::timeout, [] { PollSearchServer(); });
  poll->start(kServerPollMs);
}

}  // namespace

// The library, then the user's search (the process ends when the library
// cannot make one) and the window services that let typing on the display
// interrupt it while this program is the active application.
void TProgramServices::BindIndexLibrary() {
  ondo::BindIndexLibrary();
  InstallIndexListenerSinks();
  UISearchVarConduit().GetUserSearch();
  InstallProgramWindowServices([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; });
}

void TProgramServices::CreateVarConduits() {
  PrepareScannerConduits();
  InstallScannerManager();
  InstallFileScanner();
  InstallContactServices();
  InstallOutlookProbes();
  InstallExternalScanner();
  InstallNetscapeEmailSource();
  InstallOEEmailSource();
  SetClientItemOpener(kOEClient, [](int32_t, int32_t item) { return OpenMessageAsEml(item); });
  InstallEudoraEmailSource([] { return ViewerDownloadStatusText(ViewerDownloadProgress()); });
  InstallLotusNotesSource();
  SetQueuedEventHandler(kEventNotesPassword, [](std::int64_t) { PromptLotusPasswordForScan(); });
  InstallPortalContactSource();
}

QWidget* TProgramServices::CreateScanningProgressBar(QWidget* window) { return CreateMainWindowProgressBar(window); }

void TProgramServices::UpdateScanningProgressBar() { UpdateMainWindowProgressBar(); }

void TProgramServices::LoadScannerSettings() { ondo::LoadScannerSettings(); }

void TProgramServices::SaveScannerSettings() { ondo::SaveScannerSettings(); }

// The portal's addresses, its session over the settings and its offline
// check (the portal features are on).
void TProgramServices::LoadPortalSignOnSettings() {
  ondo::LoadPortalSignOnSettings();
  InstallPortalServices();
}

bool TProgramServices::StartedMinimized() { return ondo::StartedMinimized(); }

void TProgramServices::SaveSearchesTrees() {
  if (TTreeManager* manager = SavedSearchesManager()) manager->SaveWorkingCopies();
  SaveSearchTrees();
  SaveHotKeys();
  // The launch key's grab ends with the window.
  FreeHotKeys();
}

void TProgramServices::ExtractZipMembers(const std::string& zipPath, const std::string& target) {
  ondo::ExtractZipMembers(zipPath, target, false, true);
}

std::string TProgramServices::LoadGraphicsDllFromPayload() {
  return ondo::LoadGraphicsDllFromPayload(platform::ProgramPath());
}

bool TProgramServices::CheckInstallConflicts() { return ondo::CheckInstallConflicts(); }

bool TProgramServices::RunInstaller() {
  TInstallFlowLinks links;
  links.notesClientLoads = [] { return SetupClientLink().loadLotusNotes && SetupClientLink().loadLotusNotes(); };
  links.closeTrayHelper = [] { ondo::KillOndoSystray(); };
  return RunOneTimeInstall(platform::ProgramPath(), links);
}

void TProgramServices::ReleaseGraphicsDll() { ReleasePayloadGraphics(); }

void TProgramServices::TrimWorkingSet() { ondo::TrimWorkingSet(); }

void TProgramServices::StartOndoSystray() { ondo::StartOndoSystray(); }

void TProgramServices::KillOndoSystray() { ondo::KillOndoSystray(); }

std::unique_ptr<TSplashBase> TProgramServices::CreateSplash(bool stayOnTop) {
  auto splash = std::make_unique<TPreloadForm>(stayOnTop, Edition());
  splash->show();
  return splash;
}

std::unique_ptr<TMainWindowBase> TProgramServices::CreateMainWindow() {
  InstallResultPanes();
  InstallUserTabs();
  InstallEmailServices();
  LoadTabTable(0);
  InstallFileTypeIconProbe();
  CreateSearchImageLists(platform::ProgramFolder(), Edition() == kEditionPortal);
  InstallServerSearchClient();
  InstallServerCredentialsPrompt();
  // Both searches trees in the window's order (the server folders with
  // them); the window's searches pane shows them.
  SetUpProgramSearchTrees(Identity().dataFolder);
  InstallServedSearches();
  // A served item the server is asked to remove leaves the index as a row
  // deleted in the list does (at once, or queued while the index is busy).
  SetServerItemDeleter([](TDatabase& database, int item, int pathField) {
    TDBAccessGuard guard;
    return DeleteItemsFromDatabase(database, item, 0, pathField);
  });
  SetUpHotKeys();
  TOptionsServices options = OptionsServices();
  options.openTabManager = OpenTabManager;
  options.openLotusPassword = [] { (void)ShowLotusPasswordPrompt(); };
  SetOptionsServices(options);
  InstallServerMessageHooks();
  InstallServerWarningForm();
  // The build markers of the tabs' indexes are the window's.
  TTabScanHooks scanHooks;
  scanHooks.markScannedAtVersion = MarkScannedAtVersion;
  scanHooks.rescanNeededForVersion = RescanNeededForVersion;
  SetTabScanHooks(std::move(scanHooks));
  auto desktop = std::make_unique<TDesktopMainForm>();
  TDesktopMainForm* form = desktop.get();
  std::unique_ptr<TMainWindowBase> window = std::move(desktop);
  if (window && window->Widget()) StartSearchServer(window->Widget());
  if (window && window->Widget()) {
    // The launch hot key brings the window to the front.
    SetLaunchHotKeyAction([widget = QPointer<QWidget>(window->Widget())] {
      if (!widget) return;
      if (widget->isMinimized()) widget->showNormal();
      widget->show();
      widget->raise();
      widget->activateWindow();
    });
    // SIGTERM and SIGHUP are the end of the session.
    SetTerminationTarget([widget = QPointer<QWidget>(window->Widget()), form] {
      if (widget) form->EndSession();
    });
  }
  return window;
}

}  // namespace ondo
