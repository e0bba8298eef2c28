/*
 * Carries out the preview update on the main window's widgets: the file viewer, the e-mail
 * browser, the tabs' own browsers and the header panel. A selection change starts a timer, the
 * timer runs the planner, and the planner calls back into this object for its steps. Some results
 * come later: StepExtractors fetches e-mail bodies and attachments piece by piece, and a loaded
 * page reaches EmailBrowserDocumentComplete, which starts the marking of search hits. Loads of the
 * e-mail browser share pageClass_, which has to be set before a load starts because the navigation
 * rule reads it.
 */
#include "mainwindow/preview/previewupdate.h"

#include "mainwindow/preview/webbuttons.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QStyle>
#include <QTextBrowser>
#include <QUrl>
#include <QWebEnginePage>
#include <filesystem>

#include "core/logs/usagelog.h"
#include "core/messages.h"
#include "core/processstate.h"
#include "core/settings/adminini.h"
#include "core/shell.h"
#include "core/startmodes.h"
#include "core/startupservices.h"
#include "core/tempfiles.h"
#include "core/text/chartables.h"
#include "core/text/textfiles.h"
#include "core/text/numbers.h"
#include "core/text/urls.h"
#include "core/text/translations.h"
#include "core/browserhelpers.h"
#include "install/unzip.h"
#include "mainwindow/embedded/embeddedwindow.h"
#include "mainwindow/window/focusring.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/searchbar/searchactivation.h"
#include "mainwindow/preview/webbuttons.h"
#include "panes/preview/browsersearch.h"
#include "panes/preview/filebrowser.h"
#include "panes/preview/filterpack.h"
#include "panes/header/headerform.h"
#include "panes/list/listpane.h"
#include "panes/mainformlink.h"
#include "panes/preview/multibrowser.h"
#include "panes/preview/previewheadermanage.h"
#include "panes/web/mybrowser.h"
#include "panes/web/previewhighlight.h"
#include "panes/web/webfilebrowser.h"
#include "platform/folders.h"
#include "platform/eventlog.h"
#include "scanning/mail/attachments.h"
#include "scanning/mail/emailbodyextractor.h"
#include "scanning/usersearch/searchvarconduit.h"
#include "scanning/varconduit.h"
#include "search/saved/savedsearchtab.h"
#include "store/alldatabase.h"
#include "store/database.h"
#include "store/dbaccesslock.h"
#include "store/mail/emailpreview.h"
#include "store/tabs/previewtemplate.h"
#include "store/tabs/tabdata.h"
#include "store/tabs/tabtable.h"
#include "store/tabs/usertabhost.h"

namespace fs = std::filesystem;

namespace ondo {

namespace {

// In milliseconds. The first is the default of the "RightPaneUpdateDelay" setting; the other two
// are fixed.
constexpr int kDefaultUpdateDelay = 300;
constexpr int kFocusDelay = 200;
constexpr int kHighlightDelay = 50;

std::string ProgramFile(const char* name) { return (fs::path(platform::ProgramFolder()) / name).string(); }

std::string TextOf(const char* id, const char* fallback) {
  // A translation equal to its own id counts as missing, like an empty one, so the built-in text
  // appears instead of "IDS_162".
  const std::string text = Translate(id);
  return text.empty() || text == id ? std::string(fallback) : text;
}

std::string AttachmentMissingText(const std::string& name) {
  std::string text =
      TextOf("IDS_162", "Unable to locate the attachment %s.  It may have been either deleted or moved.");
  // Only the first "%s" is replaced, by a plain text search, so percent signs in the file name
  // stay as they are. A translation without "%s" is shown without the name.
  if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, name);
  return text;
}

QUrl AddressOf(const std::string& url) {
  // The schemes are tested on a lower-case copy, and the address keeps its case. Everything else
  // is taken as a local path, where "#" belongs to the name: parsed as an address, "/tmp/a#1.html"
  // would become the file "/tmp/a" with a fragment.
  const std::string lower = LowerCaseText(url);
  if (lower == "about:blank" || lower.starts_with("http:") || lower.starts_with("https:") ||
      lower.starts_with("file:") || lower.starts_with("data:"))
    return QUrl(QString::fromStdString(url));
  return QUrl::fromLocalFile(QString::fromStdString(url));
}

bool Inside(const QWidget* widget, const QWidget* container) {
  // The container counts as inside itself; a null on either side gives false.
  return widget && container && (widget == container || container->isAncestorOf(widget));
}

IScannerVarConduit UiConduit() { return GetScannerVarConduit(true); }

}  // namespace

TPreviewUpdate::TPreviewUpdate(TMainForm& form)
    : form_(form), emailBrowser_(form.EmailBrowser()), listPane_(form.ListPane()) {
  int delay = kDefaultUpdateDelay;
  if (TAdminIni* ini = StateIni()) {
    delay = ini->ReadInteger("General", "RightPaneUpdateDelay", kDefaultUpdateDelay);
    allowEmailImages_ = ini->ReadBool("General", "AllowEmailImages", false);
  }
  // Each start of a running timer begins its interval anew, so a quick run of selection changes
  // ends in one update: with a delay of 300, changes at 0, 100 and 200 ms give one update at 500
  // ms.
  updateTimer_.setSingleShot(true);
  updateTimer_.setInterval(std::max(0, delay));
  connect(&updateTimer_, &QTimer::timeout, this, [this] { UpdateRightPaneTimerTimer(); });
  timer7_.setSingleShot(true);
  timer7_.setInterval(kFocusDelay);
  connect(&timer7_, &QTimer::timeout, this, [this] { Timer7Timer(); });
  highlightTimer_.setSingleShot(true);
  highlightTimer_.setInterval(kHighlightDelay);
  connect(&highlightTimer_, &QTimer::timeout, this, [this] { BrowserHighlightTimerTimer(); });
  // This one is not single shot: with an interval of 0 it fires on each turn of the event loop
  // until StepHighlighting or StopHitHighlighting stops it.
  stepTimer_.setInterval(0);
  connect(&stepTimer_, &QTimer::timeout, this, [this] { StepHighlighting(); });
  AttachEmailBrowser();
  CreatePreviewHeader();
  if (QWidget* panel = form_.ViewPanePanel()) panel->installEventFilter(this);
  // Each selection change previews the row one interval later.
  if (auto* pane = qobject_cast<TListPane*>(form_.ListPane()); pane && !pane->State().onSelectionChanged) {
    // A callback that is already set stays in place. ownsSelectionHook_ records that this one was
    // set here, so the destructor clears no one else's.
    pane->State().onSelectionChanged = [this](TItemRef) { StartUpdateTimer(); };
    ownsSelectionHook_ = true;
  }
}

TPreviewUpdate::~TPreviewUpdate() {
  // The navigation rule, the event handler and the list's callback capture this object, so they
  // are taken back here: a widget that outlives it would otherwise call into freed memory.
  StopHitHighlighting();
  // The window's widgets may be gone already; those left reach nothing here.
  if (auto* web = qobject_cast<TMyBrowser*>(emailBrowser_.data())) web->SetNavigationRule(nullptr);
  if (events_) events_->SetHandler(nullptr);
  if (auto* pane = qobject_cast<TListPane*>(listPane_.data()); pane && ownsSelectionHook_)
    pane->State().onSelectionChanged = nullptr;
}

bool TPreviewUpdate::eventFilter(QObject* watched, QEvent* event) {
  // The resize is only observed; returning false lets the panel handle it as usual.
  if (event->type() == QEvent::Resize && watched == form_.ViewPanePanel()) RightPanelResize();
  return false;
}

void TPreviewUpdate::RightPanelResize() {
  // The pools' page pictures no longer fit the panel.
  for (const TabInfoPtr& tab : TabTable(form_.InterfaceIndex())) {
    if (tab->Browser) tab->Browser->DiscardSnapshots();
  }
}

void TPreviewUpdate::ForgetPreviewKind() {
  // -1 matches no row kind, so the next update that reaches the kind of an All-tab row switches
  // the tools again, even for the kind shown last.
  state_.lastKind = -1;
  LayOutPreviewHeader(CurrentTabId());
  StartUpdateTimer();
}

TFileViewerLinks TPreviewUpdate::FileViewerLinks() {
  // Three of the callbacks capture this object, so the viewer must not call them after it is
  // destroyed. createBrowser stays unset when the web engine cannot be used.
  TFileViewerLinks links;
  links.stopHitHighlighting = [this] { StopHitHighlighting(); };
  links.startHitHighlighting = [this] {
    if (TFileViewer* viewer = form_.FileViewer()) HandleDocumentComplete(viewer->Browser().Widget(), &bookmarks_);
  };
  links.buildPreviewErrorPage = [](const std::string& message) { return BuildPreviewErrorPage(message); };
  links.hideOwnPreviewBrowser = [this] {
    if (QWidget* browser = form_.EmailBrowser(); browser && form_.FileViewerShown()) browser->hide();
  };
  if (WebEngineUsable()) links.createBrowser = [](QWidget* parent) { return CreateWebFileBrowser(parent); };
  return links;
}

// ---- the update ----------------------------------------------------------------

void TPreviewUpdate::StartUpdateTimer() { updateTimer_.start(); }

void TPreviewUpdate::UpdateRightPaneTimerTimer() {
  updateTimer_.stop();
  UpdateRightPane(false);
}

void TPreviewUpdate::UpdateRightPane(bool force) {
  if (ProgramClosing()) return;
  // The search page chosen for the selected search (portal features).
  state_.searchPagePath = form_.Activation().SearchPagePath();
  try {
    planner_.UpdateRightPane(force, *this);
  } catch (const std::exception& error) {
    // The window stays usable; the next trigger tries again.
    WriteLogLine(std::string("(NON CRASH): Bug 9289: exception in UpdateRightPane: ") + error.what(), true);
    // The failed run may have ended before its last step, which is this same call, so the focus is
    // settled here.
    RefocusPreview();
  }
}

// Gives the last selected item in result order, or -1 when nothing selected is among the results.
// With items 4, 9, 2 listed in this order and 4 and 2 selected, the walk starts at 4 and ends at
// 2.
int32_t SelectedPreviewItem(const TListPaneState& pane, IItemList* results) {
  const int32_t count = pane.SelectedCount();
  if (count == 0) return -1;
  if (count == 1) {
    // One selected item is the last in any order: no walk over the rows,
    // and mostly it is the focused one (no walk over the selection set).
    const int32_t focused = pane.Focused().item;
    const int32_t item = focused >= 0 && pane.IsItemSelected(focused) ? focused : pane.FirstSelectedItem();
    return results->Contains(item) ? item : -1;
  }
  int32_t item = -1, row = -1;
  if (!pane.FindFirstSelectedRow(results, item, row)) return -1;
  for (int32_t next = pane.NextSelectedInOrder(item, results); next >= 0; next = pane.NextSelectedInOrder(next, results))
    item = next;
  return item;
}

bool TPreviewUpdate::ScanSelection(TPreviewItem& current, bool& set) {
  TMainFormLink* link = MainFormLink(form_.InterfaceIndex());
  auto* pane = qobject_cast<TListPane*>(form_.ListPane());
  if (!link || !pane) return false;
  // Stays false when there are no results to read, and the planner then keeps the item it had.
  // Results without a selected row do count as delivered: the item becomes -2 and `set` false.
  bool delivered = false;
  const int32_t database = CurrentDatabaseId();  // the tab table's lock comes before the database's
  link->WithSearchResults([&](IItemList* results) {
    if (!results) return;
    delivered = true;
    current = {-2, database};
    set = false;
    const int32_t item = SelectedPreviewItem(pane->State(), results);
    if (item < 0) return;
    current.item = item;
    set = true;
  });
  return delivered;
}

std::string TPreviewUpdate::SearchTermsText() {
  // The guard is held until the text has been copied into the returned string.
  TDBAccessGuard guard;
  return GetSearchVarConduit().GetUserSearch().GetTerms().GetText();
}

bool TPreviewUpdate::HighlightResults() { return UiConduit()->GetHighlightRes(); }

int32_t TPreviewUpdate::CurrentTabId() {
  const TabInfoPtr tab = CurrentTabInfo(form_.InterfaceIndex());
  return tab ? tab->TabId : -1;
}

int32_t TPreviewUpdate::CurrentDatabaseId() {
  const TabInfoPtr tab = CurrentTabInfo(form_.InterfaceIndex());
  return tab ? tab->DatabaseId : -1;
}

int32_t TPreviewUpdate::CurrentPreviewItem(const TPreviewItem& current) {
  // -2 means that the scan found no selected row, and only then is a substitute looked for: the
  // list's first selected item, then the first row. So a fresh result list previews its first row
  // although nothing is selected.
  if (current.item != -2) return current.item;
  auto* pane = qobject_cast<TListPane*>(form_.ListPane());
  if (!pane) return -1;
  if (const int32_t selected = pane->State().FirstSelectedItem(); selected != -1) return selected;
  int32_t first = -1;
  if (TMainFormLink* link = MainFormLink(form_.InterfaceIndex())) {
    link->WithSearchResults([&](IItemList* results) {
      if (results) first = pane->State().FirstItem(results);
    });
  }
  return first;
}

bool TPreviewUpdate::DatabaseReady(int32_t databaseId) {
  // The web tab has no database to wait for: its rows are the engine's.
  if (databaseId == kNoDatabaseId) return true;
  // An unknown database counts as not ready, so the planner starts the retry timer and reads
  // nothing from it.
  TDatabase* database = FindDatabase(databaseId);
  return database && database->IsReady();
}

int32_t TPreviewUpdate::WindowIndex() { return form_.InterfaceIndex(); }

bool TPreviewUpdate::PortalFeatures() { return StartValues().portalFeaturesOn; }

void TPreviewUpdate::CreatePreviewHeader() {
  QWidget* view = form_.ViewPanePanel();
  if (!view || !view->layout()) return;
  header_ = new QWidget(view);
  header_->setObjectName("PreviewHeaderPanel");
  header_->hide();
  // Below the Actions toolbar's dock when the window has one.
  if (auto* box = qobject_cast<QBoxLayout*>(view->layout())) {
    QWidget* dock = view->findChild<QWidget*>("ViewPaneDockControl", Qt::FindDirectChildrenOnly);
    // With the dock at position 0 the header goes to 1. Without a dock it goes to 0, and so it
    // does for a dock that is not in this layout, because indexOf then gives -1.
    box->insertWidget(dock ? box->indexOf(dock) + 1 : 0, header_);
  }
  for (const TabInfoPtr& tab : TabTable(form_.InterfaceIndex())) {
    // No labels are made for these tabs, in line with the other methods: FillPreviewHeader passes
    // over user tabs, the planner fills no header for e-mail and contacts, and LayOutPreviewHeader
    // hides the panel for those two.
    if (tab->IsUserTab() || tab->TabId == kPreviewEmail || tab->TabId == kPreviewContacts) continue;
    // Labels of an earlier window's panel went with it: this panel's own.
    for (TColumnInfo& column : tab->Columns) {
      column.NameLabel.reset();
      column.ValueLabel.reset();
    }
    MakePreviewHeaderLabels(*tab, header_);
    LayoutPreviewHeader(*tab);
  }
}

void TPreviewUpdate::HideAttachmentThumbnails() {
  QWidget* view = form_.ViewPanePanel();
  if (!view) return;
  // The panel is made at the first call and kept for later ones.
  if (!thumbnails_) {
    thumbnails_ = new QWidget(view);
    thumbnails_->setObjectName("AttachmentThumbPanel");
    if (auto* box = qobject_cast<QBoxLayout*>(view->layout())) box->addWidget(thumbnails_);
  }
  thumbnails_->hide();
  // A row of 96-pixel pictures over a horizontal scroll bar, within edges.
  constexpr int kEdge = 2;
  // With a scroll bar of 16 pixels the height is 16 + 96 + 4 + 11 = 127.
  thumbnails_->setFixedHeight(view->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 96 + 2 * kEdge + 11);
}

void TPreviewUpdate::LayOutPreviewHeader(int32_t kind) {
  if (!header_) return;
  const TabInfoPtr tab = LookupTabInfo(form_.InterfaceIndex(), kind);
  if (!tab || !state_.searchPagePath.empty() || kind == kPreviewEmail || kind == kPreviewContacts) {
    header_->hide();
    return;
  }
  // The kinds share this one panel, so the labels of the kind shown before are hidden first;
  // ShowPreviewHeaderFields then has only its own to show. A height of 0 means there is nothing to
  // show and hides the whole panel.
  for (QWidget* child : header_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->hide();
  const int32_t height = ShowPreviewHeaderFields(*tab);
  header_->setVisible(height > 0);
  if (height > 0) header_->setFixedHeight(height + 5);
}

void TPreviewUpdate::SwitchPreviewToKind(int32_t kind) {
  QWidget* panel = form_.ViewPanePanel();
  // Painting waits until both the tool and the header have changed, so the panel is not drawn half
  // switched.
  panel->setUpdatesEnabled(false);
  form_.ShowFileViewer(kind == kPreviewFiles || kind == kPreviewAttachments);
  LayOutPreviewHeader(kind);
  panel->setUpdatesEnabled(true);
}

void TPreviewUpdate::UpdateStatus(int32_t item) {
  // The count from the list (the web tab's rows are no fetched results).
  form_.UpdateResultCountStatus();
  form_.UpdateItemStatus(item, true);
}

void TPreviewUpdate::FillPreviewHeader(int32_t kind, int32_t item) {
  // User tabs have no labels to fill. The call needs its namespace, since the bare name would find
  // this method and not the free function.
  if (const TabInfoPtr tab = LookupTabInfo(form_.InterfaceIndex(), kind); tab && !tab->IsUserTab())
    ondo::FillPreviewHeader(*tab, item);
}

void TPreviewUpdate::ClearPreview() {
  // An empty path is how the viewer is cleared. The viewer, the e-mail browser and the tab's own
  // browser are each emptied, because any of them may hold the last item.
  if (TFileViewer* viewer = form_.FileViewer()) viewer->ShowFile("", false, kViewNone, false, false);
  ClearEmailBrowser();
  if (const TabInfoPtr tab = CurrentTabInfo(form_.InterfaceIndex()); tab && tab->Browser)
    tab->Browser->NavigateCurrent("about:blank");
}

void TPreviewUpdate::RepaintList() {
  if (QWidget* list = form_.ListPane()) list->update();
}

void TPreviewUpdate::ClearFileViewerFor(int32_t) {
  // A server search of files shows its rows in the file viewer too, but no
  // such tab previews files yet: every other kind clears it.
  if (TFileViewer* viewer = form_.FileViewer()) viewer->ShowFile("", false, kViewNone, false, false);
}

void TPreviewUpdate::ShowFileItem(int32_t item) {
  bool extracted = false;
  // A file row of the All database is read from it on any tab that lists
  // it (the files tab, or the e-mail tab of the window inside the mail
  // client, which has no files tab of its own).
  const bool allDatabaseRow = CurrentDatabaseId() == kAllDatabaseIdValue;
  const std::string path = ResolvePreviewFile(form_.InterfaceIndex(), item, extracted, allDatabaseRow);
  if (path.starts_with("http")) {
    ShowPageInPreview(path, false);
    return;
  }
  TFileViewer* viewer = form_.FileViewer();
  if (!viewer) return;
  QWidget* panel = form_.ViewPanePanel();
  // Painting stays off while the viewer is brought forward and loaded, so the file shown before
  // does not flash up.
  panel->setUpdatesEnabled(false);
  form_.ShowFileViewer(true);
  const bool autoPlay = UiConduit()->GetAutoPlayMediaFiles();
  const bool shown = viewer->ShowFile(path, autoPlay, kViewNone, false, extracted);
  panel->setUpdatesEnabled(true);
  // Only with the portal features does a file the viewer did not show bring up a page of its own.
  // Which page depends on the filter pack: "needfilter.html" while it is not installed,
  // "noviewer.html" when it is.
  if (!shown && PortalFeatures()) {
    const std::string viewerFolder = platform::ProgramFolder();
    ShowPageInPreview(ProgramFile(FilterPackInstalled(viewerFolder) ? "noviewer.html" : "needfilter.html"), false);
  }
}

void TPreviewUpdate::ShowWebItem(int32_t item) {
  if (const TabInfoPtr tab = CurrentTabInfo(form_.InterfaceIndex()); tab && tab->Browser)
    tab->Browser->ShowPageIndex(item);
}

void TPreviewUpdate::PreviewEmailBody(int32_t item) {
  // A fetch still running for an earlier row is dropped first, so its late result cannot replace
  // this row's page.
  bodyExtractor_.reset();
  if (!UiConduit()->GetStoreEmailBodies()) {
    std::string client;
    {
      // The guard covers the field read alone and is released before the extractor is created.
      TDBAccessGuard guard;
      if (TDatabase* all = FindDatabase(kAllDatabaseIdValue)) client = all->GetFieldText(8, item);
    }
    bodyExtractor_ = CreateBodyExtractor(item, client);
    // When no extractor can be made for the row, it goes on below as if the bodies were stored.
    if (bodyExtractor_) return;  // the idle passes step it
  }
  if (!WriteEmailPreviewPage(item, true, {})) {
    StartUpdateTimer();
    return;
  }
  std::string page;
  if (PreviewPagePath(kPreviewEmail, page)) NavigateEmailBrowser(page, TPageClass::kEmailPage);
}

// Makes one step of each running fetch and returns true while either needs another pass. Both can
// be under way at once, so each is checked on its own.
bool TPreviewUpdate::StepExtractors() {
  bool again = false;
  if (bodyExtractor_) {
    if (bodyExtractor_->Step()) {
      // Moving the finished extractor out empties the member before the handler runs. The result
      // then lives until the handler returns, whatever the handler does to the member.
      const std::unique_ptr<TEmailBodyExtractor> done = std::move(bodyExtractor_);
      EmailBodyExtracted(*done);
    } else {
      again = true;
    }
  }
  if (attachmentExtractor_) {
    if (attachmentExtractor_->Step()) {
      const std::unique_ptr<TAttachmentExtractor> done = std::move(attachmentExtractor_);
      AttachmentExtracted(done->Result());
    } else {
      again = true;
    }
  }
  return again;
}

void TPreviewUpdate::EmailBodyExtracted(const TEmailBodyExtractor& extractor) {
  if (!extractor.Found()) {
    ShowPreviewError(
        TextOf("IDS_163", "Unable to locate this email message. It may have been either deleted or moved."), true);
    return;
  }
  // The row comes from the extractor and not from the list, where the selection may have moved
  // while the body was being fetched.
  if (!WriteEmailPreviewPage(extractor.Row(), false, extractor.BodyHtml())) {
    StartUpdateTimer();
    return;
  }
  std::string page;
  if (PreviewPagePath(kPreviewEmail, page)) NavigateEmailBrowser(page, TPageClass::kEmailPage);
}

void TPreviewUpdate::ShowPanePage(int32_t kind, int32_t item) {
  TDatabase* database = FindDatabase(CurrentDatabaseId());
  if (!database) return;
  form_.ShowFileViewer(false);
  // The returned text is not used here: the browser loads the written page from the path that
  // PreviewPagePath gives.
  database->GetPreviewHtml(item, kind == kPreviewContacts ? "Contacts" : kind == kPreviewIM ? "IM" : "");
  std::string page;
  if (PreviewPagePath(kind, page)) NavigateEmailBrowser(page, TPageClass::kOwnPage);
}

void TPreviewUpdate::ReportSelectionToHost() { SendSelectionToOutlookHost(-1); }

void TPreviewUpdate::ShowPimDocument(int32_t item, bool onlyHitsChanged) {
  if (form_.KeyDownPending()) return;
  state_.pimDeferred = false;
  QWidget* browser = form_.EmailBrowser();
  // A load still under way is stopped even if the browser turns out to be hidden and the document
  // has to wait.
  if (auto* web = qobject_cast<TMyBrowser*>(browser)) web->stop();
  // The embedded window has no e-mail browser: the mail client's own pane
  // shows its mail, and no page is written.
  if (!browser || !browser->isVisible()) {
    // The next key release with no key held builds it (the search box's).
    state_.pimDeferred = true;
    form_.Activation().pimPreviewDeferred = true;
    return;
  }
  highlightTimer_.stop();
  // With only the hits changed, the document stays and is just marked anew. The flag travels
  // through two negations: BrowserHighlightTimerTimer passes `first` as false, and
  // StartHitHighlighting hands !first, true again, to StartPreviewHighlighting.
  highlightUndo_ = onlyHitsChanged;
  if (!onlyHitsChanged) {
    TDatabase* database = FindDatabase(CurrentDatabaseId());
    const std::string html = database ? database->GetPreviewHtml(item, "Email") : std::string();
    // Written as the page of an inert document: no script of the item runs.
    pageClass_ = TPageClass::kInertPage;
    if (auto* web = qobject_cast<TMyBrowser*>(browser)) {
      // These settings come before setHtml so that they already hold for the document being
      // loaded.
      web->SetScriptsEnabled(false);
      web->SetBlockActiveX(true);
      web->SetAllowDownloads(allowEmailImages_);
      // The written document reports its end as "about:blank", just as a cleared browser does.
      // This flag tells the two apart, so it has to be set before the load begins.
      pimDocumentWritten_ = true;
      web->setHtml(QString::fromStdString(html), QUrl("about:blank"));
      return;  // its load ends in the highlight timer through the document-complete event
    }
    if (auto* text = qobject_cast<QTextBrowser*>(browser)) text->setHtml(QString::fromStdString(html));
  }
  highlightTimer_.start();
}

void TPreviewUpdate::ShowUserTabItem(int32_t item) {
  const TabInfoPtr tab = CurrentTabInfo(form_.InterfaceIndex());
  if (!tab || !tab->TabData) return;
  // The planner has stored the selected item here, which is -2 when the first row stands in for a
  // missing selection. ShowTemplatePreview reads the row from this field, so it needs the item
  // really shown.
  state_.previewed.item = item;
  // Another server's results: files in the file viewer, Internet results
  // from the server's template.
  if (tab->Kind == kServerSearchTab) {
    const uint8_t origin = tab->TabData->Flags[1];
    if (origin == kFilesSearchKind) {
      const std::string path = RowFolder(form_.InterfaceIndex(), item) + RowName(form_.InterfaceIndex(), item);
      if (TFileViewer* viewer = form_.FileViewer()) {
        form_.ShowFileViewer(true);
        viewer->ShowFile(path, UiConduit()->GetAutoPlayMediaFiles(), kViewNone, false, false);
      }
      return;
    }
    if (origin == kInternetSearchKind) {
      ShowTemplatePreview(tab->TabData->Template, false);
      return;
    }
  }
  // A template beside the tab's definition file.
  const std::string definition = tab->TabData->GetFileName();
  // A template comes first. A tab without one falls through to the address in the row, and then to
  // the tab's own browser.
  if (!definition.empty()) {
    const std::string templateFile = definition + ".template";
    std::error_code error;
    if (fs::exists(templateFile, error)) {
      ShowTemplatePreview(templateFile, true);
      return;
    }
  }
  // A web address held in one of the row's fields.
  if (tab->PageUrlField < 1 && tab->UrlField > 0) {
    std::string url;
    {
      // The guard ends with this block, before the browser is touched.
      TDBAccessGuard guard;
      if (TDatabase* database = FindDatabase(tab->DatabaseId); database && database->IsLoadState(2))
        url = database->GetFieldText(tab->UrlField, item);
    }
    form_.ShowFileViewer(false);
    // An empty field loads a blank page, so the page of the row before does not stay on view.
    NavigateEmailBrowser(url.empty() ? "about:blank" : url, TPageClass::kWebAddress);
    return;
  }
  if (tab->PageUrlField >= 1 && tab->Browser) tab->Browser->ShowPage(std::to_string(item));
}

namespace {

// The address a server search's template page is based at: the server's
// location, port and root; empty when that is no web address.
std::string ServerTemplateBase(const TTabInfo& tab) {
  if (!tab.TabData) return {};
  // Location "box", port "8080" and root "/s/" join to "box:8080/s/", which is kept only if
  // NormalizeHttpUrl accepts it.
  std::string url = tab.TabData->Location + ":" + tab.TabData->Port + tab.TabData->ServerTexts[kServerTextRoot];
  return NormalizeHttpUrl(url) ? url : std::string();
}

}  // namespace

void TPreviewUpdate::ShowTemplatePreview(const std::string& templateText, bool fromFile) {
  templatePage_ = std::make_unique<TTempFile>("usetemplate.html");
  // With `fromFile` set, `templateText` is the path of a template; otherwise it is the template
  // itself. The base address follows suit: the program folder for a file, the server for a
  // template that came with a search.
  std::string base;
  if (fromFile) {
    base = "file://" + platform::ProgramFolder();
    // Relative names in the page resolve inside the folder only when the base ends in "/".
    if (!base.ends_with("/")) base += "/";
  } else if (const TabInfoPtr tab = CurrentTabInfo(form_.InterfaceIndex())) {
    base = ServerTemplateBase(*tab);
  }
  if (FillPreviewTemplate(templateText, templatePage_->Path(), CurrentTabId(), fromFile, base,
                          form_.InterfaceIndex(), state_.previewed.item)) {
    form_.ShowFileViewer(false);
    // A template from a server is loaded as an inert page, without scripts or file access; one
    // from a local file gets the rights of the program's own pages.
    NavigateEmailBrowser(templatePage_->Path(), fromFile ? TPageClass::kOwnPage : TPageClass::kInertPage);
  }
}

void TPreviewUpdate::RefocusPreview() {
  if (TFocusRing* ring = FocusRingOf(form_)) ring->RefocusPreview();
}

// ---- attachments ---------------------------------------------------------------

void TPreviewUpdate::PreviewAttachmentItem(int32_t item, bool forOpening) {
  TDatabase* all = FindDatabase(kAllDatabaseIdValue);
  if (!all || !all->IsLoadState(2)) return;
  const std::string name = all->GetFieldText(2, item);
  const bool preferViewer = !forOpening && TFileViewer::PrefersViewer(name);
  // For opening, the client is left empty, so the branch for fetching in idle passes is skipped
  // and the path is asked for at once.
  const std::string client = forOpening ? std::string() : all->GetFieldText(8, item);
  if (!forOpening && (client == "Mozilla" || client == "OE")) {
    // Fetched from the client's store in the idle passes.
    std::int64_t size = 0;
    // The waiting text appears only for larger attachments: a size of 250000 shows it, 100000 does
    // not, and neither does a size text that is no number.
    if (TextToInt64(all->GetFieldText(5, item), size) && size > 100000)
      ShowPreviewError(TextOf("IDS_161", "The file is being retrieved, one moment please..."), false);
    attachmentExtractor_ = CreateAttachmentExtractor(item, client, preferViewer);
    if (!attachmentExtractor_) ShowPreviewError(AttachmentMissingText(name), false);
    // The result arrives in a later idle pass, so the name and the choice of viewer are kept for
    // AttachmentExtracted.
    attachmentName_ = name;
    attachmentInViewer_ = preferViewer;
    return;
  }
  bool temporary = false;
  std::string path;
  GetAttachmentFilePath(item, preferViewer, temporary, path);
  // No path means that the attachment was not found. Opening reports this in a dialog, previewing
  // on a page in the pane.
  if (path.empty()) {
    if (forOpening) {
      ShowMessageDialog(AttachmentMissingText(name), TMsgDlgType::Error, mbOK, 0, mrOk);
    } else {
      ShowPreviewError(AttachmentMissingText(name), false);
    }
    return;
  }
  if (forOpening) {
    OpenWithAssociatedApp(path);
    return;
  }
  if (TFileViewer* viewer = form_.FileViewer()) {
    form_.ShowFileViewer(true);
    const bool autoPlay = UiConduit()->GetAutoPlayMediaFiles();
    viewer->ShowFile(path, autoPlay, kViewNone, preferViewer && temporary, temporary);
  }
}

// The planner calls this once the database is ready, so an attachment still being fetched for an
// earlier row does not appear over the new item.
void TPreviewUpdate::FreeAttachmentExtractor() { attachmentExtractor_.reset(); }

void TPreviewUpdate::AttachmentExtracted(const std::string& produced) {
  if (produced.empty()) {
    ShowPreviewError(AttachmentMissingText(attachmentName_), false);
    return;
  }
  std::string file = produced;
  // A client that hands over a ZIP of the attachment: its member is shown.
  if (LowerCaseText(fs::path(produced).extension().string()) == ".zip" &&
      LowerCaseText(fs::path(attachmentName_).extension().string()) != ".zip") {
    // For the attachment "report.doc" delivered as a ".zip", the member "report.doc" is taken out
    // and shown. An attachment that is itself a ".zip" does not get here and goes to the viewer as
    // it came.
    file = ExtractZipMembers(produced, fs::path(attachmentName_).filename().string(), true, false);
    std::error_code error;
    // The delivered archive is deleted whether or not the member came out of it; a deletion that
    // fails is ignored.
    fs::remove(produced, error);
    if (file.empty()) {
      ShowPreviewError(AttachmentMissingText(attachmentName_), false);
      return;
    }
  }
  if (TFileViewer* viewer = form_.FileViewer()) {
    form_.ShowFileViewer(true);
    viewer->ShowFile(file, UiConduit()->GetAutoPlayMediaFiles(), kViewNone, attachmentInViewer_, true);
  }
}

// ---- the e-mail browser --------------------------------------------------------

void TPreviewUpdate::AttachEmailBrowser() {
  if (auto* text = qobject_cast<QTextBrowser*>(form_.EmailBrowser())) {
    // The text view loads nothing itself: a link follows the same rules.
    connect(text, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { EmailBrowserBeforeNavigate2(url.toString().toStdString(), false); });
    return;
  }
  auto* web = qobject_cast<TMyBrowser*>(form_.EmailBrowser());
  if (!web) return;
  // The browser asks this rule about a navigation; true lets it load, false stops it.
  web->SetNavigationRule([this](const QUrl& url, bool programStarted, bool) {
    return EmailBrowserBeforeNavigate2(url.toString().toStdString(), programStarted);
  });
  connect(web, &QWebEngineView::urlChanged, this,
          [this](const QUrl& url) { EmailBrowserNavigateComplete2(url.toString().toStdString()); });
  // The success flag is ignored, so a load that failed is treated as complete too and the focus is
  // still settled.
  connect(web, &QWebEngineView::loadFinished, this, [this, web](bool) {
    EmailBrowserDocumentComplete(web->url().toString().toStdString());
  });
  // Command 1 stands for forward and 2 for back. The page's own actions are enabled and disabled
  // with its history, and each change is passed on to the buttons.
  for (const auto& [action, command] : {std::pair{QWebEnginePage::Forward, 1}, std::pair{QWebEnginePage::Back, 2}}) {
    QAction* history = web->pageAction(action);
    connect(history, &QAction::changed, this,
            [this, history, command] { EmailBrowserCommandStateChange(command, history->isEnabled()); });
  }
  events_ = new THTMLEvent(web, {"mousedown", "keydown"});
  events_->SetHandler([this](const std::string& type, int) {
    // Key presses are reported too but ignored, and a click matters only while the list has the
    // focus. The preview's right to the focus is set first; the timer then moves the focus.
    if (type != "mousedown" || !form_.ListFocus()) return;
    // A click in the preview takes the focus there a moment later.
    form_.SetPreviewFocus(true);
    form_.ListPaneExit();
    StartTimer7();
  });
}

bool TPreviewUpdate::EmailBrowserBeforeNavigate2(const std::string& url, bool programStarted) {
  // On a web page, links to other web addresses load right here, whereas for the other page
  // classes EmailNavigationAction sends them to the default browser.
  if (pageClass_ == TPageClass::kWebAddress) {
    // A web page moves on the web; it never reaches files.
    return !LowerCaseText(url).starts_with("file:");
  }
  switch (EmailNavigationAction(url, programStarted, platform::ProgramFolder(), Identity().dataFolder)) {
    case TEmailNavigation::kLoad:
      return true;
    case TEmailNavigation::kOpenOutside:
      OpenUrlInDefaultBrowser(url);
      return false;
    case TEmailNavigation::kDrop:
      platform::LogEvent(platform::EventType::Information, "Preview: a link to " + url + " was not followed.");
      return false;
  }
  return false;
}

void TPreviewUpdate::EmailBrowserNavigateComplete2(const std::string& url) {
  // Any marking under way belongs to the page that has just been replaced.
  StopHitHighlighting();
  if (auto* buttons = dynamic_cast<TWebButtons*>(form_.findChild<QObject*>("WebButtons")); buttons && buttons->UrlEdit())
    buttons->UrlEdit()->setText(LowerCaseText(url) == "about:blank" ? QString() : QString::fromStdString(url));
}

void TPreviewUpdate::EmailBrowserCommandStateChange(int command, bool enable) {
  if (auto* buttons = dynamic_cast<TWebButtons*>(form_.findChild<QObject*>("WebButtons")))
    buttons->CommandStateChange(command, enable);
}

void TPreviewUpdate::EmailBrowserDocumentComplete(const std::string& url) {
  RefocusPreview();
  if (url.empty() || LowerCaseText(url) == "about:blank") {
    // A document written into the browser (notes, journal, tasks) is marked
    // by the highlight timer.
    if (pimDocumentWritten_) highlightTimer_.start();
    // The flag holds for one load, so a blank page that comes later starts no marking.
    pimDocumentWritten_ = false;
    return;
  }
  const TabInfoPtr tab = CurrentTabInfo(form_.InterfaceIndex());
  // The tab's name is compared in lower case, so its pages go unmarked however the name is
  // capitalised.
  if (tab && LowerCaseText(tab->Name) == "kelmira") return;
  HandleDocumentComplete(form_.EmailBrowser(), &bookmarks_);
}

void TPreviewUpdate::NavigateEmailBrowser(const std::string& url, TPageClass pageClass) {
  StopHitHighlighting();
  QWidget* browser = form_.EmailBrowser();
  if (!browser) return;
  // Set before the load starts, because EmailBrowserBeforeNavigate2 judges the load and the links
  // followed later by this class.
  pageClass_ = pageClass;
  try {
    if (auto* web = qobject_cast<TMyBrowser*>(browser)) {
      web->stop();
      // One browser serves the four classes and keeps its settings, so each case sets every switch
      // again. The program's own pages and e-mail pages get scripts and files, a web address
      // scripts but no files, an inert page neither. E-mail pages may download only with
      // allowEmailImages_ on.
      switch (pageClass) {
        case TPageClass::kOwnPage:
        case TPageClass::kEmailPage:
          web->SetScriptsEnabled(true);
          web->SetFileAccess(true);
          web->SetBlockActiveX(false);
          web->SetAllowDownloads(pageClass == TPageClass::kEmailPage && allowEmailImages_);
          break;
        case TPageClass::kWebAddress:
          web->SetScriptsEnabled(true);
          web->SetFileAccess(false);
          web->SetBlockActiveX(true);
          web->SetAllowDownloads(true);
          break;
        case TPageClass::kInertPage:
          web->SetScriptsEnabled(false);
          web->SetFileAccess(false);
          web->SetBlockActiveX(true);
          web->SetAllowDownloads(false);
          break;
      }
      web->setUrl(AddressOf(url));
      return;
    }
    if (auto* text = qobject_cast<QTextBrowser*>(browser)) {
      // Text only: the file's page without scripts or anything fetched.
      const QUrl address = AddressOf(url);
      std::string html;
      // Only a local file is read; any other address leaves the text empty and shows a blank page.
      if (address.isLocalFile()) ReadWholeFile(address.toLocalFile().toStdString(), html);
      text->document()->setBaseUrl(address);
      text->setHtml(QString::fromStdString(html));
      // The text view has no load events connected, so both handlers are called by hand. For an
      // address that is no local file the second gets an empty text, takes its blank-page exit and
      // starts no marking of a page.
      EmailBrowserNavigateComplete2(url);
      EmailBrowserDocumentComplete(address.isLocalFile() ? url : std::string());
    }
  } catch (const std::exception&) {
    // A navigation that fails shows nothing new.
  }
}

void TPreviewUpdate::ClearEmailBrowser() {
  StopHitHighlighting();
  QWidget* browser = form_.EmailBrowser();
  try {
    if (auto* web = qobject_cast<TMyBrowser*>(browser)) {
      web->stop();
      web->setHtml(QString());
    } else if (auto* text = qobject_cast<QTextBrowser*>(browser)) {
      text->clear();
    }
  } catch (const std::exception&) {
  }
  // A search page went with the browser's content, so the planner has to load it again.
  state_.searchPageShown = false;
}

bool TPreviewUpdate::ShowPageInPreview(const std::string& url, bool withHeader) {
  // False makes the planner go on and preview the item instead.
  if (url.empty()) return false;
  if (TFileViewer* viewer = form_.FileViewer()) viewer->ShowFile("", false, kViewNone, false, false);
  // Clearing comes before the navigation at the end; the other way round it would wipe out the new
  // page.
  ClearEmailBrowser();
  const TabInfoPtr tab = CurrentTabInfo(form_.InterfaceIndex());
  if (tab && tab->Browser) tab->Browser->NavigateCurrent("about:blank");
  form_.ShowFileViewer(false);
  if (withHeader && tab) ondo::FillPreviewHeader(*tab, -1);
  const std::string lower = LowerCaseText(url);
  // Web addresses are loaded without access to local files; anything else counts as a page of the
  // program.
  NavigateEmailBrowser(url, lower.starts_with("http:") || lower.starts_with("https:") ? TPageClass::kWebAddress
                                                                                      : TPageClass::kOwnPage);
  return true;
}

void TPreviewUpdate::ShowPreviewError(const std::string& message, bool inEmailBrowser) {
  try {
    const std::string page = BuildPreviewErrorPage(message);
    if (inEmailBrowser) {
      form_.ShowFileViewer(false);
      NavigateEmailBrowser(page, TPageClass::kInertPage);
    } else if (TFileViewer* viewer = form_.FileViewer()) {
      form_.ShowFileViewer(true);
      // The last argument is true, as for extracted files, because the error page is a temporary
      // file as well.
      viewer->ShowFile(page, false, kViewNone, false, true);
    }
  } catch (const std::exception&) {
  }
}

// ---- highlighting --------------------------------------------------------------

void TPreviewUpdate::StartHitHighlighting(QWidget* browser, TDocumentBookmarkList* list, bool first) {
  StopHitHighlighting();
  if (!browser) return;
  // The run number tells a late callback from the current one. If this run is 6, a second start
  // raises the number to 7 by stopping and to 8 by starting, so the callback of run 6 finds 8 and
  // drops its job.
  const int run = ++highlightRun_;
  // The job gets only a plain pointer to this hit source, so hits_ has to stay alive as long as
  // highlighter_ does.
  hits_ = MakeTabHitSource(GetSearchVarConduit().GetUserSearch().GetTerms(), form_.InterfaceIndex());
  highlightBrowser_ = browser;
  highlightList_ = list;
  StartPreviewHighlighting(browser, hits_.get(), HighlightResults(), !first, list,
                           [this, run](std::unique_ptr<TPreviewHighlighting> job) {
                             if (run != highlightRun_ || !job) return;  // stopped meanwhile
                             highlighter_ = std::move(job);
                             const bool autoScroll = UiConduit()->GetAutoScroll();
                             TDBAccessGuard guard;
                             // The guard above is held while the search runs, since it reads the
                             // shared search data.
                             highlighter_->search->RunToEnd();
                             if (highlighter_->search->FirstHitMarked() && autoScroll) {
                               ShowCurrentBookmark(highlightList_, highlighter_->surface.get());
                               // The bookmark just scrolled to is recorded as the emphasised one;
                               // this happens only if a hit was marked and automatic scrolling is
                               // on.
                               if (highlightList_) highlightList_->emphasised = highlightList_->current;
                             }
                             if (!highlighter_->search->Done()) stepTimer_.start();
                           });
}

void TPreviewUpdate::StepHighlighting() {
  if (!highlighter_ || highlighter_->search->Done()) {
    // The timer repeats by itself, so it has to be stopped here once the search is done or gone.
    stepTimer_.stop();
    return;
  }
  TDBAccessGuard guard;
  highlighter_->search->Step();
}

void TPreviewUpdate::StopHitHighlighting() {
  // Raising the number makes any callback still to come drop its job. The job is then destroyed
  // before the hit source it points to.
  ++highlightRun_;
  stepTimer_.stop();
  highlighter_.reset();
  hits_.reset();
  highlightBrowser_ = nullptr;
}

void TPreviewUpdate::HandleDocumentComplete(QWidget* browser, TDocumentBookmarkList* list) {
  StartHitHighlighting(browser, list, true);
}

void TPreviewUpdate::BrowserHighlightTimerTimer() {
  highlightTimer_.stop();
  StartHitHighlighting(form_.EmailBrowser(), &bookmarks_, !highlightUndo_);
  // The request holds for one marking; the next document starts as a new one.
  highlightUndo_ = false;
}

// ---- focus -----------------------------------------------------------------------

void TPreviewUpdate::Timer7Timer() {
  timer7_.stop();
  const int32_t tab = CurrentTabId();
  // Only the e-mail and web tabs take the focus here; on other tabs a click leaves it where it
  // went.
  if (tab == kPreviewEmail) {
    FocusEmailBrowser();
  } else if (tab == kPreviewWeb) {
    // The pool's current page takes the focus from its own view.
    if (QWidget* panel = form_.ViewPanePanel()) panel->setFocus(Qt::OtherFocusReason);
  }
}

void TPreviewUpdate::FocusPreview() {
  int32_t kind = -1;
  bool fileRow = false;
  if (auto* pane = qobject_cast<TListPane*>(form_.ListPane())) {
    const int32_t first = pane->State().FirstSelectedItem();
    if (first >= 0) {
      // `kind` is filled only for a row of the All database and otherwise stays -1. In that case
      // the tool now visible decides below, while an e-mail row of the All tab goes to the e-mail
      // browser even if the file viewer is showing.
      if (CurrentDatabaseId() == kAllDatabaseIdValue && PreviewKindOfRow(first, kind))
        fileRow = kind == kPreviewFiles || kind == kPreviewAttachments;
    }
  }
  TFileViewer* viewer = form_.FileViewer();
  if (viewer && (fileRow || (kind == -1 && viewer->Visible()))) {
    form_.SetPreviewFocus(true);
    // The right to the focus is granted even if the window or the viewer is hidden, but the focus
    // itself moves only when both are visible.
    if (form_.isVisible() && viewer->Panel()->isVisible()) viewer->FocusView();
    return;
  }
  if (QWidget* browser = form_.EmailBrowser(); browser && browser->isVisible()) FocusEmailBrowser();
}

void TPreviewUpdate::FocusEmailBrowser() {
  QWidget* browser = form_.EmailBrowser();
  if (!browser) return;
  // This has to come before setFocus: with the right still off, TPreviewFocusGuard would answer a
  // focus taken for Qt::OtherFocusReason by giving it back to the list.
  form_.SetPreviewFocus(true);
  browser->setFocus(Qt::OtherFocusReason);
  // In a window that is not active, setFocus takes effect only once the window becomes active, so
  // the window is activated when the focus has not arrived.
  if (!Inside(QApplication::focusWidget(), browser)) browser->activateWindow();
}

}  // namespace ondo
