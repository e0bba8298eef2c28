/*
 * Builds, runs and closes the main window, both as the desktop program and as the window embedded
 * in a mail client. The constructor runs a planned list of phases, many of which use members set
 * by earlier ones. After that the idle driver calls AppIdle, whose body guard_ lets in, for the
 * recurring work, while messages from outside come in through HandleMessage. A desktop close goes
 * from closeEvent through FormCloseQuery and FormClose to CloseSequence. FormDestroy makes up for
 * a sequence that has not run, and the ProgramClosing() flag keeps it from running twice.
 */
#include "mainwindow/window/mainform.h"

#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSessionManager>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTextBrowser>
#include <QTimer>
#include <QWebEngineView>
#include <QVBoxLayout>
#include <algorithm>
#include <thread>

#include "core/browserhelpers.h"
#include "core/idletime.h"
#include "core/logs/crashreport.h"
#include "core/logs/logupload.h"
#include "core/logs/metrics.h"
#include "core/logs/processmemory.h"
#include "core/logs/usagelog.h"
#include "core/mainlooppasses.h"
#include "core/mainwindowhandlers.h"
#include "core/processstate.h"
#include "core/settings/adminini.h"
#include "core/settings/buildidentity.h"
#include "core/settings/productregistry.h"
#include "core/singleinstance.h"
#include "core/tempfiles.h"
#include "core/workerthreads.h"
#include "core/exitcodes.h"
#include "core/messages.h"
#include "mainwindow/window/appmessage.h"
#include "mainwindow/window/viewrefresh.h"
#include "mainwindow/preview/webbuttons.h"
#include "mainwindow/startup/autostart.h"
#include "mainwindow/commands/commandwiring.h"
#include "mainwindow/startup/downloads.h"
#include "mainwindow/window/closing.h"
#include "mainwindow/embedded/embeddedhost.h"
#include "mainwindow/embedded/fileopenhost.h"
#include "mainwindow/window/memorywatch.h"
#include "mainwindow/window/sessionendclose.h"
#include "mainwindow/window/statusbar.h"
#include "mainwindow/window/statustext.h"
#include "mainwindow/window/systray.h"
#include "mainwindow/window/useractivity.h"
#include "mainwindow/window/windowmessages.h"
#include "panes/dialogs/smalldialogs.h"
#include "core/widgets/messagewidgets.h"
#include "platform/inputpending.h"
#include "scanning/scanlinks.h"
#include "scanning/scanschedule.h"
#include "mainwindow/preview/filepreview.h"
#include "mainwindow/commands/mailnavigation.h"
#include "mainwindow/preview/previewupdate.h"
#include "panes/preview/filterpack.h"
#include "panes/preview/fileviewer.h"
#include "mainwindow/window/formlink.h"
#include "mainwindow/startup/installlink.h"
#include "mainwindow/commands/maincommands.h"
#include "mainwindow/startup/mailclientlink.h"
#include "mainwindow/window/mainforms.h"
#include "mainwindow/window/powerbroadcast.h"
#include "mainwindow/window/scannerpriority.h"
#include "mainwindow/startup/scanscheduling.h"
#include "mainwindow/searchbar/refinemode.h"
#include "mainwindow/searchbar/searchactivation.h"
#include "mainwindow/searches/savedsearchcommands.h"
#include "mainwindow/searches/searchesparts.h"
#include "mainwindow/searches/searchselectionrestore.h"
#include "mainwindow/searchbar/searchtarget.h"
#include "mainwindow/window/splitter1.h"
#include "mainwindow/startup/upgradecheck.h"
#include "scanning/scannerthread.h"
#include "store/scannerlinks.h"
#include "scanning/varconduit.h"
#include "mainwindow/window/windowframe.h"
#include "mainwindow/window/windowstate.h"
#include "panes/web/mybrowser.h"
#include "panes/web/webpool.h"
#include "panes/header/headerform.h"
#include "panes/list/listpane.h"
#include "panes/header/customizepanel.h"
#include "panes/header/headerstrip.h"
#include "panes/mainformlink.h"
#include "panes/options/selecttreeform.h"
#include "panes/panesinstall.h"
#include "mainwindow/searchbar/tabbuttons.h"
#include "store/tabs/tabfacts.h"
#include "store/tabs/tabtable.h"
#include "platform/eventlog.h"
#include "platform/folders.h"
#include "platform/powerevents.h"

namespace ondo {

namespace {

// The header form's height (its tab bar at the bottom).
constexpr int kHeaderFormHeight = 44;
// The web search engine the window selects.
constexpr int32_t kDefaultWebEngine = 2;

// The start-up lap each phase ends, when it ends one.
std::optional<int> LapOf(TCreatePhase phase) {
  // The lap names do not all match the phase names: RestoreState ends the scanners' lap and
  // ArmIdle the header columns' lap. A phase that falls to the default takes no lap in FormCreate.
  switch (phase) {
    case TCreatePhase::Interface: return kPhaseInterface;
    case TCreatePhase::SearchObjects: return kPhaseSearchObjects;
    case TCreatePhase::FileViewers: return kPhaseFileViewers;
    case TCreatePhase::MessageHandlers: return kPhaseMessageHandlers;
    case TCreatePhase::Controls: return kPhaseControls;
    case TCreatePhase::RestoreState: return kPhaseScanners;
    case TCreatePhase::Tabs: return kPhaseTabs;
    case TCreatePhase::ArmIdle: return kPhaseHeaderColumns;
    case TCreatePhase::LogFiles: return kPhaseLogFiles;
    case TCreatePhase::TempFiles: return kPhaseTempFiles;
    default: return std::nullopt;
  }
}

void ClearHandleValues() {
  // A failed delete must not stop the start. Both deletes share one try, so when the first throws
  // the second is skipped too.
  try {
    DeleteProductRegValue(kMainWindowHandleValue, true);
    DeleteProductRegValue(kAppWindowHandleValue, true);
  } catch (const std::exception&) {
  }
}

// A usage-log line that never stops a close.
void LogQuietly(const std::string& line) {
  try {
    WriteLogLine(line);
  } catch (const std::exception&) {
  }
}

std::string TimeNow() { return QDateTime::currentDateTime().toString("h:mm:ss AP").toStdString(); }

QWidget* NamedPanel(const char* name, QWidget* parent) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QString::fromLatin1(name));
  return panel;
}

}  // namespace

// The form is registered before FormCreate runs, so code reached from a phase can already find it
// through MainFormOf. At this point activation_ holds a reference to a form that has no widgets
// yet.
TMainForm::TMainForm(int interfaceIndex, TStartupFacts facts)
    : interfaceIndex_(interfaceIndex), facts_(std::move(facts)),
      activation_(std::make_unique<TSearchActivation>(*this)), results_(std::make_unique<TResultAccess>()) {
  RegisterMainForm(interfaceIndex_, this);
  FormCreate();
}

TDesktopMainForm::TDesktopMainForm(TStartupFacts facts) : TMainForm(kDesktopInterface, std::move(facts)) {}

TOutlookMainForm::TOutlookMainForm(TStartupFacts facts) : TMainForm(kEmbeddedInterface, std::move(facts)) {}

void TMainForm::FormCreate() {
  if (Desktop()) TakeLapTime(StartupMetrics().phases[kPhaseBeforeWindow]);
  for (TCreatePhase phase : PlanFormCreate(facts_, Desktop())) {
    RunPhase(phase);
    if (const std::optional<int> lap = LapOf(phase); lap && Desktop()) TakeLapTime(StartupMetrics().phases[*lap]);
  }
  created_ = true;
  // A close or session end that arrived during creation was only noted. The zero timer runs it
  // from the event loop, because quit() has no effect before the loop has started. sessionEnding_
  // is read when the timer fires, so a session end noted after an ordinary close still takes the
  // path that waits for modal windows.
  if (closePending_) {
    QTimer::singleShot(0, this, [this] {
      if (sessionEnding_) {
        CloseAtSessionEnd();
      } else {
        close();
      }
    });
  }
}

// The cases depend on each other through members. Header needs the panels of Interface,
// SearchObjects needs the strip container of Header, Toolbars needs searches_ from SavedSearches,
// and ArmIdle needs the header form. A plan that puts them in another order would use null
// pointers, so check these before moving a phase.
void TMainForm::RunPhase(TCreatePhase phase) {
  switch (phase) {
    case TCreatePhase::Interface:
      SetStartupProgressText("Initializing interface...");
      CreatePanels();
      timers_ = new TFormTimers(Desktop(), this);
      if (Desktop()) {
        // The folder selection dialog switches it off while its own box is up.
        TSelectTreeForm::modalCheckTimer = [timer = QPointer<QTimer>(timers_->ModalCheckTimer())](bool on) {
          // The hook is static and can outlive this window. The QPointer becomes null when the
          // timer is destroyed, and a late call then does nothing.
          if (!timer) return;
          if (on) {
            timer->start();
          } else {
            timer->stop();
          }
        };
      }
      if (facts_.adminMode) {
        bottomMargin_->setFixedHeight(kAdminMarginHeight);
        adminLabel_->show();
      }
      break;
    case TCreatePhase::Header: {
      // The link is published before the header form is built, so it is in place for any pane that
      // looks it up while being created. The destructor keeps the reverse order: panes first, link
      // last.
      link_ = std::make_unique<TMainFormPaneLink>(*this);
      SetMainFormLink(interfaceIndex_, link_.get());
      THeaderForm* header = Desktop() ? static_cast<THeaderForm*>(new TDesktopHeaderForm(headerPanel_))
                                      : static_cast<THeaderForm*>(new TOutlookHeaderForm(headerPanel_));
      auto* headerLayout = new QVBoxLayout(headerPanel_);
      headerLayout->setContentsMargins(0, 0, 0, 0);
      headerLayout->setSpacing(0);
      header->setFixedHeight(kHeaderFormHeight);
      headerLayout->addWidget(header);
      // Each tab's column headers, the current tab's shown, over the list
      // (as wide as the list and scrolled with it).
      stripContainer_ = NamedPanel("HeaderStrips", listPanePanel_);
      auto* strips = new QVBoxLayout(stripContainer_);
      strips->setContentsMargins(0, 0, 0, 0);
      strips->setSpacing(0);
      headerForm_ = header;
      RegisterHeaderForm(interfaceIndex_, header);
      SetHeaderForm(interfaceIndex_, header);
      SetStripContainer(interfaceIndex_, stripContainer_);
      // The embedded window's tabs are its own, built with its header (the
      // desktop's were built before the window).
      if (!Desktop() && TabTable(interfaceIndex_).empty()) LoadTabTable(interfaceIndex_);
      header->FormCreate([this](int32_t tabId) { return MakeTabButton(interfaceIndex_, tabId); },
                         platform::ProgramFolder());
      // Tabs added later get the same buttons.
      if (Desktop()) SetTabButtonMaker(MakeTabButton);
      // Switched-off tabs (their source or feature is not there) show no button.
      for (const TabInfoPtr& tab : TabTable(interfaceIndex_)) {
        if (!tab->IsUserTab() && IsTabDisabled(tab->TabId)) header->ShowTabButton(tab->TabId, false);
      }
      break;
    }
    case TCreatePhase::ClearHandles:
      // No value reads as no window; the first idle pass writes them, so
      // another copy finds the window only once its loop runs.
      if (Desktop()) ClearHandleValues();
      break;
    case TCreatePhase::Caption:
      setWindowTitle(QString::fromStdString(ProductName()));
      ClearCurrentItem();
      searchChanged_ = true;
      minimizeOnClose_ = true;
      break;
    case TCreatePhase::SearchObjects: {
      SetStartupProgressText("Creating search objects...");
      auto* listLayout = new QVBoxLayout(listPanePanel_);
      listLayout->setContentsMargins(0, 0, 0, 0);
      listLayout->setSpacing(0);
      listLayout->addWidget(stripContainer_);
      auto* pane = new TListPane(interfaceIndex_, listPanePanel_);
      listPane_ = pane;
      listLayout->addWidget(listPane_);
      SetStripListPane(interfaceIndex_, pane);
      results_->SetListPane(&pane->State());
      // Rows are painted on the scroll area's viewport, which is a widget of its own. Updating the
      // pane alone would not redraw it, so both are asked.
      results_->SetRepaintAllHook([this, pane] {
        listPane_->update();
        pane->viewport()->update();
      });
      ConnectResultList();
      CreateTabStrips();
      CreateItemCommands();
      break;
    }
    case TCreatePhase::FileViewers:
      SetStartupProgressText("Loading file viewers...");
      CreateEmailBrowser();
      StartViewerDownload();
      InstallViewerAtStart();
      // The default is "Yes", so a setting that was never written also creates the start-up
      // shortcut.
      if (ReadProductRegString("LoadAtStartup", "Yes", true) == "Yes")
        SetStartupShortcut(platform::ProgramPath(), true, ProductName(), false);
      if (Edition() == kEditionWorkgroupServer) InstallLink().MoveHtmlExportFiles(platform::ProgramFolder());
      break;
    case TCreatePhase::MessageHandlers:
      SetStartupProgressText("Registering message handlers...");
      if (Desktop()) {
        CreateMessageWindow();
        InstallScanScheduling();
        power_ = new platform::PowerNotices(WMPowerBroadcast, this);
        InstallLink().OpenUsageStatistics(Identity().dataFolder);
        // Must come before StartMemoryWatchdog, which copies the session start tick that this call
        // sets.
        StartUsageLogging();
        InstallLink().BeginUsageStatisticsSession();
        // Creates status_, which the progress bar code below uses without a test.
        CreateStatusBar();
        progressBar_ = StartupServices().CreateScanningProgressBar(this);
        if (progressBar_) {
          statusBar()->addWidget(progressBar_, 1);
          status_->LinkPanel()->SetProgressWidth(progressBar_->sizeHint().width());
        }
        StartMemoryWatchdog();
      }
      break;
    case TCreatePhase::Controls:
      SetStartupProgressText("Initializing UI controls...");
      CreateSearchControls();
      break;
    case TCreatePhase::SavedSearches:
      SetStartupProgressText("Organizing saved searches...");
      if (Desktop()) searches_ = std::make_unique<TSearchesParts>(*this);
      break;
    case TCreatePhase::Toolbars:
      if (Desktop()) frame_ = new TWindowFrame(*this);
      if (Desktop()) {
        InstallWindowCommandProviders();
        commands_ = std::make_unique<TMainCommands>(*this);
      }
      // The embedded window has neither saved searches nor commands, so both pointers stay null
      // there.
      if (searches_) searches_->BuildBars();
      if (commands_) commands_->ApplyTranslations();
      break;
    case TCreatePhase::Preview:
      // Both windows preview their rows; only the desktop window has the
      // e-mail browser (the mail client's own pane shows the embedded
      // window's mail), the web buttons and the e-mail navigation.
      if (!viewPanePanel_->layout()) {
        // The FileViewers phase gives this panel a layout when it creates the e-mail browser. Qt
        // does not install a second layout on the same widget, so one is made only when none is
        // there.
        auto* layout = new QVBoxLayout(viewPanePanel_);
        layout->setContentsMargins(0, 0, 0, 0);
      }
      if (Desktop()) webButtonsPanel_ = (new TWebButtons(*this))->Panel();
      preview_ = std::make_unique<TPreviewUpdate>(*this);
      // Takes its links from preview_, which therefore has to be created first.
      fileViewer_ = CreateFilePreview(viewPanePanel_, interfaceIndex_, preview_->FileViewerLinks());
      // The tab switches show it (files, attachments) or the e-mail browser.
      fileViewPanel_ = viewPanePanel_->findChild<QWidget*>("FileViewPanel");
      if (Desktop()) {
        mailNavigation_ = std::make_unique<TMailNavigation>(MailNavigationHooksOf(*this));
        // F5 refreshes the views.
        TAppMessageHooks hooks = AppMessageHooks();
        // Only this hook is replaced; the others go back as they were read. The hook set is held
        // outside the window, so the QPointer covers a call that comes after the form is gone.
        hooks.refreshViews = [form = QPointer<TMainForm>(this)] {
          if (form) RefreshViews(*form);
        };
        SetAppMessageHooks(std::move(hooks));
      }
      break;
    case TCreatePhase::RestoreState:
      SetStartupProgressText("Initializing scanners...");
      RestoreWindowState();
      StartupServices().LoadScannerSettings();
      if (Desktop() && !(facts_.arguments.size() > 0 && facts_.arguments[0] == "-deskbandsearch"))
        InstallLink().RememberFirstSearch(GetMainSearchText());
      // SetUpScanners restores the scan states itself, in the middle of its own steps. The
      // embedded window sets up no scanners and restores the states directly.
      if (Desktop()) {
        SetUpScanners();
      } else {
        RestoreScanStates();
      }
      break;
    case TCreatePhase::Tabs:
      SetStartupProgressText("Loading tabs...");
      // The desktop window gets its layouts in RestoreWindowState, which returns at once for the
      // embedded window.
      if (!Desktop()) LoadTabLayouts(interfaceIndex_);
      LoadRecentSearches();
      // The web tab's pages show in the desktop window's preview panel.
      if (Desktop()) CreateWebPanels();
      break;
    case TCreatePhase::SearchText:
      if (const std::string text = CommandLineSearchText(facts_); !text.empty()) SetMainSearchText(text);
      if (Desktop()) webEngine_ = kDefaultWebEngine;
      if (Desktop()) deskbandSearch_ = ParseDeskbandSearchSwitch(JoinCommandLine(facts_.arguments));
      break;
    case TCreatePhase::ArmIdle:
      SetStartupProgressText("Initializing header columns...");
      // The current tab shown: its headers, its sort order, its search at
      // the first idle pass.
      if (const TabInfoPtr tab = CurrentTabInfo(interfaceIndex_)) {
        static_cast<THeaderForm*>(headerForm_)->SelectTab(tab->TabId, true);
      }
      ApplyTabSortToListPane();
      // Until this call Enter() fails and AppIdle does no more than the ping step. The embedded
      // window's guard is not armed here, so its own idle body stays shut; the desktop window's
      // pass steps the embedded window's extractors for it.
      if (Desktop()) guard_.Arm();
      break;
    case TCreatePhase::ScanTimers:
      EnableScanTimers(true);
      break;
    case TCreatePhase::LogFiles:
      SetStartupProgressText("Checking log files...");
      if (Desktop() && Edition() != kEditionPortal) timers_->SendNowLogTimer();
      if (Desktop()) InstallLink().SendQueuedPings();
      break;
    case TCreatePhase::TempFiles:
      SetStartupProgressText("Clearing temp files...");
      ClearProductTempFolder();
      break;
    case TCreatePhase::CloseSplash:
      if (Desktop()) SetSplashWindow(nullptr);
      break;
    case TCreatePhase::Show:
      startedHidden_ = facts_.startedMinimized;
      // The main loop's passes keep the idle metrics; AppIdle does the work.
      passes_ = new TMainLoopPasses(
          [] {
            TAdminIni* ini = StateIni();
            return ini && ini->ReadInteger("General", "TimingCheckers", 0) == 1;
          },
          nullptr, this);
      // The driver starts out dirty, so the first time the loop is about to wait already leads to
      // a pass, even if no event came before.
      idle_ = new TIdleDriver([this] { return AppIdle(); }, this);
      if (Desktop()) {
        FollowApplicationState();
        InstallMessageHook();
      }
      ShowAtStart();
      break;
  }
}

// From top to bottom the window holds the tab toolbar, the search row, the body and the bottom
// margin. The body puts the searches pane beside a column with the header panel above the
// splitter, and the splitter holds the list pane and the view pane. Later phases fill these
// panels, some of them by giving the panel its layout, so none is set on the header, list and view
// panels here.
void TMainForm::CreatePanels() {
  auto* central = new QWidget(this);
  central->setObjectName("MainPanel");
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  tabToolbarPanel_ = NamedPanel("TabToolbarPanel", central);
  tabToolbarPanel_->setMinimumHeight(4);
  column->addWidget(tabToolbarPanel_);

  searchToolbar_ = NamedPanel("SearchToolbarDockControl", central);
  auto* searchRow = new QHBoxLayout(searchToolbar_);
  searchRow->setContentsMargins(4, 4, 4, 4);
  searchCombo_ = new QComboBox(searchToolbar_);
  searchCombo_->setObjectName("SearchCombo");
  searchCombo_->setEditable(true);
  searchCombo_->setInsertPolicy(QComboBox::NoInsert);
  searchCombo_->setMinimumWidth(300);
  searchRow->addWidget(searchCombo_, 1);
  column->addWidget(searchToolbar_);

  auto* body = new QHBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  searchesPanel_ = NamedPanel("SearchesPanel", central);
  searchesPanel_->hide();
  body->addWidget(searchesPanel_);

  auto* results = new QVBoxLayout;
  results->setContentsMargins(0, 0, 0, 0);
  results->setSpacing(0);
  headerPanel_ = NamedPanel("HeaderPanel", central);
  headerPanel_->setMinimumHeight(20);
  results->addWidget(headerPanel_);
  splitter_ = new TPreviewSplitter(central);
  splitter_->SetDoubleClickHandler([this] {
    // Only the preview-below layout turns to preview-right; every other layout turns to
    // preview-below.
    ToggleSplitDirection(layout_.layout == kPreviewBelow ? kPreviewRight : kPreviewBelow);
  });
  splitter_->setObjectName("Splitter1");
  listPanePanel_ = NamedPanel("ListPanePanel", splitter_);
  viewPanePanel_ = NamedPanel("ViewPanePanel", splitter_);
  for (QWidget* pane : {listPanePanel_, viewPanePanel_}) {
    // A plain child widget does not fill its background by default, so without this the Base
    // colour set below would not show.
    pane->setAutoFillBackground(true);
    QPalette palette = pane->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    pane->setPalette(palette);
  }
  splitter_->addWidget(listPanePanel_);
  splitter_->addWidget(viewPanePanel_);
  // Keeps a drag from squeezing a pane to nothing. LRSplitterClick lifts this while it collapses
  // the preview.
  splitter_->setChildrenCollapsible(false);
  splitter_->setToolTip("Drag to Resize, Double Click to Change Splitter Orientation");
  splitter_->setSizes({400, 535});
  // Matches the first of the sizes set above, so restoring the split before any drag gives the
  // same list width.
  layout_.rememberedWidth = 400;
  // Qt emits this signal when the handle is moved, not for setSizes(). Sizes set by the program,
  // such as those of a collapsed preview, therefore do not go through Splitter1Moved.
  connect(splitter_, &QSplitter::splitterMoved, this, [this](int position, int) { Splitter1Moved(position); });
  results->addWidget(splitter_, 1);
  body->addLayout(results, 1);
  column->addLayout(body, 1);

  bottomMargin_ = NamedPanel("BottomMarginPanel", central);
  auto* bottomRow = new QHBoxLayout(bottomMargin_);
  bottomRow->setContentsMargins(4, 0, 4, 0);
  adminLabel_ = new QLabel("Administration mode", bottomMargin_);
  adminLabel_->setObjectName("AdminModeLabel1");
  adminLabel_->hide();
  bottomRow->addWidget(adminLabel_);
  // At zero height the margin takes no room; the Interface phase gives it a height in
  // administration mode.
  bottomMargin_->setFixedHeight(0);
  column->addWidget(bottomMargin_);

  setCentralWidget(central);
  statusBar()->setSizeGripEnabled(true);
}

// Either kind of view ends up in emailBrowser_ under the same object name, so code that only
// shows, hides or looks up the widget works with both. The reason for falling back to plain text
// is logged.
void TMainForm::CreateEmailBrowser() {
  auto* layout = new QVBoxLayout(viewPanePanel_);
  layout->setContentsMargins(0, 0, 0, 0);
  if (WebEngineUsable()) {
    // Scripts and file access stay off: previews show indexed documents.
    auto* view = new TMyBrowser(viewPanePanel_);
    emailBrowser_ = view;
  } else {
    auto* text = new QTextBrowser(viewPanePanel_);
    // Otherwise a clicked link would make the text browser load the target in place of the
    // previewed document.
    text->setOpenLinks(false);
    emailBrowser_ = text;
    const std::string line =
        "Browsers: plain text views, Qt WebEngine is not used: " + WebEngineRefusalReason();
    platform::LogEvent(platform::EventType::Information, line);
    try {
      WriteLogLine(line, true);
    } catch (const std::exception&) {
      // The event log has the line; the window goes on without usage.log.
    }
  }
  emailBrowser_->setObjectName("EmailBrowser");
  layout->addWidget(emailBrowser_);
}

void TMainForm::CreateMessageWindow() {
  window_ = std::make_unique<platform::MessageWindow>(kMainWindowClass, ProductName(),
                                                       [this](platform::Msg& msg) { return HandleMessage(msg); });
  // An unpublished window is only logged. The start goes on, and the handle is still used by the
  // code of this process.
  if (!window_->Published())
    platform::LogEvent(platform::EventType::Warning, "The main window could not be published to other copies.");
  SetDesktopMainWindow(window_->Handle());
  // Erased indexes and refused server searches are told to this window.
  TScanningLinks links = ScanningLinks();
  // Only one field changes; the links were read first so that the others keep their values when
  // the set is written back.
  links.mainWindow = window_->Handle();
  SetScanningLinks(links);
  TWindowMessageTargets targets;
  targets.trayNotify = [this](std::int64_t mouse) { TrayNotify(mouse); };
  targets.openSavedSearchFile = [this](const std::string& path) {
    // The path is kept even when the searches are not built yet, in which case the window comes up
    // without opening the file. Clearing startedHidden_ first also keeps a later ShowAtStart from
    // holding the window back.
    savedSearch_ = path;
    startedHidden_ = false;
    BringToFront();
    if (searches_ && searches_->Commands()) searches_->Commands()->OpenSavedSearchFile(path);
  };
  FillScanSchedulingTargets(targets);
  InstallWindowMessageHandlers(std::move(targets));
  // Reports from other threads come here as WM_SHOW_CRASH_REPORT.
  SetCrashReportTarget(window_->Handle(), std::this_thread::get_id());
}

void TMainForm::StartUsageLogging() {
  // The tick is taken before the upload attempt, so it is set even when that throws. The memory
  // watchdog uses it as the start of the session.
  sessionStartTick_ = MonotonicMs();
  try {
    UploadUsageLogIfDue(false, false, true);
  } catch (const std::exception& error) {
    platform::LogEvent(platform::EventType::Warning, std::string("Usage log not started: ") + error.what());
  }
}

void TMainForm::RestoreScanStates() {
  TAdminIni* ini = StateIni();
  if (!ini) return;
  // The flag doubles as a first-start marker. On the start that reads false nothing is loaded and
  // true is stored; a later start reads true and loads the saved states.
  if (ini->ReadBool("General", "RestoreScanStates", false)) {
    WorkerThreads().LoadScanStates();
  } else {
    ini->WriteBool("General", "RestoreScanStates", true);
  }
}

// The administrator settings are seeded before the setup is built, and the scan states are
// restored before the setup is queued. A failed seeding is logged and the scanners are set up all
// the same. ping_ exists in the portal edition only, so AppIdle tests it.
void TMainForm::SetUpScanners() {
  try {
    SeedAdminSettings();
  } catch (const std::exception& error) {
    platform::LogEvent(platform::EventType::Warning, std::string("Administrator area not seeded: ") + error.what());
  }
  TSetupScannersStruct setup = BuildSetupScannersStruct();
  RestoreScanStates();
  QueueSetupScanners(std::move(setup));
  upgrade_ = std::make_unique<TProgramUpgradeCheck>();
  if (Edition() == kEditionPortal) ping_ = std::make_unique<TInstallPing>();
}

void TMainForm::EnableScanTimers(bool on) {
  if (timers_) timers_->EnableScanTimers(on);
}

void TMainForm::HandleDownloadedFile(const std::string& path) {
  // The qualified name is needed: inside the class the plain name finds this member and not the
  // free function. The callback may store a path in handOverPath_.
  ondo::HandleDownloadedFile(path, ProgramDownloadHandling([this](const std::string& file) { handOverPath_ = file; }));
}

// FormDestroy comes first, while widgets and services still exist. After it each global
// registration is cleared only if it still refers to this window, so one that has since been taken
// over by another object is left alone.
TMainForm::~TMainForm() {
  FormDestroy();
  // Needed here as well as in CloseSequence, because FormDestroy returns early for the embedded
  // window and never reaches the sequence.
  guard_.Shutdown();
  // The workers end before the window they report to.
  upgrade_.reset();
  ping_.reset();
  if (window_ && DesktopMainWindow() == window_->Handle()) SetDesktopMainWindow(0);
  if (filter_) qApp->removeEventFilter(filter_);
  if (services_ && WindowServices() == services_.get()) SetWindowServices(previousServices_);
  if (MainFormOf(interfaceIndex_) == this) RegisterMainForm(interfaceIndex_, nullptr);
  if (HeaderFormOf(interfaceIndex_) == headerForm_) RegisterHeaderForm(interfaceIndex_, nullptr);
  if (MainFormLink(interfaceIndex_) == link_.get()) SetMainFormLink(interfaceIndex_, nullptr);
  if (SearchComboTarget(interfaceIndex_) == searchTarget_.get()) SetSearchComboTarget(interfaceIndex_, nullptr);
  if (ondo::HeaderForm(interfaceIndex_) == headerForm_) SetHeaderForm(interfaceIndex_, nullptr);
  if (StripListPane(interfaceIndex_) == listPane_) SetStripListPane(interfaceIndex_, nullptr);
  if (StripContainer(interfaceIndex_) == stripContainer_) SetStripContainer(interfaceIndex_, nullptr);
  if (Desktop()) SetTabButtonMaker({});
  // The tabs' column headers go with the window: the records forget them.
  for (int window : {kDesktopInterface, kEmbeddedInterface}) {
    for (const TabInfoPtr& tab : TabTable(window)) {
      TCustomizePanel* panel = TabCustomizePanel(*tab);
      // Both tab tables are searched, but panels that hang in another window's container stay as
      // they are.
      if (!panel || panel->parentWidget() != stripContainer_) continue;
      for (TColumnInfo& column : tab->Columns) column.HeaderPanel.reset();
      tab->CustomizePanel.reset();
    }
  }
  // The panes go before the link they call.
  delete listPane_;
  delete headerForm_;
}

// Ends the desktop program's services once; destroyed_ makes a second call return. It throws
// nothing for a failed session end, which is only logged, since it runs inside the destructor.
void TMainForm::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (!Desktop()) return;
  LogQuietly("Destroying form...");
  if (commands_) commands_->Cleanup();
  // A window destroyed without an ordinary close still has to save its state and stop its threads.
  // After an ordinary close the flag is set and this is skipped.
  if (!ProgramClosing()) CloseSequence();
  // Returns at once when CloseSequence has already had both threads told to end.
  StopWorkerThreadsOnClose();
  SetCrashReportTarget(0, std::thread::id());
  LogQuietly("CleanUpMAPI.");
  MailClientLink().CleanupMAPI(!sessionEnding_);
  if (closeRequested_) {
    const auto took = std::chrono::steady_clock::now() - *closeRequested_;
    // The time runs from the start of CloseSequence to this point. For example, 4.32 seconds are
    // stored as 0.00005. It is set before the usage statistics are closed below.
    StartupMetrics().shutdownTime = std::chrono::duration<double>(took).count() / 86400.0;  // a day fraction
  }
  LogQuietly("Form destroyed.");
  InstallLink().CloseUsageStatistics();
  try {
    LogSessionEnd();
  } catch (const std::exception& error) {
    platform::LogEvent(platform::EventType::Warning, std::string("Usage session not ended: ") + error.what());
  }
  ReleaseUploadThread();
}

// Gives 0 in the embedded window, before the MessageHandlers phase, and after closeEvent has
// destroyed the message window.
platform::HWND TMainForm::Handle() const { return window_ ? window_->Handle() : 0; }

std::string TMainForm::GetMainSearchText() const { return searchCombo_->currentText().toStdString(); }

void TMainForm::SetMainSearchText(const std::string& text) {
  searchCombo_->setEditText(QString::fromStdString(text));
}

// Adds one to a stored counter chosen by the two flags, for example "InternalWeb" for a web search
// that did not come from the search bar. The count changes in memory at once and is saved later,
// so a run of searches does not save the settings each time.
void TMainForm::CountSearchByOrigin(bool web, bool fromSearchBar) {
  TAdminIni* ini = StateIni();
  if (!ini) return;
  const char* key = web ? (fromSearchBar ? "VantrelbarWeb" : "InternalWeb")
                        : (fromSearchBar ? "VantrelbarDisk" : "InternalDisk");
  const bool wasSuspended = ini->UpdatesSuspended;
  {
    // Puts the flag back to its earlier value on every way out of the block, an exception from the
    // read or write included.
    struct Resume {
      TAdminIni& ini;
      bool was;
      ~Resume() { ini.UpdatesSuspended = was; }
    } resume{*ini, wasSuspended};
    ini->UpdatesSuspended = true;
    ini->WriteInteger("General", key, ini->ReadInteger("General", key, 0) + 1);
  }
  if (wasSuspended) return;  // whoever suspended the saves writes the count
  if (!qApp) return ini->UpdateFile();  // no event loop to wait for
  static bool flushPending = false;
  // The flag is static and so shared by all windows. Three searches within the waiting time make
  // three increments but a single save.
  if (flushPending) return;
  flushPending = true;
  // Bound to the application and not to this form, so the save still happens if the window is
  // destroyed meanwhile. The settings are looked up again when the timer fires, as they may be
  // gone by then.
  QTimer::singleShot(kCountFlushMs, qApp, [] {
    flushPending = false;
    if (TAdminIni* store = StateIni()) store->UpdateFile();
  });
}

void TMainForm::ClearCurrentItem() {
  currentItem_ = -2;
  currentDatabase_ = -1;
  // Null during the Caption phase, which calls this method before the Preview phase has made the
  // object.
  if (preview_) preview_->ClearCurrentItem();
}

void TMainForm::PublishHandles() {
  // CloseSequence writes zero for both handles. Without the closing test a late call could put the
  // old handle back, and other copies would look for a window that is going away.
  if (!window_ || ProgramClosing()) return;
  try {
    WriteMainWindowHandle(window_->Handle());
    WriteAppWindowHandle(false, window_->Handle());
  } catch (const std::exception& error) {
    platform::LogEvent(platform::EventType::Warning, std::string("Window handle not stored: ") + error.what());
  }
}

// One pass of the recurring work, on the user-interface thread. It returns true when results
// changed or an extractor still has work, and the idle driver then runs another pass at once.
// Returning true without such work would keep the loop spinning.
bool TMainForm::AppIdle() {
  // Stands before the guard and so also steps in passes whose body is refused. firstIdle_ stays
  // true until a body has got past the start-up work below.
  if (ping_ && !ProgramClosing()) ping_->Step(firstIdle_);
  if (!guard_.Enter()) return false;
  // Gives the guard back on every way out, exceptions included. If the program began to close
  // during the body, Leave() changes nothing and the guard stays shut.
  struct Leave {
    TIdleGuard& guard;
    ~Leave() { guard.Leave(); }
  } leave{guard_};
  if (splitter_->ClickState() == 2) {
    // Reset before the click is handled, so one click toggles the preview once.
    splitter_->SetClickState(0);
    LRSplitterClick();
  }
  if (tabSwitchStarted_) {
    // The time measured runs from the start of the tab switch to the first pass after it. The
    // reset below keeps later passes from counting the same switch again.
    const auto took = std::chrono::steady_clock::now() - *tabSwitchStarted_;
    AddTabSwitchTime(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    tabSwitchStarted_.reset();
  }
  if (searches_) searches_->IdleWork();
  WorkerThreads().SyncToUI();
  RunPendingRefine(*this);
  ServeSearchPending();
  ClearIdleTimeCache();
  if (upgrade_) upgrade_->Step(isMinimized());
  timers_->IdleStep();
  StartupServices().UpdateScanningProgressBar();
  if (Desktop() && window_) {
    if (firstIdle_) {
      // Start-up requests wait for this pass because they need a running loop and the finished
      // window. The block runs once, as firstIdle_ is cleared after it.
      PublishHandles();
      SignalOndoSystray();
      OpenSavedSearchArgument(*this, facts_.arguments);
      searchCombo_->setFocus();
      RunDeskbandStartRequests(*this, facts_.arguments);
      InstallLink().CheckUsageUpload();
    } else if (ReadMainWindowHandle() != window_->Handle()) {
      // Reached when the stored handle is no longer this window's, whether its first write failed
      // or something changed it, so the value repairs itself at the next pass.
      PublishHandles();
    }
  }
  firstIdle_ = false;
  if (commands_) commands_->Idle();
  FileOpenIdle(*this);
  if (embeddedMode_) {
    // Tried on each pass until the form exists. The fit after it also runs on each pass, which
    // lets the window follow a host that moves or changes size.
    if (!embeddedForm_) ShowEmbeddedWindow();
    FitEmbeddedWindow();
  }
  bool extracting = preview_ && preview_->StepExtractors();
  // The embedded window's attachment extraction goes step by step here too.
  if (embeddedForm_ && embeddedForm_->Preview() && embeddedForm_->Preview()->StepExtractors()) extracting = true;
  const bool again = resultFetch_ && FetchResultsWhenDue(resultFetch_);
  // An idle loop makes no passes of its own accord, so when no pass follows at once the timer is
  // armed for the coming fetch.
  if (!again) ArmResultFetchTimer();
  return again || extracting;
}

// Places the embedded window over its host and returns whether anything changed. Without a window
// or a host, or when the host's rectangles cannot be read, it returns false and leaves the
// placement alone.
bool TMainForm::FitEmbeddedWindow() {
  if (!embeddedWindow_ || embeddedHost_ == 0) return false;
  if (KeepEmbeddedWindowInHost()) embeddedWindow_->show();
  const std::optional<THostRects> rects = ReadHostRects(embeddedHost_);
  if (!rects) return false;
  // The host's rectangles are in screen coordinates, so this window's must be too. Left 100 and
  // width 800 give a right edge of 900, which is exclusive as TRectI expects.
  const QPoint origin = embeddedWindow_->mapToGlobal(QPoint(0, 0));
  const TRectI embedded{origin.x(), origin.y(), origin.x() + embeddedWindow_->width(),
                        origin.y() + embeddedWindow_->height()};
  const int scrollBar = embeddedWindow_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const bool changed = ApplyEmbeddedFit(
      *embeddedWindow_, FitEmbeddedGeometry(rects->host, rects->frame, rects->client, rects->parent, embedded, scrollBar),
      lastFit_);
  // Moved or clipped: its panes are drawn anew.
  if (auto* embedded = dynamic_cast<TMainForm*>(embeddedWindow_.data()); changed && embedded) RepaintViews(*embedded);
  return changed;
}

void TMainForm::ShowWindow() { ShowAtStart(); }

void TMainForm::ShowAtStart() {
  // A start in the minimised state leaves the window unshown. Tray clicks, activation by another
  // copy and opening a saved search clear the flag and go through BringToFront instead.
  if (startedHidden_) return;
  if (maximizeOnShow_) {
    showMaximized();
  } else {
    show();
  }
}

// Reads the stored placement, layouts and web panes into the desktop window before it is shown. It
// returns false for the embedded window or without a settings store, and nothing is restored then.
bool TMainForm::RestoreWindowState() {
  if (!Desktop()) return false;
  TAdminIni* ini = StateIni();
  if (!ini) return false;
  TWindowPlacement placement = ReadWindowPlacement(*ini);
  // The window lies on the screen's free area, also on a small screen.
  if (const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen()) {
    const QRect area = shown->availableGeometry();
    placement = FitPlacementToArea(placement, {area.x(), area.y(), area.width(), area.height()});
  }
  if (placement.firstRun) {
    ApplyFirstRunLayouts();
    webEngine_ = 0;
    webPanes_ = TWebPanes{};
  } else {
    LoadTabLayouts(interfaceIndex_);
    webEngine_ = kDefaultWebEngine;
    webPanes_ = ReadWebPanes(*ini);
  }
  RestoreSearchesPaneState();
  // Comes after the pane's state was restored, so on a first run the pane is hidden whatever that
  // state says.
  if (placement.firstRun) searchesPanel_->hide();
  // Position and size are set even for a window that will be maximised. They become the normal
  // geometry it returns to when the user restores it.
  move(placement.left, placement.top);
  resize(placement.width, placement.height);
  maximizeOnShow_ = placement.state == kWindowStateMaximized;
  // Not done for a program started minimised, since such a start does not show the window at all
  // and BringToFront handles its first appearance.
  if (placement.state == kWindowStateMinimized && !facts_.startedMinimized) setWindowState(Qt::WindowMinimized);
  RestoreSearchSelection(*this, *ini, placement.firstRun);
  return true;
}

// Writes the desktop window's state into the settings store. With skipPlacement the layouts and
// search choices are written, but neither position and size nor the window's web panes.
void TMainForm::SaveWindowState(bool skipPlacement) {
  if (!Desktop()) return;
  TAdminIni* ini = StateIni();
  if (!ini) return;
  SaveSearchesPaneState();
  SaveSearchSelection(*ini);
  ini->WriteInteger("Window", "FullBrowser", fullBrowser_ ? 1 : 0);
  // A negative value means no engine is set, and the stored choice is kept.
  if (webEngine_ >= 0) ini->WriteInteger("General", "WebSearch", webEngine_);
  WriteWebSearchPanes(*ini, webPanes_);
  // The embedded window's own call returns at the top, so the desktop window saves the tab layouts
  // of both.
  for (int window : {kDesktopInterface, kEmbeddedInterface}) SaveTabLayouts(window);
  if (skipPlacement) return;
  TWindowPlacement placement;
  placement.firstRun = false;
  // Minimised is tested first because Qt can report a window as minimised and maximised together;
  // such a window is stored as minimised.
  placement.state = isMinimized() ? kWindowStateMinimized
                    : isMaximized() ? kWindowStateMaximized
                                    : kWindowStateNormal;
  // pos() and size() match the move() and resize() of the next start. For a maximised or minimised
  // window they would not describe the size to return to, so the normal geometry is used.
  const QRect normal = placement.state == kWindowStateNormal ? QRect(pos(), size()) : normalGeometry();
  if (!normal.isEmpty()) {
    placement.left = normal.x();
    placement.top = normal.y();
    placement.width = normal.width();
    placement.height = normal.height();
  }
  WriteWindowWebPanes(*ini, webPanes_);
  WriteWindowPlacement(*ini, placement);
}

void TMainForm::FollowApplicationState() {
  priority_ = std::make_unique<TScannerPriority>(
      [](int value) {
        // The scanner thread is looked up on each call, because it may not exist at that moment;
        // false then reports that no priority was set.
        TScannerThread* thread = ScannerThread();
        return thread && SetThreadNice(thread->KernelThreadId(), value);
      },
      [](const std::string& line) { WriteLogLine(line); });
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    // Every state other than active counts as background, hidden and suspended included. The
    // polite-background setting is read at each change, so a new value takes effect at the next
    // switch of focus.
    const TPriorityStep step = state == Qt::ApplicationActive ? TPriorityStep::Foreground : TPriorityStep::Background;
    priority_->Apply(step, GetScannerVarConduit(true)->GetPoliteBackground(), Edition() == kEditionWorkgroupServer);
  });
}

void TMainForm::CreateTabStrips() {
  const TabInfoPtr current = CurrentTabInfo(interfaceIndex_);
  for (const TabInfoPtr& tab : TabTable(interfaceIndex_)) {
    // Some tabs may yield no panel; they add nothing to the container, whose layout the Header
    // phase must have made.
    if (TCustomizePanel* panel = BuildHeaderPanels(*tab, interfaceIndex_, stripContainer_)) {
      stripContainer_->layout()->addWidget(panel);
      // The embedded window keeps the tab it starts with: its strip shows.
      if (!Desktop() && tab == current) panel->show();
    }
  }
  // Its list draws that tab's columns at the strip's row height (the
  // desktop's list gets them with each tab switch).
  if (!Desktop() && current) {
    RefreshListColumns(interfaceIndex_);
    const TCustomizePanel* panel = TabCustomizePanel(*current);
    ApplyHeaderRowCount(panel ? panel->Layout().RowCount() : 1, interfaceIndex_);
  }
}

// The length the splitter divides: its height when the preview is below, its width otherwise. It
// depends on layout_.layout, so the layout has to be updated before this is asked.
int TMainForm::PanelSide() const {
  return layout_.layout == kPreviewBelow ? splitter_->height() : splitter_->width();
}

int TMainForm::SplitterMinSize() const { return ondo::SplitterMinSize(PanelSide(), splitter_->handleWidth()); }

void TMainForm::SetPaneLayout(int layout, int listWidth, int listHeight) {
  // Updates the record first, because PanelSide() and SplitterMinSize() below read the new layout
  // from it.
  ondo::SetPaneLayout(layout_, layout, listWidth, listHeight);
  const bool split = layout == kPreviewRight || layout == kPreviewBelow;
  listPanePanel_->setVisible(layout != kPreviewOnly);
  viewPanePanel_->setVisible(layout != kListOnly);
  // With a single pane visible there is nothing to divide, and the old orientation and minimum
  // sizes stay for the next split.
  if (!split) return;
  splitter_->setOrientation(layout == kPreviewBelow ? Qt::Vertical : Qt::Horizontal);
  const int min = SplitterMinSize();
  // The minimum applies only along the split; the other direction must be reset to 0, or a value
  // from the previous orientation would remain.
  listPanePanel_->setMinimumSize(layout == kPreviewBelow ? QSize(0, min) : QSize(min, 0));
  viewPanePanel_->setMinimumSize(listPanePanel_->minimumSize());
  const int side = PanelSide() - splitter_->handleWidth();
  const int list = FitListSize(layout_, PanelSide(), splitter_->handleWidth(), 0);
  // With a splitter 935 wide, a handle of 5 and a fitted list size of 400, the panes get 400 and
  // 530. The max() keeps the preview's share from going below zero in a very small window.
  splitter_->setSizes({list, std::max(0, side - list)});
}

void TMainForm::ToggleSplitDirection(int layout) {
  // The current width and height are handed over before the switch, while they still belong to the
  // old orientation. SetPaneLayout then applies the remembered sizes.
  ondo::ToggleSplitDirection(layout_, layout, splitter_->width(), splitter_->height());
  SetPaneLayout(layout, layout_.rememberedWidth, layout_.rememberedHeight);
}

void TMainForm::Splitter1Moved(int position) {
  ondo::SplitterMoved(layout_, position);
  splitter_->SetPreviewShownPicture(true);
}

void TMainForm::LRSplitterClick() {
  if (layout_.layout != kPreviewRight && layout_.layout != kPreviewBelow) return;
  const int side = PanelSide() - splitter_->handleWidth();
  if (!layout_.previewCollapsed) {
    layout_.previewCollapsed = true;
    // The minimum size has to go and collapsing has to be allowed first; otherwise QSplitter would
    // hold the preview at its minimum and not take the size 0.
    viewPanePanel_->setMinimumSize(0, 0);
    splitter_->setChildrenCollapsible(true);
    splitter_->setSizes({side, 0});
  } else {
    layout_.previewCollapsed = false;
    splitter_->setChildrenCollapsible(false);
    // Brings back the minimum sizes cleared by the collapse as well as the remembered division.
    SetPaneLayout(layout_.layout, layout_.rememberedWidth, layout_.rememberedHeight);
  }
  splitter_->SetPreviewShownPicture(!layout_.previewCollapsed);
}

void TMainForm::BringToFront() {
  // The first time a window that started minimised comes up, its views are
  // refreshed (they were made hidden).
  const bool firstRestore = facts_.startedMinimized && !restoredOnce_ && !isVisible();
  // show() alone would leave a minimised window minimised. A maximised window is not touched by
  // this test and comes up maximised.
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
  // The condition was worked out before show(), since isVisible() is true afterwards.
  // restoredOnce_ keeps the refresh to a single time.
  if (firstRestore && Desktop()) {
    restoredOnce_ = true;
    RefreshViews(*this);
  }
}

// Handles messages that reach the hidden message window and returns whether they were dealt with;
// what no branch takes goes to the general handlers. The registered message numbers are fixed only
// at run time, so they are kept in statics and compared by a chain of tests.
bool TMainForm::HandleMessage(platform::Msg& msg) {
  static const std::uint32_t closeVantrel = platform::RegisterWindowMessage("WM_CLOSE_VANTREL");
  static const std::uint32_t downloadNew = platform::RegisterWindowMessage("WM_DOWNLOADNEW");
  static const std::uint32_t focusMainSearch = platform::RegisterWindowMessage("WM_FOCUSMAINSEARCH");
  static const std::uint32_t showVantrel = platform::RegisterWindowMessage("WM_SHOW_VANTREL");
  static const std::uint32_t hideVantrel = platform::RegisterWindowMessage("WM_HIDE_VANTREL");
  static const std::uint32_t paintVantrel = platform::RegisterWindowMessage("WM_PAINT_VANTREL");
  // A message not accepted for this process skips every branch below, closing included, and goes
  // only to the general handlers.
  if (!MessageAccepted(msg, getpid())) return HandleMainWindowMessage(msg);
  if (msg.message == WM_SHOW_CRASH_REPORT) {
    HandleCrashReportMessage(msg);
  } else if (msg.message == WM_ONDO_ACTIVATE()) {
    startedHidden_ = false;
    BringToFront();
  } else if (msg.message == closeVantrel || msg.message == platform::WM_CLOSE) {
    // The running copy's close request closes for good, with the tray helper.
    if (msg.message == closeVantrel) minimizeOnClose_ = false;
    // A close asked for while the window is still being made (the splash
    // runs events) waits until the loop runs, which its end then stops.
    if (created_) {
      close();
    } else {
      closePending_ = true;
    }
    if (msg.message == closeVantrel) StartupServices().KillOndoSystray();
  } else if (msg.message == showVantrel) {
    embeddedHost_ = static_cast<platform::HWND>(msg.wParam);
    // The number in lParam completes the helper window's title: 12 gives "HiddenVantrelWindow12".
    helperWindow_ = platform::FindWindow("VantrelHiddenWindowClass", "HiddenVantrelWindow" + std::to_string(msg.lParam));
    embeddedMode_ = true;
    // The host may be a new one, so the placement worked out for the earlier host must not count
    // as current.
    lastFit_.reset();
    if (!ShowEmbeddedWindow() && embeddedWindow_) embeddedWindow_->show();
  } else if (embeddedMode_ && msg.message == hideVantrel) {
    // With the host at 0 FitEmbeddedWindow returns early, so idle passes leave the hidden window
    // alone although embeddedMode_ stays on.
    embeddedHost_ = 0;
    if (embeddedWindow_) embeddedWindow_->hide();
  } else if (embeddedMode_ && msg.message == paintVantrel) {
    if (embeddedWindow_) embeddedWindow_->show();
  } else if (msg.message == downloadNew) {
    DownloadNew();
  } else if (msg.message == focusMainSearch) {
    searchCombo_->setFocus();
  } else {
    return HandleMainWindowMessage(msg);
  }
  return true;
}

void TMainForm::DownloadNew() {
  // The new-version dialog comes with the install subsystem's forms; until
  // then the question has its default answer, No, and the box its default.
  const bool disableCheck = false;
  if (TAdminIni* ini = StateIni()) ini->WriteBool("Upgrades", "DisableCheck", disableCheck);
  try {
    // The same choice is stored in two places with opposite sense: DisableCheck false goes with
    // VersionCheck 1.
    WriteProductRegInteger("VersionCheck", disableCheck ? 0 : 1, true);
  } catch (const std::exception&) {
  }
  minimizeOnClose_ = false;
}

void TMainForm::CreateStatusBar() {
  status_ = std::make_unique<TMainStatusBar>(statusBar());
  status_->LinkPanel()->SetOpenOptions([](int page) { ShowOptions(page); });
  // No row is selected and nothing has been found yet, so the first panel starts from these
  // values.
  UpdateResultCountStatus(-1, 0);
}

void TMainForm::UpdateResultCountStatus(std::int64_t row, std::int64_t count) {
  // The embedded window has no status bar object.
  if (!status_) return;
  status_->SetPanelText(0, ResultCountText(row, count));
  status_->SetPanelText(1, "");
}

void TMainForm::StartMemoryWatchdog() {
  // Copied by value so that the dump callback does not have to reach back into the window.
  const std::uint32_t start = sessionStartTick_;
  watchdog_ = std::make_unique<TMemoryWatchdog>(ProcessPrivateBytes, [start] {
    const TMemoryDumpSources sources = ProgramMemoryDumpSources(start);
    if (TScannerServices* scanners = ScannerServices()) {
      // The sources are gathered on the calling thread and copied into the job, then the dump is
      // written on the scanner thread. Without scanner services it is written right here.
      scanners->QueueToScannerThread([sources] { DumpMemoryUsage(sources); });
    } else {
      DumpMemoryUsage(sources);
    }
  });
  auto* timer = new QTimer(this);
  timer->setObjectName("MemoryUsageCheckTimer");
  connect(timer, &QTimer::timeout, this, [this, timer] {
    watchdog_->Check();
    // Once the watchdog reports that it has stopped, further ticks would have no use.
    if (watchdog_->Stopped()) timer->stop();
  });
  timer->start(kMemoryCheckIntervalMs);
}

void TMainForm::InstallMessageHook() {
  activity_ = std::make_unique<TUserActivity>(TUserActivity::Sources{
      MonotonicMs, [] { return platform::UserInputPending(); }, [] { return QCursor::pos(); },
      [this] {
        QWidget* focus = QApplication::focusWidget();
        if (!focus) return false;
        // The focus may be on the combo box itself or on the line edit inside it, so both are
        // tested. Elsewhere only line edits in the header and list panels count.
        if (focus == searchCombo_ || searchCombo_->isAncestorOf(focus)) return true;
        return qobject_cast<QLineEdit*>(focus) &&
               (headerPanel_->isAncestorOf(focus) || listPanePanel_->isAncestorOf(focus));
      }});
  services_ = std::make_unique<TMainWindowServices>(*activity_);
  // Kept so the destructor can put the earlier services back, provided these are still the current
  // ones.
  previousServices_ = WindowServices();
  SetWindowServices(services_.get());
  filter_ = new TAppMessageFilter(*this);
  // Qt asks the filter installed last first. This one is installed after the idle driver's, so an
  // event it swallows does not reach the driver and does not count as handled work.
  qApp->installEventFilter(filter_);
  // The session manager asks before the session ends: the state is saved
  // and the program goes on (the end itself comes as SIGTERM).
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
    LogQuietly("Possible shutdown at " + TimeNow());
    SaveSessionState();
  });
}

bool TMainForm::KeyDownPending() { return activity_ && activity_->KeyDownPending(); }

bool TMainForm::FetchResultsWhenDue(const std::function<bool()>& fetch) {
  // A waiting key press goes first; the fetch is put off without changing its interval.
  if (KeyDownPending()) return false;
  const std::uint32_t now = MonotonicMs();
  if (!FetchDue(now, lastFetch_, fetchInterval_)) return false;
  const bool changed = fetch();
  const std::uint32_t took = MonotonicMs() - now;
  // The interval counts from the start of the fetch. One that took 120 ms without a change gives
  // 240, so the next is due about 120 ms after it ended, and fetching takes at most around half
  // the time until the 2000 ms cap is reached.
  lastFetch_ = now;
  fetchInterval_ = NextFetchInterval(static_cast<int>(took), changed);
  return changed;
}

void TMainForm::TrayNotify(std::int64_t mouseMessage) {
  // Clicks can arrive before the header form exists or while the program is closing; both are
  // ignored.
  if (ProgramClosing() || !headerForm_) return;
  try {
    if (ClosingInstanceExists()) return;
  } catch (const std::exception&) {
    return;  // whether a copy is closing has no answer: no click is taken
  }
  if (mouseMessage == 0x201 || mouseMessage == 0x203) {
    startedHidden_ = false;
    BringToFront();
  }
  if (mouseMessage == 0x204 && commands_) commands_->ShowTrayMenu();
}

void TMainForm::SaveSessionState() {
  try {
    // Saves without closing anything, because the session may still go on. UpdateFile comes last
    // so that it covers the values written before it; an exception in an earlier step skips the
    // rest and is logged.
    SaveWindowState(false);
    WorkerThreads().SaveScanStates();
    StartupServices().SaveScannerSettings();
    // The trees are saved by the close that ends the session (their save
    // also gives up the hot keys, which a running program keeps).
    if (TAdminIni* ini = StateIni()) ini->UpdateFile();
  } catch (const std::exception& error) {
    platform::LogEvent(platform::EventType::Warning, std::string("State not saved: ") + error.what());
  }
}

void TMainForm::EndSession() {
  if (ProgramClosing()) return;
  // Set before the close starts: FormClose passes it on as one of the facts that decide between
  // tray and exit, and FormDestroy passes its opposite to the mail clean-up.
  sessionEnding_ = true;
  // Shutdown and log-off are not told apart: the end of a session is 8.
  SetExitCode(kExitMissingModule);
  if (created_) {
    CloseAtSessionEnd();
  } else {
    closePending_ = true;
  }
}

void TMainForm::CloseAtSessionEnd() {
  // An ordinary close is refused while a modal window is up. The end of a session cannot be
  // dropped like that, so the close is handed over to run after those windows.
  CloseAfterModalWindows(this, [this] { close(); });
}

bool TMainForm::FormCloseQuery() {
  QWidget* modal = QApplication::activeModalWidget();
  // Both tests are needed: the depth can be above zero without Qt having an active modal widget.
  // In that case the close is refused with nothing to raise.
  if (!modal && ModalDepth() == 0) return true;
  LogQuietly("Can't close while modal window exists");
  if (modal) {
    modal->raise();
    modal->activateWindow();
  }
  return false;
}

// Returns true when the window was only hidden and the program goes on, false when the closing
// sequence has run. closeEvent ignores the event in the first case and ends the program in the
// second.
bool TMainForm::FormClose() {
  TCloseFacts facts;
  facts.minimizeOnClose = minimizeOnClose_;
  facts.sessionEnding = sessionEnding_;
  facts.restartRequested = restartRequested_;
  facts.iconInTray = IconInSystemTray();
  for (const std::string& line : CloseFactLines(facts)) LogQuietly(line);
  if (MinimizesToTray(facts)) {
    LogQuietly("Close: Minimizing to tray.");
    TAdminIni* ini = StateIni();
    if (ini && ini->ReadBool("General", "ShowMinimizeAlert", true) && GetScannerVarConduit(true)->GetMinimizeToSysTray()) {
      TAlertMinForm alert(this);
      TDialogForm form(&alert);
      ShowModalTracked(form, mrOk);
    }
    hide();
    return true;
  }
  LogQuietly("Closing...");
  SetClosingMutex(true);
  hide();
  if (!facts.iconInTray) StartupServices().KillOndoSystray();
  CloseSequence();
  LogQuietly("Closed.");
  return false;
}

void TMainForm::StopWorkerThreadsOnClose() {
  TWorkerThreads& threads = WorkerThreads();
  // Called from both CloseSequence and FormDestroy; this test makes the second call harmless. If
  // only one of the two threads was told to end, the rest of the work is still done.
  if (threads.ScannerTerminateRequested() && threads.SearchTerminateRequested()) return;
  LogQuietly("Terminating threads...");
  StopScannerOnClose();
  if (!threads.SearchTerminateRequested()) {
    LogQuietly("Terminating search...");
    threads.TerminateSearchAndWait();
    LogQuietly("Search terminated.");
  }
  MailClientLink().StopBodyExtractor();
  LogQuietly("Threads terminated.");
}

void TMainForm::CloseSequence() {
  LogQuietly("Old header form closing...");
  if (ProgramClosing()) {
    LogQuietly("Attempting to Close again at " + TimeNow());
    return;
  }
  LogQuietly("Attempting to Close at " + TimeNow());
  // Set before anything else so that calls arriving during the slow steps below, such as tray
  // clicks, another close or a session end, see it and turn back.
  SetProgramClosing(true);
  closeRequested_ = std::chrono::steady_clock::now();
  // The threads end before the state is saved, so they are not still working while it is written.
  StopWorkerThreadsOnClose();
  // Keeps an idle body from starting again during the rest of the close, for good.
  guard_.Shutdown();
  LogQuietly("Saving state...");
  try {
    // A failed save is logged and the close continues, since the trees, handles and mutex below
    // still have to be dealt with.
    SaveWindowState(false);
  } catch (const std::exception& error) {
    platform::LogEvent(platform::EventType::Warning, std::string("Window state not saved: ") + error.what());
  }
  LogQuietly("State saved.");
  hide();
  // The embedded window goes with it (the loop ends with the last window);
  // the mail client's own list shows again.
  if (embeddedForm_) {
    embeddedForm_->hide();
    SetWindowMapped(ChildWindowNamed(embeddedHost_, "201"), true);
  }
  StartupServices().SaveScannerSettings();
  LogQuietly("Saving tree...");
  if (searches_) searches_->CleanUp();
  StartupServices().SaveSearchesTrees();
  LogQuietly("Tree saved.");
  try {
    WriteMainWindowHandle(0);
    WriteAppWindowHandle(true, 0);
  } catch (const std::exception& error) {
    platform::LogEvent(platform::EventType::Warning, std::string("Window handles not cleared: ") + error.what());
  }
  EnableScanTimers(false);
  // Done only after SaveWindowState, which has stored the search selection by now.
  searchCombo_->clear();
  // The next start finds the normal placement.
  if (isMaximized()) setWindowState(windowState() & ~Qt::WindowMaximized);
  // Given up after the state, trees and handles are written, so a copy that waits for it finds
  // them finished.
  SetRunningMutex(false);
  LogQuietly("Old header form closed.");
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (!Desktop()) {
    event->accept();
    return;
  }
  // A close that arrives once the sequence has started is accepted without running it again.
  if (ProgramClosing()) {
    LogQuietly("Attempting to Close again at " + TimeNow());
    event->accept();
    return;
  }
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  if (FormClose()) {
    event->ignore();
    return;
  }
  // The published handle is cleared before the message window behind it is destroyed, so nobody is
  // left with a handle to a dead window. With window_ empty, the same step in the destructor is
  // skipped.
  if (window_ && DesktopMainWindow() == window_->Handle()) SetDesktopMainWindow(0);
  window_.reset();
  event->accept();
  // Ends the loop directly instead of relying on Qt to notice that the last window closed; this
  // window was already hidden by the sequence.
  QCoreApplication::quit();
}

}  // namespace ondo
