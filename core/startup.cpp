#include "core/startup.h"

#include <QCoreApplication>
#include <QString>
#include <QFileInfo>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>

#include "core/settings/adminini.h"
#include "core/settings/buildidentity.h"
#include "core/text/charsetmap.h"
#include "core/closerunning.h"
#include "core/logs/crashcapture.h"
#include "core/settings/datafolder.h"
#include "core/deskband.h"
#include "core/exitcodes.h"
#include "core/graphicsmodule.h"
#include "core/messages.h"
#include "core/logs/memorytracker.h"
#include "core/logs/metrics.h"
#include "core/settings/options.h"
#include "core/processstate.h"
#include "core/settings/productregistry.h"
#include "core/logs/selftest.h"
#include "core/shutdown.h"
#include "core/singleinstance.h"
#include "core/startmodes.h"
#include "core/startupservices.h"
#include "core/tempfiles.h"
#include "core/text/translations.h"
#include "core/logs/usagelog.h"
#include "core/text/versiontexts.h"
#include "core/logs/watchdog.h"
#include "core/workerthreads.h"
#include "platform/eventlog.h"
#include "platform/folders.h"

namespace ondo {
namespace {

using platform::JoinPath;

bool FileExists(const std::string& path) { return QFileInfo(QString::fromStdString(path)).isFile(); }

[[noreturn]] void FailWith(const std::string& text, std::uint8_t code) {
  ShowMessageDialog(text, TMsgDlgType::Error, mbOK, 0, mrOk);
  ExitProgram(code);
}

bool InstallerOrUninstall() { return RunningAsInstaller() || UninstallSwitchGiven(); }

// Step: the graphics module, from the installer's payload or the program
// folder, always by its full path.
void LoadGraphics() {
  TStartValues& values = StartValues();
  if (RunningAsInstaller()) {
    const std::string path = StartupServices().LoadGraphicsDllFromPayload();
    if (path.empty() || !LoadGraphicsModule(path))
      FailWith("Error loading graphics DLL. Please re-download.", kExitMissingModule);
  } else {
    LoadGraphicsModule(JoinPath(platform::ProgramFolder(), GraphicsModuleFileName()));
  }
  values.graphicsModulePath = GraphicsModulePath();
  if (values.graphicsModulePath.empty())
    FailWith("Error loading graphics DLL at startup. Please re-install.", kExitMissingModule);
}

void ShowSplashWhenWanted() {
  TStartupServices& services = StartupServices();
  if (services.StartedMinimized() || RunningAsInstaller() || InstanceRunning() || UninstallSwitchGiven()) return;
  if (ReadProductRegString(kShowSplashValue, "Yes", true) != "Yes") return;
  if (StartValues().firstRunAfterInstall && !services.AdminShowSplashFirstRun(platform::ProgramFolder())) return;
  const bool stayOnTop = !TracerAttached() && StartMode() != smRunTests;
  SetSplashWindow(services.CreateSplash(stayOnTop));
  SetStartupProgressText("Launching " + ProductName() + "...");
}

void OpenSettings(const std::string& programFolder) {
  TStartValues& values = StartValues();
  const std::string dataFolder = StartMode() == smRunTests
                                     ? ResetTestData(programFolder)
                                     : ResolveDataFolder(programFolder, [](const std::string& folder) {
                                         return StartupServices().AdminNewDataPath(folder);
                                       });
  MakeDataFolderPrivate(dataFolder);
  ProcessIdentity identity = Identity();
  identity.programFolder = programFolder;
  identity.dataFolder = dataFolder;
  SetIdentity(identity);
  values.savedSearchesFolder = JoinPath(dataFolder, "saved searches");
  SetStateIni(new TAdminIni(JoinPath(dataFolder, "state.ini")));

  UsageLogContext context = CurrentUsageLogContext();
  context.dataFolder = [] { return Identity().dataFolder; };
  context.portalFeaturesOn = [] { return StartValues().portalFeaturesOn; };
  SetUsageLogContext(context);
  InstallUsageLog();
  SetSelfTestContext({[] { return Identity().dataFolder; }, VersionText, {}, {}});
  std::string logId;
  try {
    logId = LogId();
  } catch (const std::exception&) {
  }
  InstallFatalSignalHandlers(dataFolder, VersionText(), logId);
}

void ReadStartSettings() {
  TAdminIni& ini = *StateIni();
  TStartValues& values = StartValues();
  values.userEmail = ini.ReadString("Debug", "UserEmail", "");
  values.reportHeapStatusOnCrash = ini.ReadBool("General", "ReportHeapStatusOnCrash", false);
  values.maxWordBytes = ini.ReadInteger("General", "MaxWordBytes", 1048576);
  values.portalFeaturesOn = Edition() == kEditionPortal || ini.ReadBool("General", "TellanFeaturesOn", false);
  values.serverSearchesOn =
      Edition() == kEditionWorkgroupClient || ini.ReadBool("General", "SupportServerSearches", false);
}

void StartTrayAndFirstRunFiles(const std::string& programFolder) {
  TStartupServices& services = StartupServices();
  if (UninstallSwitchGiven()) return;
  if (StartMode() == smRunTests) {
    services.KillOndoSystray();
    return;
  }
  if (RunningAsInstaller()) return;
  services.StartOndoSystray();
  if (!StartValues().firstRunAfterInstall) return;
  const std::string zip = JoinPath(programFolder, "data_path_on_first_run.zip");
  services.ExtractZipMembers(zip, Identity().dataFolder);
  DeleteProductRegValue("FirstRunAfterInstall", true);
  std::remove(zip.c_str());
}

void CheckLanguageFiles(const std::string& programFolder) {
  if (!SplashWindow()) return;
  const std::string languages = JoinPath(programFolder, kLanguagesFileName);
  if (!FileExists(languages)) FailWith("Error loading languages.ini at startup. Please re-install.", kExitMissingModule);
  // The localisation folder's table wins over the program folder's.
  std::string translations = JoinPath(programFolder, std::string("Localization/") + kTranslationsFileName);
  if (!FileExists(translations)) translations = JoinPath(programFolder, kTranslationsFileName);
  if (!FileExists(translations))
    FailWith("Error loading translations.sil at startup. Please re-install.", kExitMissingModule);
  Translations().Load(translations, languages);
}

void ResolveViewerFolder(const std::string& programFolder) {
  TAdminIni& ini = *StateIni();
  const std::string def = JoinPath(programFolder, "Stellent");
  if (ini.AdminValueExists("General", "Stellant", false) && !ini.AdminValueExists("General", "Stellent", false)) {
    StartValues().viewerFolder = ini.ReadString("General", "Stellant", def);
    ini.DeleteKey("General", "Stellant");
    ini.WriteString("General", "Stellent", StartValues().viewerFolder);
  } else {
    StartValues().viewerFolder = ini.ReadString("General", "Stellent", def);
  }
}

// Runs `body`, then StopWorkerThreads and the unloading of the graphics
// module, whatever happens in it.
template <typename Body>
void Guarded(Body body) {
  struct Finally {
    ~Finally() {
      StopWorkerThreads();
      UnloadGraphicsModule();
    }
  } finally;
  body();
}

void NormalRun(std::unique_ptr<TMainWindowBase>& mainWindow) {
  TStartupServices& services = StartupServices();
  services.BindIndexLibrary();
  StartWorkerThreads();
  Guarded([&] {
    if (StartMode() == smRunTests) {
      SetStartupProgressText("Running unit tests...");
      StopWorkerThreads();
      SetExitCode(RunSelfTests() ? kExitSelfTestPassed : kExitSelfTestFailed);
      SetSplashWindow(nullptr);
      return;
    }
    if (CoderBuild()) services.RegisterComDlls(platform::ProgramFolder() + "/");
    mainWindow = services.CreateMainWindow();
    if (!mainWindow) {
      SetSplashWindow(nullptr);
      return;
    }
    if (StateIni()->ReadBool("General", "DetectMemoryLeaks", false))
      InstallMemoryTracker(JoinPath(Identity().dataFolder, "ondomemory.log"));
    const bool restart = mainWindow->RestartRequested();
    mainWindow->ReloadSearchesTrees();
    if (!restart && (mainWindow->EmailMode() || StartValues().fileOpenMode)) {
      mainWindow->ShowWindow();
      mainWindow->ClearAlreadyShown();
    }
    SetSplashWindow(nullptr);
    if (CoderBuild()) services.CopyDevelopmentDataFiles();
    if (!services.StartedMinimized()) services.BringApplicationToFront();
    if (mainWindow && !mainWindow->RestartRequested()) {
      services.TrimWorkingSet();
      WorkerThreads().SetUIReady();
      QCoreApplication::exec();
    }
  });
}

int MainRoutine(const std::vector<std::string>& arguments) {
  TStartupServices& services = StartupServices();
  TStartValues& values = StartValues();
  SetCommandLine(arguments);
  SetStartupMode(Argument(1), Argument(2));
  if (!UsableBaseName(BaseName())) FailWith(UnusableBaseNameText(BaseName()), kExitException);
  SetTempFolderBaseName(BaseName());
  LoadGraphics();
  values.uninstallEntryName = ReplaceProductWord("Ondo");
  services.ApplyEditionFileNames();
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  values.startTimeMs = MonotonicMs();
  MarkStartupStart();
  if (Edition() != kEditionPortal && RunningAsInstaller()) services.MigrateLegacyRegistry();
  values.firstRunAfterInstall = ReadProductRegInteger("FirstRunAfterInstall", 0, true) != 0;
  if (!CoderBuild() && !InstallerOrUninstall() && !UninstallEntryExists(values.uninstallEntryName)) {
    ShowMessageBox(0, NotInstalledText(), ProductName(), platform::MB_OK, platform::IDOK);
    ExitProgram(kExitMissingModule);
  }
  if (services.CheckInstallConflicts()) return ProcessExitStatus();
  ShowSplashWhenWanted();
  if (UninstallSwitchGiven() && InstanceRunning()) CloseRunningInstance();
  if (ClosingInstanceExists() && WaitForClosingInstance(30000)) {
    SetStartupProgressText("Waiting for " + ProductName() + " to close...");
    FailWith("Can't start new " + ProductName() + " until previous finishes closing.", kExitOtherCopy);
  }
  EnsureSingleInstance();
  if (InstallerOrUninstall()) {
    SetRunningMutex(false);
    if (DeskbandWindowExists(false) && !CloseDeskband(RunningAsInstaller())) {
      ShowMessageBox(0, "You must exit the " + ReplaceProductWord("Ondo") + " Deskband.", ProductName(),
                     platform::MB_OK, platform::IDOK);
      ExitProgram(kExitOtherCopy);
    }
  }
  const std::string programFolder = platform::ProgramFolder();
  LoadCharsetMap();
  if (Edition() != kEditionPortal && RunningAsInstaller()) services.MigrateLegacyDataFolder();
  OpenSettings(programFolder);
  ReadStartSettings();
  if (values.portalFeaturesOn) services.LoadPortalSignOnSettings();
  StartTrayAndFirstRunFiles(programFolder);
  DeleteAllTabLeftovers(Identity().dataFolder);
  services.RunAdminInstall(programFolder);
  SeedBaseNameRegistry();
  LoadPublisherPaths(true);
  CheckLanguageFiles(programFolder);
  values.mainThreadId = std::this_thread::get_id();
  values.handOverRequested = false;
  WriteProductRegString("LastRunClosed", "Bad", true);
  ResolveViewerFolder(programFolder);
  SetStartupProgressText("Initializing application...");
  LoadOptionalFeatures();
  ApplyStartModeValues(values);
  services.CreateVarConduits();

  std::unique_ptr<TMainWindowBase> mainWindow;
  if (UninstallSwitchGiven()) {
    services.RunUninstall();
  } else if (services.RunInstaller()) {
    services.ReleaseGraphicsDll();
    if (Edition() != kEditionPortal) services.DeleteLegacyRegistry();
  } else {
    NormalRun(mainWindow);
  }
  if (IsAdminModeSwitch()) services.KillOndoSystray();
  ShutdownProgram(mainWindow);
  SetExitCode(kExitNormal);
  return ProcessExitStatus();
}

}  // namespace

std::string NotInstalledText() {
  return ProductName() + " is not properly installed.  Please re-install " + ProductName() + " and run again.";
}

int RunMainRoutine(const std::vector<std::string>& arguments) {
  try {
    const int status = MainRoutine(arguments);
    if (WorkerThreadAbandoned()) {
      // The process ends without its exit handlers: the memory tracker's
      // report is written first (the abandoned thread only takes its lock).
      WriteLeakReport();
      ExitProgram(RecordedExitCode());
    }
    return status;
  } catch (const std::exception& error) {
    platform::LogEvent(platform::EventType::Error, std::string("Start-up failed: ") + error.what());
    ShowMessageDialog(error.what(), TMsgDlgType::Error, mbOK, 0, mrOk);
    ExitProgram(kExitException);
  }
}

}  // namespace ondo
