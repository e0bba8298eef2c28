// TMainForm's tab switching: what the window hides and shows for the tab,
// what becomes of the search text, and the search left for the next idle
// pass.
#include <QComboBox>
#include <QLineEdit>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>
#include <QWebEngineView>

#include "core/logs/usagelog.h"
#include "core/messages.h"
#include "core/processstate.h"
#include "core/settings/adminini.h"
#include "core/settings/buildidentity.h"
#include "core/settings/productregistry.h"
#include "core/settings/safeini.h"
#include "core/startupservices.h"
#include "core/text/translations.h"
#include "core/text/versiontexts.h"
#include "mainwindow/commands/maincommands.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/preview/previewupdate.h"
#include "mainwindow/searchbar/searchcombo.h"
#include "panes/header/customizepanel.h"
#include "panes/header/headerform.h"
#include "panes/header/headerpanel.h"
#include "panes/header/headerstrip.h"
#include "panes/list/listpane.h"
#include "platform/folders.h"
#include "platform/messagebox.h"
#include "scanning/usersearch/searchvarconduit.h"
#include "scanning/varconduit.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {

constexpr int32_t kAttachmentsTabId = 3;
constexpr int32_t kWebRowHeight = 75;
// Idle passes after which tab switches are timed for the usage metrics.
constexpr int kTimedAfterPasses = 100;

void EachSearchEdit(const TTabInfo& tab, const std::function<void(const TColumnInfo&, QLineEdit&)>& body) {
  for (const TColumnInfo& column : tab.Columns) {
    if (column.HeaderPanel && column.HeaderPanel->Inner()) body(column, *column.HeaderPanel->Inner()->Edit());
  }
}

// The first run after an administrator's install asks nothing.
bool FirstRunAfterAdminInstall() {
  return IsAdminInstall() && ReadProductRegInteger("FirstRunAfterInstall", 0, true) != 0;
}

}  // namespace

void TMainForm::ChangeToTab(int32_t tabId) {
  switch (tabId) {
    case 0: return ChangeToFile();
    case kWebTabId: return ChangeToWeb();
    case 2: return ChangeToEmail();
    case kAttachmentsTabId: return ChangeToAttachment();
    case 6: return ChangeToContacts();
    case 7: return ChangeToCalendar();
    case 8: return ChangeToNotes();
    case 9: return ChangeToJournal();
    case 10: return ChangeToOTasks();
    case 11: return ChangeToIM();
    default: return ChangeToGeneric(tabId);
  }
}

void TMainForm::ChangeToFile() {
  if (Desktop()) SwitchTab(0, true, false);
}
void TMainForm::ChangeToEmail() { SwitchTab(2, false, true); }
void TMainForm::ChangeToAttachment() { SwitchTab(kAttachmentsTabId, true, std::nullopt); }
void TMainForm::ChangeToContacts() { SwitchTab(6, false, true); }
void TMainForm::ChangeToCalendar() { SwitchTab(7, false, true); }
void TMainForm::ChangeToNotes() { SwitchTab(8, false, true); }
void TMainForm::ChangeToJournal() { SwitchTab(9, false, true); }
void TMainForm::ChangeToOTasks() { SwitchTab(10, false, true); }
void TMainForm::ChangeToIM() {
  if (Desktop()) SwitchTab(11, false, true);
}

void TMainForm::ChangeToGeneric(int32_t tabId) {
  if (!Desktop()) return;
  // A server-search tab's record may ask for the file viewer; none does yet.
  SwitchTab(tabId, false, std::nullopt);
}

void TMainForm::SwitchTab(int32_t tabId, bool fileViewer, std::optional<bool> emailTabStop) {
  ResetTab();
  ShowFileViewer(fileViewer);
  ApplyCurrentTab();
  if (emailTabStop && emailBrowser_) emailBrowser_->setFocusPolicy(*emailTabStop ? Qt::StrongFocus : Qt::ClickFocus);
  if (commands_) commands_->OnTabShown(tabId);
}

void TMainForm::ResetTab() {
  if (fileViewPanel_) fileViewPanel_->hide();
  fileViewerShown_ = false;
  ShowWebPanels(false);
}

void TMainForm::ShowFileViewer(bool on) {
  fileViewerShown_ = on;
  if (fileViewPanel_) fileViewPanel_->setVisible(on);
  if (emailBrowser_) emailBrowser_->setVisible(!on || !fileViewPanel_);
}

bool TMainForm::AskAttachmentRescan(int32_t tabId) {
  if (!Desktop() || tabId == kWebTabId || seenTabs_.contains(tabId)) return false;
  seenTabs_.insert(tabId);
  if (tabId != kAttachmentsTabId || FirstRunAfterAdminInstall()) return false;
  if (CompareVersionTexts(ReadProductRegString("ScannedEmailAtVer", "245", true), "306") >= 0) return false;
  const std::string question = Translate("IDS_5");
  const bool yes = askYesNo_ ? askYesNo_(question)
                             : ShowMessageBox(0, question, ProductName(), platform::MB_YESNO | platform::MB_ICONQUESTION,
                                              platform::IDNO) == platform::IDYES;
  if (!yes) return false;
  restartRequested_ = true;
  QTimer::singleShot(0, this, [this] { close(); });
  return true;
}

void TMainForm::ApplyCurrentTab() {
  const TabInfoPtr tab = CurrentTabInfo(interfaceIndex_);
  if (!tab) return;
  // 1. The switch is a change of search; timed once the program has settled.
  searchChanged_ = true;
  if (IdlePasses() > kTimedAfterPasses) tabSwitchStarted_ = std::chrono::steady_clock::now();
  if (AskAttachmentRescan(tab->TabId)) return;
  // The list of the tab that was shown is of no use here.
  results_->ForgetResults();
  results_->SetNoSearchRunYet(true);
  // 3. The usage log's tab; the status texts go.
  BeginTabSession(tab->TabId, false);
  statusBar()->clearMessage();
  // 4. The search text: the tab's own, or none.
  if (searchCombo_) {
    if (shownTabId_ != -1) savedTabText_[shownTabId_] = GetMainSearchText();
    if (GetScannerVarConduit(true)->GetPreserveSearch()) {
      SetMainSearchText(SavedTabSearchText(tab->TabId));
    } else {
      SetMainSearchText("");
      EachSearchEdit(*tab, [&tab](const TColumnInfo& column, QLineEdit& edit) {
        if (tab->TabId == kAttachmentsTabId && column.Kind == kColumnNumber) return;
        if (edit.isVisible() || column.HasSearchEdit) edit.clear();
      });
    }
  }
  shownTabId_ = tab->TabId;
  // 5. The terms from the box and the column fields; an empty preview.
  TSearchVarConduit& conduit = GetSearchVarConduit();
  TSearchTerms& terms = conduit.GetUserSearch().SelectTab(tab->DatabaseId);
  terms.SetTerm(GetMainSearchText(), -1);
  EachSearchEdit(*tab, [&terms](const TColumnInfo& column, QLineEdit& edit) {
    terms.SetTerm(edit.text().toStdString(), column.FieldId);
  });
  ++conduit.userSearchCounter;
  if (auto* text = qobject_cast<QTextBrowser*>(emailBrowser_)) text->clear();
  if (auto* web = qobject_cast<QWebEngineView*>(emailBrowser_)) web->setHtml(QString());
  RefreshListColumns(interfaceIndex_);
  if (searchCombo_) {
    const QString text = searchCombo_->currentText();
    searchCombo_->clear();
    searchCombo_->setEditText(text);
    if (QLineEdit* edit = searchCombo_->lineEdit()) edit->selectAll();
    LastSearchedText() = text.toStdString();
  } else {
    LastSearchedText().clear();
  }
  // 6. The search runs at the next idle pass (the web tab's on Go).
  BeginTabSession(tab->TabId, true);
  if (tab->TabId != kWebTabId) {
    searchPending_ = true;
    TCustomizePanel* panel = TabCustomizePanel(*tab);
    ApplyHeaderRowCount(panel ? panel->Layout().RowCount() : 1, interfaceIndex_);
  }
  listFocus_ = false;
  previewFocus_ = false;
  StartupServices().UpdateScanningProgressBar();
  // 8. No column search field has the focus.
  columnSearchFocus_ = -1;
  // The new tab's preview, its kind chosen again.
  if (preview_) preview_->ForgetPreviewKind();
}

void TMainForm::ChangeToWeb() {
  if (!Desktop()) return;
  TUserSearch& search = GetSearchVarConduit().GetUserSearch();
  for (int32_t i = 0; i < search.WebRowCount(); ++i) {
    TWebRow& row = search.WebRow(i);
    row.record.reset();
    row.state = 0;
  }
  ResetTab();
  ShowFileViewer(false);
  ShowWebPanels(true);
  ApplyCurrentTab();
  if (searchCombo_ && searchCombo_->count() == 0) LoadRecentSearches();
  auto* pane = static_cast<TListPane*>(listPane_);
  pane->State().SetRowHeight(kWebRowHeight);
  const TabInfoPtr tab = CurrentTabInfo(interfaceIndex_);
  if (!tab || tab->TabId != kWebTabId) {
    searchPending_ = true;
    return;
  }
  // No browser pool holds pages: an empty text shows no rows, any other
  // searches again at the next idle.
  if (GetMainSearchText().empty()) {
    pane->State().SetWebResultCount(0);
  } else {
    searchPending_ = true;
  }
}

bool TMainForm::TabSwitchUnderWay() const {
  // Only the header's own switch counts: it tells the window at its end. A
  // tab made current some other way leaves the header's shown tab behind.
  const auto* header = static_cast<const THeaderForm*>(headerForm_);
  const TabInfoPtr tab = CurrentTabInfo(interfaceIndex_);
  return Desktop() && header && tab && header->ShownTabId() == tab->TabId && tab->TabId != shownTabId_;
}

std::string TMainForm::SavedTabSearchText(int32_t tabId) const {
  const auto found = savedTabText_.find(tabId);
  return found == savedTabText_.end() ? std::string() : found->second;
}

void TMainForm::LoadRecentSearches() {
  if (!searchCombo_) return;
  TSafeIni history(platform::JoinPath(Identity().dataFolder, "Searches.ini"));
  const QString text = searchCombo_->currentText();
  for (int key = 1; key <= 25; ++key) {
    std::string value = history.ReadString("Searches", std::to_string(key), "");
    if (value.size() > 500) value.resize(500);
    if (!value.empty()) searchCombo_->addItem(QString::fromStdString(value));
  }
  searchCombo_->setEditText(text);
}

void TMainForm::ServeSearchPending() {
  if (!searchPending_) return;
  searchPending_ = false;
  if (auto* header = static_cast<THeaderForm*>(headerForm_)) header->GoButtonClick();
}

}  // namespace ondo
