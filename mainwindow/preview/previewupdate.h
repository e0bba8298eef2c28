#pragma once
// The main window's preview pane update: the widget side of the planner
// (mainwindow/preview/previewplan.h). The update runs one interval ([General]
// "RightPaneUpdateDelay", default 300 ms) after the last selection, search
// or tab change, and shows the chosen row with the tool of its kind: files
// and attachments in the file viewer, e-mails, contacts, calendar items and
// IM conversations as pages in the e-mail browser, web rows in the tab's
// browser pool, user tabs' rows from their template. It owns the e-mail
// browser's navigation rules and events, the hit highlighting of the
// window's browsers (started when a document completes, run to the first
// hit, the rest in later event-loop turns), the error pages and the delayed
// focus moves into the preview.
//
// Pages shown in the e-mail browser are of three classes: the program's own
// pages (written from its shipped templates, values escaped; scripts on,
// offline; the e-mail page loads remote pictures only with [General]
// "AllowEmailImages"); web addresses (online, no plug-ins, no file access);
// inert pages (a server's template, the error page: no scripts, offline).
// Under the text-browser fallback every page is shown as text without
// scripts or network. A link followed inside an own or inert page never
// loads there: http, https and mailto go to the desktop's programs, other
// addresses are dropped with a log line; the page's own frames and files of
// the program and data folders load.
//
// Each main window has its own update over its own list, tab and file
// viewer. The window inside the mail client has no e-mail browser: its
// e-mail rows are told to the client's add-in (whose reading pane shows
// them) and no page is written.
//
// User-interface thread only. Owned by its TMainForm.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>

#include "mainwindow/preview/previewplan.h"
#include "panes/preview/bookmark.h"
#include "panes/preview/fileviewer.h"

class QWidget;

namespace ondo {

class TMainForm;
class THitSource;
class TTempFile;
class TEmailBodyExtractor;
class TAttachmentExtractor;
class THTMLEvent;
struct TPreviewHighlighting;

class IItemList;
class TListPaneState;

// The item the preview shows of a list's selection: the last selected row
// in result order; -1 when no row of the results is selected.
int32_t SelectedPreviewItem(const TListPaneState& pane, IItemList* results);

enum class TPageClass { kOwnPage, kEmailPage, kWebAddress, kInertPage };

class TPreviewUpdate : public QObject, public IPreviewView {
 public:
  explicit TPreviewUpdate(TMainForm& form);
  ~TPreviewUpdate() override;

  // The file viewer's links to this update (highlighting, error pages, the
  // page browser over Qt WebEngine when it may run).
  TFileViewerLinks FileViewerLinks();

  // UpdateRightPane and its timer (UpdateRightPaneTimer).
  void UpdateRightPane(bool force);
  void StartUpdateTimer();
  void UpdateRightPaneTimerTimer();
  bool UpdatePending() const { return updateTimer_.isActive(); }
  // After a tab switch or a change of search page: the All tab's row kind
  // is chosen again.
  void ForgetPreviewKind();
  // ClearCurrentItem: no item chosen and none previewed; the next update
  // takes the list's selection (on the web tab, whose rows no result fetch
  // delivers, the first selected row).
  void ClearCurrentItem() { state_.current = state_.previewed = {-2, -1}; }
  TPreviewState& State() { return state_; }

  // The e-mail browser.
  void NavigateEmailBrowser(const std::string& url, TPageClass pageClass);
  void ClearEmailBrowser();
  bool ShowPageInPreview(const std::string& url, bool withHeader) override;
  void ShowPreviewError(const std::string& message, bool inEmailBrowser);
  // Whether the e-mail browser loads this navigation (its before-navigate
  // event); a refused link may go to the desktop's programs.
  bool EmailBrowserBeforeNavigate2(const std::string& url, bool programStarted);
  void EmailBrowserNavigateComplete2(const std::string& url);
  void EmailBrowserDocumentComplete(const std::string& url);
  // The e-mail browser's history: command 1 (forward) or 2 (back) can act
  // or not; the web tab's buttons follow.
  void EmailBrowserCommandStateChange(int command, bool enable);
  TPageClass EmailPageClass() const { return pageClass_; }

  // Highlighting of a browser's document into `list`.
  void StartHitHighlighting(QWidget* browser, TDocumentBookmarkList* list, bool first);
  void StopHitHighlighting() override;
  void HandleDocumentComplete(QWidget* browser, TDocumentBookmarkList* list);
  bool Highlighting() const { return highlighter_ != nullptr; }
  TDocumentBookmarkList& PreviewBookmarks() { return bookmarks_; }
  // The 50 ms start of highlighting of a PIM document, and the 200 ms focus
  // move into the preview after a click in it.
  void BrowserHighlightTimerTimer();
  void Timer7Timer();
  void StartTimer7() { timer7_.start(); }

  // The preview panel's size changed (a window resize, the splitter): the
  // browser pools drop their page pictures.
  void RightPanelResize();

  // The e-mail body (bodies not stored) and the attachment the preview
  // fetches from their mail client: one step each per idle pass of the
  // window, then the page is written or the file shown. True while an
  // extraction wants another pass.
  bool StepExtractors();

  // Attachments: shown in the preview, or opened with the desktop's program.
  void PreviewAttachmentItem(int32_t item, bool forOpening);
  void FocusPreview();
  void FocusEmailBrowser();

  // IPreviewView
  bool ScanSelection(TPreviewItem& current, bool& set) override;
  std::string SearchTermsText() override;
  bool HighlightResults() override;
  int32_t CurrentTabId() override;
  int32_t CurrentDatabaseId() override;
  int32_t CurrentPreviewItem(const TPreviewItem& current) override;
  bool DatabaseReady(int32_t databaseId) override;
  void StartRetryTimer() override { StartUpdateTimer(); }
  void FreeAttachmentExtractor() override;
  bool KindOfRow(int32_t item, int32_t& kind) override { return PreviewKindOfRow(item, kind); }
  void SwitchPreviewToKind(int32_t kind) override;
  void UpdateStatus(int32_t item) override;
  void FillPreviewHeader(int32_t kind, int32_t item) override;
  bool PortalFeatures() override;
  void ClearPreview() override;
  void RepaintList() override;
  void ClearFileViewerFor(int32_t kind) override;
  void HideAttachmentThumbnails() override;
  void ShowFileItem(int32_t item) override;
  void ShowWebItem(int32_t item) override;
  void PreviewAttachment(int32_t item) override { PreviewAttachmentItem(item, false); }
  void PreviewEmailBody(int32_t item) override;
  void ShowPanePage(int32_t kind, int32_t item) override;
  void ReportSelectionToHost() override;
  void ShowPimDocument(int32_t item, bool onlyHitsChanged) override;
  void ShowUserTabItem(int32_t item) override;
  void RefocusPreview() override;
  int32_t WindowIndex() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AttachEmailBrowser();
  // "PreviewHeaderPanel" at the top of the preview with each tab's labels.
  void CreatePreviewHeader();
  void LayOutPreviewHeader(int32_t kind);
  void ShowTemplatePreview(const std::string& templateText, bool fromFile);
  void StepHighlighting();
  void EmailBodyExtracted(const TEmailBodyExtractor& extractor);
  void AttachmentExtracted(const std::string& produced);

  TMainForm& form_;
  TPreviewState state_;
  TPreviewPlanner planner_{state_};
  QTimer updateTimer_;
  QTimer timer7_;
  QTimer highlightTimer_;
  QTimer stepTimer_;
  bool allowEmailImages_ = false;
  TPageClass pageClass_ = TPageClass::kInertPage;
  std::unique_ptr<THitSource> hits_;
  std::unique_ptr<TPreviewHighlighting> highlighter_;
  int highlightRun_ = 0;  // a started highlighting that completes later belongs to this run
  QWidget* highlightBrowser_ = nullptr;
  TDocumentBookmarkList* highlightList_ = nullptr;
  TDocumentBookmarkList bookmarks_;
  std::unique_ptr<TTempFile> templatePage_;
  std::unique_ptr<TEmailBodyExtractor> bodyExtractor_;
  std::unique_ptr<TAttachmentExtractor> attachmentExtractor_;
  std::string attachmentName_;    // field 2 of the extractor's row
  bool attachmentInViewer_ = false;  // the viewer gets the file (complemented)
  bool highlightUndo_ = false;
  bool pimDocumentWritten_ = false;
  QWidget* header_ = nullptr;
  QWidget* thumbnails_ = nullptr;  // "AttachmentThumbPanel", below the preview
  QPointer<QWidget> emailBrowser_;
  QPointer<QWidget> listPane_;
  QPointer<THTMLEvent> events_;  // a child of the e-mail browser
  bool ownsSelectionHook_ = false;
};

}  // namespace ondo
