#include "mainwindow/commands/maincommands.h"

#include <QAction>
#include <QBoxLayout>
#include <QCursor>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>
#include <vector>

#include "core/logs/usagelog.h"
#include "core/messages.h"
#include "core/settings/adminini.h"
#include "core/settings/buildidentity.h"
#include "core/text/translations.h"
#include "core/widgets/messagewidgets.h"
#include "mainwindow/window/clickcounters.h"
#include "mainwindow/results/columnpopup.h"
#include "mainwindow/embedded/fileopenhost.h"
#include "mainwindow/commands/fileproperties.h"
#include "mainwindow/commands/listmenus.h"
#include "mainwindow/window/logoimage.h"
#include "mainwindow/commands/mainbars.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/commands/mainmenus.h"
#include "mainwindow/commands/portalcommands.h"
#include "mainwindow/preview/previewfocus.h"
#include "mainwindow/commands/queuednotices.h"
#include "mainwindow/window/statusbar.h"
#include "mainwindow/window/systray.h"
#include "mainwindow/window/traymenu.h"
#include "mainwindow/window/viewrefresh.h"
#include "mainwindow/window/windowtranslations.h"
#include "panes/options/adminoptions.h"
#include "panes/options/optionsform.h"
#include "panes/options/optionsmodel.h"
#include "panes/panesinstall.h"
#include "panes/dialogs/smalldialogs.h"
#include "panes/web/mybrowser.h"
#include "panes/options/whitelistform.h"
#include "scanning/scanner.h"
#include "scanning/scannermanager.h"
#include "scanning/varconduit.h"
#include "scanning/widgets/progressbar.h"
#include "store/database.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {

std::vector<TCommandProvider>& Providers() {
  static std::vector<TCommandProvider> providers;
  return providers;
}

bool g_cleanedUp = false;

// The status bar's progress bar (its class has no meta-object of its own,
// so it is found by its C++ type).
TScanningProgressBar* ProgressBarOf(TMainForm& form) {
  for (QFrame* frame : form.findChildren<QFrame*>()) {
    if (auto* bar = dynamic_cast<TScanningProgressBar*>(frame)) return bar;
  }
  return nullptr;
}

void LogQuietly(const std::string& line) {
  try {
    WriteLogLine(line);
  } catch (const std::exception&) {
  }
}

// General "AllowEmailImages" and the e-mail preview's downloads.
void SetAllowEmailImages(TMainForm& form, bool allow) {
  if (TAdminIni* ini = StateIni()) {
    ini->AdminWriteBool("General", "AllowEmailImages", allow, AdminModeOn());
    ini->UpdateFile();
  }
  if (auto* browser = dynamic_cast<TMyBrowser*>(form.EmailBrowser())) browser->SetAllowDownloads(allow);
}

}  // namespace

void AddCommandProvider(TCommandProvider provider) { Providers().push_back(std::move(provider)); }

TMainCommands::TMainCommands(TMainForm& form) : form_(form) {
  bars_ = std::make_unique<TMainBars>(form_, model_);
  // Tabs added while the program runs keep their toolbar's bar (the
  // embedded window shows no toolbars of its own: the same bars serve).
  SetTabToolbarLookup(
      [bars = bars_.get()](int32_t, const std::string& name) -> QObject* { return bars->TabToolbar(name); });
  bars_->SetCommandLookup([this](const std::string& name) -> QAction* {
    for (const TCommandProvider& provider : Providers()) {
      if (QAction* action = provider(form_, name)) return action;
    }
    return nullptr;
  });
  menus_ = std::make_unique<TMainMenus>(form_, *bars_,
                                        TMainMenus::TActions{[this](int page, bool fromTray) { ShowOptions(page, fromTray); }});
  columnPopup_ = new TColumnPopup(form_, *bars_);
  listMenus_ = std::make_unique<TListMenus>(form_, *bars_, menus_->ActionsEntry());
  tray_ = new TTrayMenu(form_, TTrayMenu::TActions{[this] { ShowOptions(0, true); },
                                                   [this] {
                                                     KillOndoSystray();
                                                     form_.SetMinimizeOnClose(false);
                                                     form_.close();
                                                     form_.SetMinimizeOnClose(true);
                                                   }});
  new TPreviewFocusGuard(form_);
  notices_ = std::make_unique<TQueuedNotices>();
  notices_->Install(form_.Handle());

  // The bars: short captions, the Actions toolbar, the stored layout, the
  // portal edition's commands, the lock (translations once the searches
  // trees exist: ApplyTranslations).
  model_.ApplyShortCaptions(Edition() == kEditionPortal);
  bars_->CreateActionsToolbar();
  const bool firstLayout = !TMainBars::LayoutPath().empty() && !std::filesystem::exists(TMainBars::LayoutPath());
  bars_->LoadLayout();
  zel_ = new TZelPopup(form_);
  bars_->RegisterCommand("ZelButton", zel_->Button());
  AddWebSearchButton();
  // Instant messages are the portal edition's.
  if (Edition() != kEditionPortal) {
    for (const char* name : {"SendIMButton", "SendContactIMButton"}) bars_->Command(name)->setVisible(false);
  }
  if (Edition() == kEditionPortal && firstLayout) AddQueryButtonToBars(model_);
  if (QToolBar* bar = bars_->ActionsToolbar()) {
    if (const TBar* actions = model_.FindBar(kActionsToolbar)) bar->setWindowTitle(QString::fromStdString(actions->caption));
  }
  TAdminIni* ini = StateIni();
  bars_->SetToolbarsLocked(!ini || ini->ReadBool("General", "LockedToolbars", true));

  BindFileProperties();
  SetShowOptions([this](int page) { ShowOptions(page, false); });
  if (TScanningProgressBar* progress = ProgressBarOf(form_)) progress->OnClick = [this] { ProgressBarClick(); };
  TOptionsServices options = OptionsServices();
  options.allowEmailImages = [] {
    TAdminIni* state = StateIni();
    return !state || state->ReadBool("General", "AllowEmailImages", true);
  };
  options.setAllowEmailImages = [this](bool allow) { SetAllowEmailImages(form_, allow); };
  options.countRescanClick = [] { CountClick(kClickRescan); };
  options.showLogoImage = [this](bool show) { ShowLogoImage(*form_.menuBar(), show); };
  SetOptionsServices(options);
}

TMainCommands::~TMainCommands() {
  SetTabToolbarLookup({});
  SetShowOptions({});
  if (TScanningProgressBar* progress = ProgressBarOf(form_)) progress->OnClick = nullptr;
  listMenus_.reset();
  menus_.reset();
  bars_.reset();
}

void TMainCommands::ShowOptions(int page, bool fromTray) {
  CountClick(kClickOptions);
  form_.ListPane()->update();
  const bool highlight = GetScannerVarConduit(false)->GetHighlightRes();
  {
    TOptionsForm2 dialog(static_cast<std::uint32_t>(page), form_.InterfaceIndex(), fromTray || form_.isHidden(),
                         AdminModeOn(), &form_);
    TDialogForm modal(&dialog);
    ShowModalTracked(modal, mrOk);
  }
  if (GetScannerVarConduit(false)->GetHighlightRes() != highlight) {
    form_.ListPane()->update();
    form_.ViewPanePanel()->update();
    UpdateEveryPreview();
  }
  if (form_.RestartRequested()) form_.close();
}

void TMainCommands::ProgressBarClick() {
  const TabInfoPtr tab = CurrentTabInfo(form_.InterfaceIndex());
  if (!tab) return;
  int32_t source = -1;
  const bool all = tab->DatabaseId == kAllDatabaseId;
  if (all) {
    if (TScannerManager* manager = TScannerManager::Instance()) {
      if (TScannerBase* scanner = manager->GetDisplayScanner(kAllDatabaseId)) source = scanner->GetClientId();
    }
  }
  const int32_t kind = ProgressClickKind(tab->TabId, all, source);
  int code = ProgressPageCode(kind, {});
  if (code == kAskAttachments) {
    TAttachmentsIndexingDialog question(&form_);
    TDialogForm modal(&question);
    const int answer = ShowModalTracked(modal, TAttachmentsIndexingDialog::kReturn);
    if (answer == TAttachmentsIndexingDialog::kFileExtensions) {
      TWhiteListForm types(&form_);
      TDialogForm typesModal(&types);
      ShowModalTracked(typesModal, mrOk);
      return;
    }
    if (answer != TAttachmentsIndexingDialog::kEmailOptions) return;
    code = 3;
  }
  ShowOptions(code, false);
}

void TMainCommands::AddWebSearchButton() {
  auto* search = new QAction("Search Web", &form_);
  search->setObjectName("murraSearchButton");
  QObject::connect(search, &QAction::triggered, &form_, [this] { MurraSearchButtonClick(form_); });
  bars_->RegisterCommand("murraSearchButton", search);
  auto* row = form_.SearchToolbarDockControl() ? qobject_cast<QBoxLayout*>(form_.SearchToolbarDockControl()->layout())
                                               : nullptr;
  if (Edition() != kEditionPortal || !row) return;
  auto* button = new QToolButton(form_.SearchToolbarDockControl());
  button->setObjectName("murraSearchToolButton");
  button->setDefaultAction(search);
  button->setFocusPolicy(Qt::NoFocus);
  row->addSpacing(6);  // begins a group
  row->addWidget(button);
}

void TMainCommands::BindFileProperties() {
  QAction* properties = bars_->Command("FilePropertiesButton");
  if (properties == propertiesBound_) return;
  propertiesBound_ = properties;
  if (bars_->IsPlaceholder("FilePropertiesButton")) properties->setEnabled(true);
  QObject::connect(properties, &QAction::triggered, properties, [this] { FilePropertiesButtonClick(form_); });
}

void TMainCommands::OnTabShown(int32_t tabId) {
  zel_->HideZelPopup();
  BindFileProperties();
  bars_->ShowTabToolbarInActions(TabToolbarName(tabId));
  const TabInfoPtr tab = CurrentTabInfo(form_.InterfaceIndex());
  listMenus_->SetListPaneContextMenus(tabId, tab && tab->Kind == kServerSearchTab);
  menus_->SetActionsBar(listMenus_->ItemMenuBar());
}

void TMainCommands::ApplyTranslations() { ondo::ApplyTranslations(form_, *bars_); }
void TMainCommands::OnSelectionKind(int32_t kind, bool serverFiles) {
  listMenus_->SetListPaneContextMenus(kind, serverFiles);
  menus_->SetActionsBar(listMenus_->ItemMenuBar());
}

void TMainCommands::Idle() {
  bars_->WriteBackWhenDue();
  menus_->IdleClearActionsMenu();
}

void TMainCommands::ShowTrayMenu() { tray_->popup(QCursor::pos()); }

void TMainCommands::Cleanup() {
  if (g_cleanedUp) {
    LogQuietly(std::string(20, '*'));
    LogQuietly("Attempting to call cleanup twice!");
    LogQuietly(std::string(20, '*'));
    return;
  }
  g_cleanedUp = true;
  zel_->HideZelPopup();
  try {
    if (TAdminIni* ini = StateIni()) {
      ini->AdminWriteBool("General", "LockedToolbars", bars_->ToolbarsLocked(), AdminModeOn());
      ini->UpdateFile();
    }
  } catch (const std::exception& error) {
    LogQuietly(std::string("LockedToolbars not stored: ") + error.what());
  }
  bars_->SaveLayout();
  SendFileOpenCloseMessage();
}

void TMainCommands::ResetCleanupForTests() { g_cleanedUp = false; }

}  // namespace ondo
