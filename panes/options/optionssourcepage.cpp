// The options dialog's source page (the live state of the row's scanner,
// its schedule, the folder button) and the indexing-priority group.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>

#include <cmath>

#include "core/messages.h"
#include "core/processstate.h"
#include "core/text/translations.h"
#include "panes/options/filetreeform.h"
#include "panes/options/optionsform.h"
#include "panes/options/optionsschedule.h"
#include "panes/options/selecttreeform.h"
#include "scanning/files/filescanner.h"
#include "scanning/files/indexedfolders.h"
#include "scanning/scanner.h"
#include "scanning/scannermanager.h"
#include "scanning/scanschedule.h"
#include "scanning/varconduit.h"
#include "sources/outlook/outlookstate.h"

namespace ondo {

namespace {

constexpr const char* kForm = "TOptionsForm2";

QString Tr(const std::string& text) { return QString::fromStdString(Translate(text, kForm)); }

std::string Fill(const std::string& format, const std::string& caption) {
  std::string text = format;
  if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, caption);
  return text;
}

double TimeToDay(const QTime& time) { return time.msecsSinceStartOfDay() / 86400000.0; }
QTime DayToTime(double day) {
  return QTime::fromMSecsSinceStartOfDay(static_cast<int>(std::llround(day * 86400000.0)) % 86400000);
}

std::optional<TCurScanState> StateOf(int databaseId, int source) {
  auto view = GetScannerVarConduit(true);
  if (view->ScanOrderIndexOf(databaseId, source) >= view->ScanOrderCount()) return std::nullopt;
  return view->GetCurScanState(databaseId, source);
}

bool IsUnder(QTreeWidgetItem* item, const char* captionId) {
  return item && item->parent() &&
         item->parent()->text(0).toUpper() == QString::fromStdString(Translate(captionId, kForm)).toUpper();
}

}  // namespace

void TOptionsForm2::WireSourcePage() {
  auto radio = [this](const char* name, int type) {
    connect(Control<QRadioButton>(name), &QRadioButton::clicked, this, [this, type] { ScanRadioClick(type); });
  };
  radio("ScanManualRadio", 0);
  radio("ScanMinutesRadio", 1);
  radio("ScanDailyRadio", 2);
  connect(Control<QSpinBox>("ScanMinutesUpDown"), &QSpinBox::valueChanged, this, [this](int value) {
    if (updating_ || selectedRow_ < 0) return;
    auto& row = OptionRows()[selectedRow_];
    value = std::clamp(value, 1, 1440);
    if (row.interval == value) return;
    row.interval = value;
    row.changed = true;
    ApplyButton->setEnabled(true);
  });
  connect(Control<QTimeEdit>("ScanTimePicker"), &QTimeEdit::timeChanged, this, [this](const QTime& time) {
    if (updating_ || selectedRow_ < 0) return;
    auto& row = OptionRows()[selectedRow_];
    if (std::fabs(row.dailyTime - TimeToDay(time)) <= 0.00001) return;
    row.dailyTime = TimeToDay(time);
    row.changed = true;
    ApplyButton->setEnabled(true);
  });
  connect(Control<QCheckBox>("IgnorePublicCheckBox"), &QCheckBox::toggled, this, [this](bool on) {
    if (updating_ || selectedRow_ < 0) return;
    OptionRows()[selectedRow_].ignorePublic = on;
    OptionRows()[selectedRow_].changed = true;
    ApplyButton->setEnabled(true);
  });
  connect(Control<QPushButton>("ManualIndexButton"), &QPushButton::clicked, this, [this] { ManualIndexButtonClick(); });
  connect(Control<QPushButton>("SelectFoldersButton"), &QPushButton::clicked, this,
          [this] { SelectFoldersButtonClick(); });
  auto postponeRadio = [this](const char* name, int mode) {
    connect(Control<QRadioButton>(name), &QRadioButton::clicked, this, [this, mode] {
      if (updating_) return;
      SetPostponeMode(OptionRows(), mode);
      EnablePostponeControls(true);
      ApplyButton->setEnabled(true);
    });
  };
  postponeRadio("NeverDelayRadioButton", 0);
  postponeRadio("DelayUntilRadioButton", 1);
  postponeRadio("AlwaysDelayRadioButton", 2);
  connect(Control<QComboBox>("ScanPostponeComboBox"), &QComboBox::currentTextChanged, this, [this](const QString& t) {
    if (updating_) return;
    bool ok = false;
    const int minutes = t.toInt(&ok);
    if (ok && SetPostponeMinutes(OptionRows(), minutes)) ApplyButton->setEnabled(true);
  });
}

void TOptionsForm2::EnableUnlessLocked(QWidget* control, bool on) {
  if (!AdminMarked(control)) control->setEnabled(on);
}

void TOptionsForm2::ShowPostponeValues() {
  const auto& files = OptionRows()[kRowFiles];
  const bool wasUpdating = updating_;
  updating_ = true;
  const char* radios[] = {"NeverDelayRadioButton", "DelayUntilRadioButton", "AlwaysDelayRadioButton"};
  Control<QRadioButton>(radios[std::clamp(files.postponeMode, 0, 2)])->setChecked(true);
  Control<QComboBox>("ScanPostponeComboBox")
      ->setCurrentText(QString::fromStdString(PostponeEntryFor(files.postponeMinutes)));
  updating_ = wasUpdating;
}

void TOptionsForm2::EnablePostponeControls(bool on) {
  for (const char* name : {"NeverDelayRadioButton", "DelayUntilRadioButton", "AlwaysDelayRadioButton",
                           "ScanPostponeMinutesLabel", "ScanPostponeNoteLabel", "PostponeNoteLabel"}) {
    EnableUnlessLocked(Control<QWidget>(name), on);
  }
  EnableUnlessLocked(Control<QWidget>("ScanPostponeComboBox"),
                     on && Control<QRadioButton>("DelayUntilRadioButton")->isChecked());
}

void TOptionsForm2::PrepareSourcePage(int row) {
  const std::string caption = OptionNodeCaption(row);
  QTreeWidgetItem* item = NodeItem(row);
  Control<QPushButton>("ManualIndexButton")->setText(QString::fromStdString(Fill(Translate("IDS_16", kForm), caption)));
  Control<QGroupBox>("IndexScheduleGroup")->setTitle(Tr("IDS_18") + QString::fromStdString(caption));
  Control<QRadioButton>("ScanManualRadio")->setText(Tr("IDS_19") + QString::fromStdString(caption));
  auto* folders = Control<QPushButton>("SelectFoldersButton");
  const auto& settings = OptionRows()[row];
  if (IsUnder(item, "IDS_20") || IsUnder(item, "IDS_15")) {
    folders->setText(Tr("IDS_21"));
    ShowWithAdminMark(folders);
    if (item->text(0).toUpper() == Tr("IDS_22").toUpper()) ShowWithAdminMark(Control<QWidget>("OutlookOptionsGroup"));
    if (settings.source == 5 || settings.source == 10) {
      ShowWithAdminMark(Control<QWidget>("SetLotusPasswordButton"));
      ShowWithAdminMark(Control<QWidget>("LotusTxt"));
    }
  } else if (row == kRowMessenger || row == kRowAddressBook) {
    folders->setText(Tr("IDS_30"));
    ShowWithAdminMark(folders);
    if (row == kRowMessenger) {
      // The messenger's state comes with the portal services.
      ShowWithAdminMark(Control<QWidget>("MessengerGroup"));
      Control<QLabel>("TellanArchivingLabel")->setText(Tr("Tellan! Messenger not installed."));
    }
  } else if (settings.tabKind == kFilesTab) {
    folders->setText(Tr("IDS_26"));
    ShowWithAdminMark(folders);
  }
  const bool locked = settings.locked;
  for (const char* name : {"ScanMinutesUpDown", "ScanMinutesLabel", "ScanTimePicker"}) {
    if (locked) Control<QWidget>(name)->setEnabled(false);
  }
  for (const char* name : {"ScanManualRadio", "ScanMinutesRadio", "ScanDailyRadio"}) {
    Control<QWidget>(name)->setEnabled(!locked);
  }
  if (locked) EnablePostponeControls(false);
  Control<QCheckBox>("IgnorePublicCheckBox")->setChecked(settings.ignorePublic);
  ButtonUpdateTimer->start();
  ButtonUpdateTimerTimer();
}

void TOptionsForm2::ButtonUpdateTimerTimer() {
  if (selectedRow_ < 0 || !OptionRows()[selectedRow_].HasSource()) return;
  auto& row = OptionRows()[selectedRow_];
  const auto state = StateOf(kOptionsAllDatabase, row.source);
  if (!state) return;
  ApplyAdminLocks();
  inTimer_ = true;
  const bool wasUpdating = updating_;
  updating_ = true;
  TSourceStatusInput in;
  in.scanState = state->ScannerState;
  in.lastFullScan = StoredTimeToQt(state->LastFullScanTime);
  in.storedScanType = StoredScanType(kOptionsAllDatabase, row.source);
  in.intervalStart = StoredIntervalStart(row.tabKind, row.source);
  in.intervalMinutes = StoredIntervalMinutes(row.tabKind, row.source);
  in.dailyTime = StoredDailyTime(row.tabKind, row.source);
  in.now = QDateTime::currentDateTime();
  const auto texts = SourceStatusTexts(OptionNodeCaption(selectedRow_), in);
  Control<QPushButton>("ManualIndexButton")->setText(QString::fromStdString(texts.button));
  Control<QLabel>("LastUpdateLabel")->setText(QString::fromStdString(texts.lastUpdate));
  Control<QLabel>("NextUpdateLabel")->setText(QString::fromStdString(texts.nextUpdate));
  if (!row.changed) row.scanType = in.storedScanType;
  const char* radios[] = {"ScanManualRadio", "ScanMinutesRadio", "ScanDailyRadio"};
  Control<QRadioButton>(radios[std::clamp(row.scanType, 0, 2)])->setChecked(true);
  auto* spin = Control<QSpinBox>("ScanMinutesUpDown");
  if (spin->value() != row.interval) spin->setValue(std::clamp(row.interval, 1, 1440));
  auto* time = Control<QTimeEdit>("ScanTimePicker");
  if (std::fabs(TimeToDay(time->time()) - row.dailyTime) > 0.00001) time->setTime(DayToTime(row.dailyTime));
  ShowPostponeValues();
  if (!row.locked) {
    EnableUnlessLocked(spin, row.scanType == 1);
    EnableUnlessLocked(Control<QWidget>("ScanMinutesLabel"), row.scanType == 1);
    EnableUnlessLocked(time, row.scanType == 2);
    EnablePostponeControls(true);
  }
  updating_ = wasUpdating;
  inTimer_ = false;
}

void TOptionsForm2::ScanRadioClick(int type) {
  if (updating_ || selectedRow_ < 0) return;
  auto& row = OptionRows()[selectedRow_];
  if (type != 0 && !EnsurePortalID(false)) {
    // The row keeps its type; its radio shows again.
    const bool wasUpdating = updating_;
    updating_ = true;
    const char* radios[] = {"ScanManualRadio", "ScanMinutesRadio", "ScanDailyRadio"};
    Control<QRadioButton>(radios[std::clamp(row.scanType, 0, 2)])->setChecked(true);
    updating_ = wasUpdating;
    return;
  }
  if (row.scanType == type) return;
  row.scanType = type;
  row.changed = true;
  ApplyButton->setEnabled(true);
  ButtonUpdateTimerTimer();
}

void TOptionsForm2::ManualIndexButtonClick() {
  if (selectedRow_ < 0 || !EnsurePortalID(true)) return;
  const auto& row = OptionRows()[selectedRow_];
  auto state = StateOf(kOptionsAllDatabase, row.source);
  if (!state) return;
  if (state->ScannerState == 1) {
    state->SetScanState(kScanRequestPause);
  } else {
    if (row.source == 1 || row.source == 6) {
      // An Outlook row: the user asks for a connection again.
      state->SetFullScanRequested(1);
      SetExchangeLogonRefused(false);
    }
    state->SetInitiatedByUser(1);
    state->SetScanState(kScanRequestRun);
  }
  GetScannerVarConduit(true)->WriteCurScanState(*state);
  ButtonUpdateTimerTimer();
}

void TOptionsForm2::SelectFoldersButtonClick() {
  if (selectedRow_ < 0 || !EnsurePortalID(false)) return;
  const auto& row = OptionRows()[selectedRow_];
  if (row.tabKind == kFilesTab) {
    TFileTreeForm form(this);
    form.openFileTypesAtOnce = FileTypesAtOnce(startCode_);
    form.Prepare();
    if (beforeSubDialog) beforeSubDialog(form);
    if (form.exec() == QDialog::Accepted) {
      auto view = GetScannerVarConduit(true);
      SaveIndexedFolders(*view);
      view->QueueScannerThreadEvent(TScannerThreadEvent([] {
        if (TFileScanner* scanner = FileScanner()) scanner->Rescan(true);
      }));
    }
    return;
  }
  TScannerManager* manager = TScannerManager::Instance();
  TScannerBase* scanner = manager ? manager->FindScanner(kOptionsAllDatabase, row.source) : nullptr;
  auto state = StateOf(kOptionsAllDatabase, row.source);
  if (!scanner || !state) return;
  const bool wasScanning = state->ScannerState == 1;
  if (wasScanning) {
    state->SetScanState(kScanRequestPause);
    GetScannerVarConduit(true)->WriteCurScanState(*state);
  }
  TSelectTreeForm form(this);
  std::string error;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  scanner->FillFolderSelection(&form, error);
  form.Rebuild();
  QApplication::restoreOverrideCursor();
  bool accepted = false;
  if (!error.empty()) {
    ShowMessageDialog(error, TMsgDlgType::Error, mbOK, 0, mrOk);
  } else {
    if (beforeSubDialog) beforeSubDialog(form);
    accepted = form.exec() == QDialog::Accepted;
  }
  if (accepted) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SaveFolderSelection(form.Model().FolderNodes(), kOptionsAllDatabase, row.source);
    QApplication::restoreOverrideCursor();
    if (wasScanning) {
      GetScannerVarConduit(true)->QueueScannerThreadEvent(TScannerThreadEvent([source = row.source] {
        TScannerManager* m = TScannerManager::Instance();
        if (TScannerBase* s = m ? m->FindScanner(kOptionsAllDatabase, source) : nullptr) s->Rescan(false);
      }));
    }
  } else if (wasScanning) {
    auto again = StateOf(kOptionsAllDatabase, row.source);
    if (again) {
      again->SetScanState(kScanRequestRun);
      GetScannerVarConduit(true)->WriteCurScanState(*again);
    }
  }
}

void TOptionsForm2::ScannerSettingsChanged(int tabKind, int databaseId, int source) {
  for (auto& row : OptionRows()) {
    if (row.tabKind == tabKind && row.source == source) RereadSourceRow(row, databaseId);
  }
  ButtonUpdateTimerTimer();
}

}  // namespace ondo
