#include "panes/options/optionsform.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/messages.h"
#include "core/processstate.h"
#include "core/settings/adminini.h"
#include "core/settings/buildidentity.h"
#include "core/startmodes.h"
#include "core/text/translations.h"
#include "panes/graphicspicture.h"
#include "panes/options/hotkeyoptions.h"
#include "panes/options/optionsschedule.h"
#include "scanning/scanlog.h"
#include "scanning/extraction/textaccess.h"
#include "scanning/varconduit.h"
#include "store/database.h"

namespace ondo {

namespace {

constexpr const char* kForm = "TOptionsForm2";
constexpr int kRowRole = Qt::UserRole + 1;

TOptionsForm2* openDialog = nullptr;

QString Tr(const std::string& text) { return QString::fromStdString(Translate(text, kForm)); }

// The pending data path of the running program (set by Apply).
std::string& ProgramPendingDataPath() {
  static std::string path;
  return path;
}

}  // namespace

TOptionsForm2* FindOptionsWindow() { return openDialog; }

TOptionsForm2::TOptionsForm2(std::uint32_t startCode, int windowIndex, bool openedWhileHidden, bool adminMode,
                             QWidget* parent)
    : QDialog(parent),
      startCode_(startCode),
      windowIndex_(windowIndex),
      openedWhileHidden_(openedWhileHidden),
      adminMode_(adminMode) {
  setObjectName("TOptionsForm2");
  openDialog = this;
  updating_ = true;
  setWindowTitle(Tr("IDS_0"));
  resize(640, 480);

  OptionsTree = new QTreeWidget(this);
  OptionsTree->setObjectName("OptionsTree");
  OptionsTree->setHeaderHidden(true);
  OptionsTree->setRootIsDecorated(false);
  OptionsTree->setItemsExpandable(false);
  OptionsTree->setMinimumWidth(170);
  OptionsTree->setMaximumWidth(200);
  BannerImage = new QLabel(this);
  BannerImage->setObjectName("BannerImage");
  BannerTitle = new QLabel(this);
  BannerTitle->setObjectName("BannerTitle");
  QFont bold = BannerTitle->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.2);
  BannerTitle->setFont(bold);
  BannerDescription = new QLabel(this);
  BannerDescription->setObjectName("BannerDescription");
  BannerDescription->setWordWrap(true);
  Pages = new QStackedWidget(this);
  Pages->setObjectName("Pages");
  OKButton = new QPushButton(Tr("OK"), this);
  OKButton->setObjectName("OKButton");
  OKButton->setDefault(true);
  CancelButton = new QPushButton(Tr("Cancel"), this);
  CancelButton->setObjectName("CancelButton");
  ApplyButton = new QPushButton(Tr("&Apply"), this);
  ApplyButton->setObjectName("ApplyButton");
  ButtonUpdateTimer = new QTimer(this);
  ButtonUpdateTimer->setInterval(500);

  auto* banner = new QWidget(this);
  banner->setObjectName("Banner");
  banner->setAutoFillBackground(true);
  QPalette palette = banner->palette();
  palette.setColor(QPalette::Window, Qt::white);
  banner->setPalette(palette);
  auto* bannerRow = new QHBoxLayout(banner);
  bannerRow->addWidget(BannerImage);
  auto* bannerText = new QVBoxLayout;
  bannerText->addWidget(BannerTitle);
  bannerText->addWidget(BannerDescription);
  bannerRow->addLayout(bannerText, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(banner);
  right->addWidget(Pages, 1);
  auto* middle = new QHBoxLayout;
  middle->addWidget(OptionsTree);
  middle->addLayout(right, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  buttons->addWidget(ApplyButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(middle, 1);
  layout->addLayout(buttons);

  BuildPages();
  if (Edition() == kEditionPortal) ReplaceProductWord();

  const QPixmap bannerPicture = GraphicsPicture("OPTIONS_BANNER");
  if (bannerPicture.isNull() && !GraphicsPicture("logo").isNull()) {
    BannerImage->setPixmap(GraphicsPicture("logo").scaledToHeight(40, Qt::SmoothTransformation));
  } else if (!bannerPicture.isNull()) {
    BannerImage->setPixmap(bannerPicture);
  }

  loaded_ = LoadGeneralOptions(ProgramOptionsStore());
  FillGeneralPages();
  WireGeneralPages();

  auto& rows = OptionRows();
  rows = DefaultOptionRows();
  InitSourceRows(rows);
  nodeAdminStates_.fill(kAdminReadWrite);
  if (!adminMode_) LoadAdminOptions();
  BuildTree();
  SetupServerPage();
  Control<QPushButton>("SetVisibleTabsButton")
      ->setVisible(StateIni() && StateIni()->ReadInteger("General", "Allow4th", 0) != 0);
  SetupShortcutsPage();
  WireSourcePage();
  WirePortalPage();
  if (StartValues().portalFeaturesOn) FillPortalFields();
  if (adminMode_) {
    CreateAdminMarks();
    LoadAdminSetupFile();
  }

  connect(OptionsTree, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item) { TreeSelectionChanged(item); });
  OptionsTree->viewport()->installEventFilter(this);
  if (adminMode_) {
    OptionsTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(OptionsTree, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { OptionsTreeContextPopup(pos); });
  }
  connect(OKButton, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyClick(); });
  connect(ButtonUpdateTimer, &QTimer::timeout, this, [this] { ButtonUpdateTimerTimer(); });
  connect(Control<QPushButton>("StoreLocationButton"), &QPushButton::clicked, this,
          [this] { StoreLocationButtonClick(); });
  connect(Control<QPushButton>("ClearIndexesButton"), &QPushButton::clicked, this, [this] { ClearIndexesClick(); });
  connect(Control<QPushButton>("ToggleServer"), &QPushButton::clicked, this, [this] { ToggleServerClick(); });
  connect(Control<QPushButton>("SetLotusPasswordButton"), &QPushButton::clicked, this, [] {
    if (OptionsServices().openLotusPassword) OptionsServices().openLotusPassword();
  });
  connect(Control<QPushButton>("SetVisibleTabsButton"), &QPushButton::clicked, this, [this] {
    if (StateIni() && StateIni()->ReadInteger("General", "Allow4th", 0) == 1 && OptionsServices().openTabManager) {
      OptionsServices().openTabManager(windowIndex_);
    }
  });
  connect(Control<QCheckBox>("StoreEmailBodiesCheck"), &QCheckBox::clicked, this, [this](bool on) {
    auto* box = Control<QCheckBox>("StoreEmailBodiesCheck");
    if (ClearIndexesClick()) {
      GetScannerVarConduit(true)->SetStoreEmailBodies(on);
    } else {
      const QSignalBlocker block(box);
      box->setChecked(!on);
    }
  });
  Control<QLabel>("StoreLocationLabel")->setText(QString::fromStdString(Identity().dataFolder));
}

TOptionsForm2::~TOptionsForm2() {
  if (openDialog == this) openDialog = nullptr;
}

void TOptionsForm2::ReplaceProductWord() {
  const QString word = "Ondo";
  const QString product = QString::fromStdString(ProductName());
  auto first = [&](QString text) {
    const int at = text.indexOf(word);
    return at < 0 ? text : text.replace(at, word.size(), product);
  };
  for (auto* button : findChildren<QAbstractButton*>()) button->setText(first(button->text()));
  for (auto* label : findChildren<QLabel*>()) label->setText(first(label->text()));
  for (auto* group : findChildren<QGroupBox*>()) group->setTitle(first(group->title()));
}

void TOptionsForm2::BuildTree() {
  TOptionTreeFilter filter;
  filter.portalFeaturesOn = StartValues().portalFeaturesOn;
  filter.workgroupServer = Edition() == kEditionWorkgroupServer;
  if (adminFile_) filter.adminHiddenRows = AdminHiddenRows(*adminFile_, OptionRows());
  const auto kept = KeptOptionNodes(OptionRows(), filter);
  OptionsTree->clear();
  nodeItems_.fill(nullptr);
  for (int n = 0; n < kOptionNodeCount; ++n) {
    if (!kept[n]) continue;
    const int parent = OptionNodes()[n].parent;
    QTreeWidgetItem* item = parent < 0 ? new QTreeWidgetItem(OptionsTree) : new QTreeWidgetItem(nodeItems_[parent]);
    QString caption = QString::fromStdString(OptionNodeCaption(n));
    if (Edition() == kEditionPortal) caption.replace("Ondo", QString::fromStdString(ProductName()));
    item->setText(0, caption);
    item->setData(0, kRowRole, n);
    nodeItems_[n] = item;
  }
  OptionsTree->expandAll();
  serverPageInUse_ = kept[kRowServer];
}

QTreeWidgetItem* TOptionsForm2::NodeItem(int row) const {
  return row >= 0 && row < kOptionNodeCount ? nodeItems_[row] : nullptr;
}

bool TOptionsForm2::SelectRow(int row) {
  QTreeWidgetItem* item = NodeItem(row);
  if (!item) return false;
  OptionsTree->setCurrentItem(item);
  return true;
}

void TOptionsForm2::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!updating_) return;
  std::array<bool, kOptionNodeCount> kept{};
  for (int n = 0; n < kOptionNodeCount; ++n) kept[n] = nodeItems_[n] != nullptr;
  int count = 0;
  for (bool k : kept) count += k;
  if (count > 1) SelectRow(StartNodeForCode(startCode_, kept));
  ApplyButton->setEnabled(false);
  updating_ = false;
}

void TOptionsForm2::closeEvent(QCloseEvent* event) {
  ButtonUpdateTimer->stop();
  adminFile_.reset();
  QDialog::closeEvent(event);
}

void TOptionsForm2::ControlChanged() {
  if (!updating_) ApplyButton->setEnabled(true);
}

void TOptionsForm2::TreeSelectionChanged(QTreeWidgetItem* item) {
  if (!item) return;
  const bool wasUpdating = updating_;
  const bool applyEnabled = ApplyButton->isEnabled();
  updating_ = true;
  for (const char* name : {"SelectFoldersButton", "OutlookOptionsGroup", "FileOptionsGroup", "SetLotusPasswordButton",
                           "LotusTxt", "MessengerGroup"}) {
    HideWithAdminMark(Control<QWidget>(name));
  }
  ButtonUpdateTimer->stop();
  UndoAdminPass();
  const int row = item->data(0, kRowRole).toInt();
  if (row == kRowRoot) {
    updating_ = wasUpdating;
    ApplyButton->setEnabled(applyEnabled);
    QTimer::singleShot(0, this, [this] { SelectRow(kRowBasic); });
    return;
  }
  selectedRow_ = row;
  const TNodeSettings& settings = OptionRows()[row];
  Pages->setCurrentIndex(settings.page);
  tabKind_ = settings.tabKind;
  source_ = settings.source;
  databaseId_ = settings.HasSource() ? kOptionsAllDatabase : -1;
  BannerTitle->setText(QString::fromStdString(ondo::BannerTitle(row)));
  QString description = settings.description.empty() ? QString() : Tr(settings.description);
  if (Edition() == kEditionPortal) description.replace("Ondo", QString::fromStdString(ProductName()));
  BannerDescription->setText(description);
  EnablePostponeControls(true);
  ShowPostponeValues();
  if (settings.HasSource()) PrepareSourcePage(row);
  ApplyAdminLocks();
  if (adminMode_) ShowRowAdminStates();
  updating_ = wasUpdating;
  ApplyButton->setEnabled(applyEnabled);
}

void TOptionsForm2::ApplyClick() {
  const TGeneralOptions now = ReadGeneralPages();
  TApplyContext context;
  auto* upload = Control<QCheckBox>("UploadUsageCheck");
  context.uploadBoxUsable = upload->isVisibleTo(this) && upload->isEnabled();
  context.standardEdition = Edition() == kEditionStandard;
  context.serverPageInUse = serverPageInUse_;
  context.openedWhileHidden = openedWhileHidden_;
  context.mainWindowVisible = parentWidget() && parentWidget()->isVisible();
  ApplyGeneralOptions(ProgramOptionsStore(), loaded_, now, context);
  ApplySourceRows(OptionRows());
  for (auto& row : OptionRows()) row.changed = false;
  if (!pendingDataFolder_.empty()) {
    ProgramPendingDataPath() = pendingDataFolder_;
    ProgramOptionsStore().SetRegString("newDataPath", pendingDataFolder_);
  } else if (revertDataFolder_) {
    ProgramOptionsStore().DeleteReg("newDataPath");
    ProgramPendingDataPath().clear();
  }
  {
    auto view = GetScannerVarConduit(true);
    view->SaveSettings();
  }
  if (StateIni()) StateIni()->UpdateFile();
  HotKeyList().CommitPending();
  HotKeyList().SaveToIni();
  if (OptionsServices().updateWidthConstraint) OptionsServices().updateWidthConstraint();
  ApplyButton->setEnabled(false);
  if (adminMode_) SaveAdminSetupFile();
  loaded_ = now;
}

void TOptionsForm2::OKClick() {
  ApplyClick();
  if (!BetaBuild()) WriteVersionCheckChoice(ProgramOptionsStore(), Control<QCheckBox>("VersionCheckCheck")->isChecked());
  accept();
}

void TOptionsForm2::SetupServerPage() {
  auto* toggle = Control<QPushButton>("ToggleServer");
  auto* status = Control<QLabel>("ServerStatusLabel");
  const bool listening = OptionsServices().serverListening && OptionsServices().serverListening();
  status->setText(Tr(listening ? "ServerRunning" : "ServerStopped"));
  toggle->setText(Tr(listening ? "DisableServer" : "EnableServer"));
  const QPixmap picture = GraphicsPicture(listening ? "OPTIONS_SERVERRUNNING" : "OPTIONS_SERVERSTOPPED");
  Control<QLabel>("ServerImage")->setPixmap(picture);
}

void TOptionsForm2::ToggleServerClick() {
  const auto& services = OptionsServices();
  const bool listening = services.serverListening && services.serverListening();
  if (services.setServerMode) services.setServerMode(!listening);
  SetupServerPage();
}

void TOptionsForm2::StoreLocationButtonClick(std::optional<std::string> chosen) {
  const std::string dataFolder = Identity().dataFolder;
  std::string current = dataFolder;
  if (!revertDataFolder_) {
    if (!pendingDataFolder_.empty()) {
      current = pendingDataFolder_;
    } else if (!ProgramPendingDataPath().empty()) {
      current = ProgramPendingDataPath();
    }
  }
  if (!chosen) {
    const auto& services = OptionsServices();
    if (services.enableDataFolderWatch) services.enableDataFolderWatch(false);
    QFileDialog browser(this, Tr("BrowseForFolder") + " - " + Tr("IDS_66"), QString::fromStdString(current));
    browser.setFileMode(QFileDialog::Directory);
    browser.setOption(QFileDialog::ShowDirsOnly);
    if (beforeSubDialog) beforeSubDialog(browser);
    const bool accepted = browser.exec() == QDialog::Accepted && !browser.selectedFiles().isEmpty();
    if (services.enableDataFolderWatch) services.enableDataFolderWatch(true);
    if (!accepted) return;
    chosen = browser.selectedFiles().front().toStdString();
  }
  if (chosen->empty()) return;
  const TDataFolderChoice choice = DecideDataFolder(*chosen, ProgramDataFolderEnvironment());
  if (choice.kind == TDataFolderChoice::Refused) {
    ShowMessageDialog(Translate(choice.messageId), TMsgDlgType::Warning, mbOK, 0, mrOk, true);
    return;
  }
  if (choice.kind == TDataFolderChoice::Move) {
    pendingDataFolder_ = choice.folder;
    revertDataFolder_ = false;
    ShowMessageDialog(RestartForDataFolderText(ProductName()), TMsgDlgType::Warning, mbOK, 0, mrOk, true);
  } else {
    pendingDataFolder_.clear();
    revertDataFolder_ = true;
  }
  Control<QLabel>("StoreLocationLabel")
      ->setText(QString::fromStdString(pendingDataFolder_.empty() ? dataFolder : pendingDataFolder_));
  ApplyButton->setEnabled(true);
}

bool TOptionsForm2::ClearIndexesClick() {
  const std::string text = Translate("IDS_46", kForm) + Translate("IDS_39", kForm) + ", " +
                           Translate("IDS_20", kForm) + Translate("IDS_47", kForm) + Translate("IDS_15", kForm) +
                           Translate("IDS_48", kForm) + "\n" + Translate("IDS_49", kForm) + "\n" +
                           Translate("IDS_50", kForm);
  if (ShowMessageDialog(text, TMsgDlgType::Warning, mbOK | mbCancel, 0, mrCancel) != mrOk) return false;
  if (OptionsServices().countRescanClick) OptionsServices().countRescanClick();
  GetScannerVarConduit(true)->QueueScannerThreadEvent(TScannerThreadEvent([] {
    // The text extractor's pending request belongs to the index going away.
    if (TTextAccess* text = TextAccess()) text->CancelRequest();
    if (TDatabase* all = FindDatabase(kOptionsAllDatabase)) all->Erase("User");
  }));
  const std::string folder = Identity().dataFolder;
  for (const char* kind : {"file", "email", "contact"}) WriteScanLog(folder, kind, "User erased index");
  return true;
}

}  // namespace ondo
