#pragma once
// The preview pane's update, apart from its widgets: which item the preview
// shows, whether anything has to be done for it, and with which tool it is
// shown. TPreviewPlanner runs the update over one window's preview state
// and calls an IPreviewView for everything that touches the screen, the
// databases or the files, so the order of the steps can be tested without a
// window. The plain functions below are the row facts the update (and the
// file commands) read.
//
// User-interface thread only.
#include <cstdint>
#include <functional>
#include <string>

namespace ondo {

// An item of a tab's database; item -2 = none chosen yet, -1 = none.
struct TPreviewItem {
  int32_t item = -2;
  int32_t databaseId = -1;
  bool operator==(const TPreviewItem&) const = default;
};

// Tab ids the update chooses by.
inline constexpr int32_t kPreviewFiles = 0;
inline constexpr int32_t kPreviewWeb = 1;
inline constexpr int32_t kPreviewEmail = 2;
inline constexpr int32_t kPreviewAttachments = 3;
inline constexpr int32_t kPreviewContacts = 6;
inline constexpr int32_t kPreviewCalendar = 7;
inline constexpr int32_t kPreviewNotes = 8;
inline constexpr int32_t kPreviewJournal = 9;
inline constexpr int32_t kPreviewTasks = 10;
inline constexpr int32_t kPreviewIM = 11;

// One window's preview state (made with the window).
struct TPreviewState {
  TPreviewItem current{-2, -1};    // the item the preview should show
  TPreviewItem previewed{-2, -1};  // the item it showed last
  bool currentSet = false;         // the last selection scan found a selected row
  std::string lastSearchText = " ";
  int32_t lastKind = -1;           // the All tab's row kind shown last
  std::string searchPagePath;      // the selected search's page (portal features)
  bool searchPageShown = false;
  bool pimDeferred = false;        // a PIM page waits for the e-mail browser to show
};

// What the update asks of the window. Each call does its part of the
// screen; the planner decides which are made and in what order.
class IPreviewView {
 public:
  virtual ~IPreviewView() = default;
  // The selection scan over the current results: `current` becomes the
  // last selected row in result order ((-2, tab database) with none), and
  // `set` whether there was one. False (nothing changed) when the results
  // cannot be delivered now.
  virtual bool ScanSelection(TPreviewItem& current, bool& set) = 0;
  virtual std::string SearchTermsText() = 0;
  virtual bool HighlightResults() = 0;
  // A display-language switch is in progress.
  virtual bool LanguageSwitching() { return false; }
  virtual int32_t CurrentTabId() = 0;
  virtual int32_t CurrentDatabaseId() = 0;
  // The current item, else the first selected, else the first row; -1 none.
  virtual int32_t CurrentPreviewItem(const TPreviewItem& current) = 0;
  virtual void StopHitHighlighting() = 0;
  virtual bool DatabaseReady(int32_t databaseId) = 0;
  virtual void StartRetryTimer() = 0;
  virtual void FreeAttachmentExtractor() = 0;
  // The All database's row kind (PreviewKindOfRow).
  virtual bool KindOfRow(int32_t item, int32_t& kind) = 0;
  // The preview's tools switched for an All-tab row kind: the file viewer
  // or the e-mail browser shown, the kind's toolbar and header layout.
  virtual void SwitchPreviewToKind(int32_t kind) = 0;
  virtual void UpdateStatus(int32_t item) = 0;
  virtual void FillPreviewHeader(int32_t kind, int32_t item) = 0;
  virtual bool PortalFeatures() { return false; }
  virtual bool ShowPageInPreview(const std::string& url, bool withHeader) = 0;
  // No item: the file viewer and the e-mail browser cleared, the tab's
  // browser pool blank.
  virtual void ClearPreview() = 0;
  virtual void RepaintList() = 0;
  // The file viewer cleared for a kind that does not show files (a server
  // search of files keeps it).
  virtual void ClearFileViewerFor(int32_t kind) = 0;
  // Step 16: the attachment-thumbnail panel hidden (no update shows it).
  virtual void HideAttachmentThumbnails() {}
  // Step 17, by kind.
  virtual void ShowFileItem(int32_t item) = 0;
  virtual void ShowWebItem(int32_t item) = 0;
  virtual void PreviewAttachment(int32_t item) = 0;
  virtual void PreviewEmailBody(int32_t item) = 0;
  // Contacts, calendar and IM: the database writes the page, the browser shows it.
  virtual void ShowPanePage(int32_t kind, int32_t item) = 0;
  // The embedded window's selected e-mail (its first selected row) told to
  // the mail client's add-in.
  virtual void ReportSelectionToHost() {}
  // Notes, journal, tasks (and e-mail in the embedded window): written into
  // the browser's document unless only the hits changed; nothing while a
  // key waits, and deferred while the browser is hidden.
  virtual void ShowPimDocument(int32_t item, bool onlyHitsChanged) = 0;
  virtual void ShowUserTabItem(int32_t item) = 0;
  virtual void RefocusPreview() = 0;
  virtual int32_t WindowIndex() { return 0; }
};

class TPreviewPlanner {
 public:
  explicit TPreviewPlanner(TPreviewState& state) : state_(state) {}

  // The update (UpdateRightPane); `force` rebuilds an unchanged preview.
  void UpdateRightPane(bool force, IPreviewView& view);

  // The unchanged-item exit: same item previewed, and the same search text
  // or no highlighting, and not forced.
  static bool Unchanged(const TPreviewState& state, bool sameText, bool highlight, bool force, bool languageSwitch);
  // Same item, a changed search text, highlighting on.
  static bool OnlyHitsChanged(const TPreviewState& state, bool sameText, bool highlight);

 private:
  TPreviewState& state_;
};

// The All database's row kind from its type text: 2 "Email…", 6
// "Contact…", 3 a text ending in "Attached)" (at least 9 characters), 11
// "IM…", else 0; false for an empty text.
bool PreviewKindOfType(const std::string& typeText, int32_t& kind);
// The same for an item of the All database: false for a negative item or
// while the database is not loaded.
bool PreviewKindOfRow(int32_t item, int32_t& kind);

// A row's place on disk: folder (with its trailing "/"), name, flags.
struct TPreviewRow {
  std::string folder;
  std::string name;
  std::string flags;
};

// What the file resolution reaches outside: the network roots, the
// archives, the error page and the program folder's pages.
struct TPreviewFileHooks {
  std::function<bool(const std::string& path)> isNetworkPath;
  // The network root answers within its five polls.
  std::function<bool(const std::string& path)> networkRootAnswers;
  // The member of the archive with this base name extracted to a new
  // temporary file; its path, "" when nothing was extracted.
  std::function<std::string(const std::string& archive, const std::string& member)> extractMember;
  std::function<std::string(const std::string& message)> errorPage;
  std::string programFolder;
};

// The default hooks: IsNetworkPath, WaitForNetworkRoot(path, 5),
// ExtractZipMembers (base name only, into the product temp folder),
// BuildPreviewErrorPage and the program folder.
TPreviewFileHooks DefaultPreviewFileHooks();

inline constexpr const char* kUnreachableFileText =
    "The file cannot be displayed in the preview pane, because it cannot be reached on the network.";

// The path a row previews: a folder row (third flag "1") its folder, a file
// row folder + name, "/" for an empty path; an unreachable network root the
// error page; a missing file inside an archive its extracted member
// (`extracted` true), or "file_archived.html" of the program folder; a
// missing folder "doesntexist.html". A missing file elsewhere keeps its path.
std::string ResolvePreviewPath(const TPreviewRow& row, const TPreviewFileHooks& hooks, bool& extracted);

// The row's folder, name and flags: from the All database (fields 3, 2,
// 11) when `fromAllDatabase`, else by the window's current tab (a server
// search's Path, Name and Flags columns; the files tab the All database's
// fields; other tabs nothing). Empty while the database is not loaded.
TPreviewRow PreviewRowOf(int32_t window, int32_t item, bool fromAllDatabase);
std::string RowFolder(int32_t window, int32_t item);
std::string RowName(int32_t window, int32_t item);
std::string RowFlags(int32_t window, int32_t item);
std::string ResolvePreviewFile(int32_t window, int32_t item, bool& extracted, bool fromAllDatabase);

// The error page's text: the template's "<!--ERRORMESSAGE-->" replaced by
// the message HTML-escaped with each CR (and CR LF, LF) as "<br>", a base
// element of the program folder before "</head>".
std::string PreviewErrorHtml(const std::string& templateText, const std::string& message,
                             const std::string& programFolder);
// The page from "preview_error_template.html" in a new temporary file
// "error.html" (kept until the program ends); its path.
std::string BuildPreviewErrorPage(const std::string& message);

// What the e-mail browser does with a navigation: load it, hand it to the
// desktop's programs (http, https, mailto followed from a page), or drop
// it. The program's own navigations, "about:blank", data addresses and
// files of the program and data folders load; any other link leaves the
// preview.
enum class TEmailNavigation { kLoad, kOpenOutside, kDrop };
TEmailNavigation EmailNavigationAction(const std::string& url, bool programStarted, const std::string& programFolder,
                                       const std::string& dataFolder);

}  // namespace ondo
