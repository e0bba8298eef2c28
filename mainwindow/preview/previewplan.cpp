/*
 * Runs one preview update as a fixed sequence of steps over the window's state, resolves a row to
 * the path the file viewer opens, and judges the e-mail browser's navigations. UpdateRightPane
 * takes in the selection, leaves early when nothing changed or the database is not ready, and only
 * later records the item as previewed and calls the view's method for its kind. ResolvePreviewFile
 * reads the row's texts, and ResolvePreviewPath works on them through hooks, by default the real
 * network, archive and error-page functions.
 */
#include "mainwindow/preview/previewplan.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/tempfiles.h"
#include "core/text/chartables.h"
#include "core/text/strings.h"
#include "core/text/textfiles.h"
#include "core/text/urls.h"
#include "install/unzip.h"
#include "platform/folders.h"
#include "scanning/files/filechecks.h"
#include "scanning/files/indexedfolders.h"
#include "scanning/files/networkroots.h"
#include "store/alldatabase.h"
#include "store/database.h"
#include "store/tabs/previewtemplate.h"
#include "store/tabs/tabtable.h"

namespace fs = std::filesystem;

namespace ondo {

// ---- the update ----------------------------------------------------------------

bool TPreviewPlanner::Unchanged(const TPreviewState& state, bool sameText, bool highlight, bool force,
                                bool languageSwitch) {
  // Items -2 and -1 do not count as unchanged, so an update without a selected row goes on each
  // time. New search text matters only with highlighting on: item 7 with new terms is skipped when
  // highlighting is off and goes on when it is on.
  return !languageSwitch && state.current.item != -2 && state.current.item != -1 &&
         state.current == state.previewed && (sameText || !highlight) && !force;
}

bool TPreviewPlanner::OnlyHitsChanged(const TPreviewState& state, bool sameText, bool highlight) {
  return state.current == state.previewed && !sameText && highlight;
}

void TPreviewPlanner::UpdateRightPane(bool force, IPreviewView& view) {
  // 2. The selection scan; results that cannot be delivered keep the item.
  TPreviewItem scanned = state_.current;
  // The scan works on copies, which reach the state only when it succeeds.
  bool set = state_.currentSet;
  if (view.ScanSelection(scanned, set)) {
    state_.current = scanned;
    state_.currentSet = set;
  }
  // 3, 4. Nothing to do for the item shown with the same hits.
  const std::string terms = view.SearchTermsText();
  const bool sameText = state_.lastSearchText == terms;
  const bool highlight = view.HighlightResults();
  if (Unchanged(state_, sameText, highlight, force, view.LanguageSwitching())) return;
  // 5, 6.
  int32_t kind = view.CurrentTabId();
  const int32_t database = view.CurrentDatabaseId();
  const int32_t item = view.CurrentPreviewItem(state_.current);
  view.StopHitHighlighting();
  if (!view.DatabaseReady(database)) {
    // The previewed item and the last search text are still the old ones here, so a later update
    // does not take a newly chosen item for one already shown.
    view.StartRetryTimer();
    return;
  }
  view.FreeAttachmentExtractor();
  // 8. The All tab previews each row by its own kind.
  if (database == kAllDatabaseIdValue && item >= 0) {
    int32_t rowKind = 0;
    if (view.KindOfRow(item, rowKind)) {
      kind = rowKind;
      // The tools are switched only when the kind differs from the last row's: going from one file
      // row to another switches nothing, going on to an e-mail row does.
      if (kind != state_.lastKind) {
        state_.lastKind = kind;
        view.SwitchPreviewToKind(kind);
      }
    }
  }
  // 9, 10.
  view.UpdateStatus(item);
  if (kind != kPreviewEmail && kind != kPreviewContacts) view.FillPreviewHeader(kind, item);
  // 11. A search page stays whatever row is chosen.
  if (view.PortalFeatures() && !state_.searchPagePath.empty()) {
    // The page is loaded once; while the flag holds, later updates stop here without loading it
    // again. The flag is set after the call because TPreviewUpdate::ShowPageInPreview clears it on
    // its way.
    if (state_.searchPageShown || view.ShowPageInPreview(state_.searchPagePath, true)) {
      state_.searchPageShown = true;
      return;
    }
  }
  state_.searchPageShown = false;
  // 12. No item.
  if (item < 0) {
    if (kind != kPreviewWeb) view.ClearPreview();
    state_.previewed = state_.current;
    view.RepaintList();
    return;
  }
  // 13, 14.
  const bool onlyHits = OnlyHitsChanged(state_, sameText, highlight);
  if (onlyHits || force) view.RepaintList();
  // The hits-only test had to come first, since these two lines overwrite what it compares.
  state_.previewed = state_.current;
  state_.lastSearchText = terms;
  // 15.
  if (kind != kPreviewFiles) view.ClearFileViewerFor(kind);
  // 16.
  view.HideAttachmentThumbnails();
  // 17.
  switch (kind) {
    case kPreviewFiles:
      view.ShowFileItem(item);
      break;
    case kPreviewWeb:
      view.ShowWebItem(item);
      break;
    case kPreviewAttachments:
      view.PreviewAttachment(item);
      break;
    case kPreviewEmail:
      if (view.WindowIndex() == 0) {
        view.PreviewEmailBody(item);
        break;
      }
      // The embedded window: the add-in selects the row's message in the
      // mail client, whose pane shows it.
      if (state_.currentSet) view.ReportSelectionToHost();
      view.ShowPimDocument(item, onlyHits);
      break;
    case kPreviewContacts:
    case kPreviewCalendar:
    case kPreviewIM:
      view.ShowPanePage(kind, item);
      break;
    case kPreviewNotes:
    case kPreviewJournal:
    case kPreviewTasks:
      view.ShowPimDocument(item, onlyHits);
      break;
    default:
      view.ShowUserTabItem(item);
      break;
  }
  // 18.
  view.RefocusPreview();
}

// ---- row facts -----------------------------------------------------------------

bool PreviewKindOfType(const std::string& type, int32_t& kind) {
  // The first match wins, so "Email (Attached)" is an e-mail. The attachment test compares 8 of
  // the last 9 characters: for "File (Attached)" it finds "Attached" and leaves the final ")"
  // unchecked.
  if (type.empty()) return false;
  if (type.starts_with("Email")) kind = kPreviewEmail;
  else if (type.starts_with("Contact")) kind = kPreviewContacts;
  else if (type.size() >= 9 && type.compare(type.size() - 9, 8, "Attached") == 0) kind = kPreviewAttachments;
  else if (type.starts_with("IM")) kind = kPreviewIM;
  else kind = kPreviewFiles;
  return true;
}

bool PreviewKindOfRow(int32_t item, int32_t& kind) {
  if (item < 0) return false;
  TDatabase* all = FindDatabase(kAllDatabaseIdValue);
  if (!all || !all->IsLoadState(2)) return false;
  return PreviewKindOfType(all->GetFieldText(1, item), kind);
}

TPreviewFileHooks DefaultPreviewFileHooks() {
  TPreviewFileHooks hooks;
  hooks.isNetworkPath = [](const std::string& path) { return IsNetworkPath(path); };
  hooks.networkRootAnswers = [](const std::string& path) { return WaitForNetworkRoot(path, 5); };
  hooks.extractMember = [](const std::string& archive, const std::string& member) {
    // Only the base name is looked for and written, into a new temp path.
    return ExtractZipMembers(archive, fs::path(member).filename().string(), true, false);
  };
  hooks.errorPage = [](const std::string& message) { return BuildPreviewErrorPage(message); };
  hooks.programFolder = platform::ProgramFolder();
  return hooks;
}

std::string ResolvePreviewPath(const TPreviewRow& row, const TPreviewFileHooks& hooks, bool& extracted) {
  extracted = false;
  // Padding with "0" keeps the read of the third character in range and makes a missing flag mean
  // a file row: "1" becomes "100".
  std::string flags = row.flags;
  while (flags.size() < 3) flags += '0';
  const bool folderRow = flags[2] == '1';
  std::string path = folderRow ? row.folder : row.folder + row.name;
  if (path.empty()) path = "/";
  // This test comes before the file system is asked, so no disk call is made on a network root
  // that does not answer. Hooks left empty are skipped.
  if (hooks.isNetworkPath && hooks.isNetworkPath(path) && hooks.networkRootAnswers &&
      !hooks.networkRootAnswers(path)) {
    return hooks.errorPage ? hooks.errorPage(kUnreachableFileText) : std::string();
  }
  // With an error code passed, a query that fails counts as "not there" instead of throwing.
  std::error_code error;
  const bool folderThere = folderRow && fs::is_directory(path, error);
  if (folderThere || fs::exists(path, error)) return path;
  if (!folderRow) {
    const std::string archive = GetContainingArchivePath(path);
    if (archive.empty()) return path;
    const std::string member = hooks.extractMember ? hooks.extractMember(archive, row.name) : std::string();
    if (member.empty()) return (fs::path(hooks.programFolder) / "file_archived.html").string();
    extracted = true;
    return member;
  }
  return (fs::path(hooks.programFolder) / "doesntexist.html").string();
}

namespace {

// Where a row's texts are read from. A null database or a field of -1 makes FieldText return an
// empty text.
struct TRowFields {
  TDatabase* database = nullptr;
  int32_t folder = -1, name = -1, flags = -1;
};

int32_t ColumnField(const TTabInfo& tab, int32_t position) {
  // A position outside the tab's columns becomes -1, which FieldText takes as no field.
  if (position < 0 || position >= tab.ColumnCount()) return -1;
  return tab.Columns[static_cast<size_t>(position)].FieldId;
}

TRowFields RowFieldsOf(int32_t window, bool fromAllDatabase) {
  TRowFields fields;
  const TabInfoPtr tab = fromAllDatabase ? nullptr : CurrentTabInfo(window);
  if (fromAllDatabase || (tab && tab->TabId == kPreviewFiles)) {
    fields = {FindDatabase(kAllDatabaseIdValue), 3, 2, 11};
  } else if (tab && tab->Kind == kServerSearchTab) {
    fields = {FindDatabase(tab->DatabaseId), ColumnField(*tab, tab->PathField), ColumnField(*tab, tab->NameField),
              ColumnField(*tab, tab->FlagsField)};
  }
  // Dropping a database that is not loaded makes each later field read come out empty.
  if (fields.database && !fields.database->IsLoadState(2)) fields.database = nullptr;
  return fields;
}

std::string FieldText(const TRowFields& fields, int32_t field, int32_t item) {
  return fields.database && field >= 0 && item >= 0 ? fields.database->GetFieldText(field, item) : std::string();
}

}  // namespace

TPreviewRow PreviewRowOf(int32_t window, int32_t item, bool fromAllDatabase) {
  const TRowFields fields = RowFieldsOf(window, fromAllDatabase);
  return {FieldText(fields, fields.folder, item), FieldText(fields, fields.name, item),
          FieldText(fields, fields.flags, item)};
}

std::string RowFolder(int32_t window, int32_t item) { return PreviewRowOf(window, item, false).folder; }
std::string RowName(int32_t window, int32_t item) { return PreviewRowOf(window, item, false).name; }
std::string RowFlags(int32_t window, int32_t item) { return PreviewRowOf(window, item, false).flags; }

std::string ResolvePreviewFile(int32_t window, int32_t item, bool& extracted, bool fromAllDatabase) {
  extracted = false;
  if (fromAllDatabase) {
    TDatabase* all = FindDatabase(kAllDatabaseIdValue);
    // Without this exit an unloaded database would give an empty row, and ResolvePreviewPath would
    // turn that into "/".
    if (!all || !all->IsLoadState(2)) return {};
  }
  return ResolvePreviewPath(PreviewRowOf(window, item, fromAllDatabase), DefaultPreviewFileHooks(), extracted);
}

// ---- the error page ------------------------------------------------------------

std::string PreviewErrorHtml(const std::string& templateText, const std::string& message,
                             const std::string& programFolder) {
  // Escaping comes first, so the "<br>" elements put in afterwards stay markup and the message
  // cannot contain a "</head>" of its own. CR LF shrinks to one CR before single LFs are handled:
  // "a\r\nb\nc" gives "a<br>b<br>c", with one break after "a".
  std::string shown = EscapeHtml(message);
  ReplaceAllExact(shown, "\r\n", "\r");
  ReplaceAllExact(shown, "\n", "\r");
  ReplaceAllExact(shown, "\r", "<br>");
  std::string page = templateText;
  ReplaceAllExact(page, "<!--ERRORMESSAGE-->", shown);
  std::string base = programFolder;
  // Relative names resolve inside the folder only if the base address ends in "/"; without it they
  // would resolve beside the folder.
  if (base.empty() || base.back() != '/') base += '/';
  ReplaceAllIgnoringCase(page, "</head>", "<base href=\"file://" + EscapeHtml(base) + "\"></head>");
  return page;
}

std::string BuildPreviewErrorPage(const std::string& message) {
  const std::string programFolder = platform::ProgramFolder();
  std::string templateText;
  if (!ReadWholeFile((fs::path(programFolder) / "preview_error_template.html").string(), templateText))
    templateText = "<html><head><meta charset=\"utf-8\"></head><body><!--ERRORMESSAGE--></body></html>";
  const std::string path = TTempFile("error.html").Path();  // stays registered for the end
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << PreviewErrorHtml(templateText, message, programFolder);  // a failed save shows nothing
  return path;
}

// ---- the e-mail browser's navigations ----------------------------------------

namespace {

bool InsideFolder(const std::string& path, const std::string& folder) {
  if (folder.empty()) return false;
  std::error_code error;
  // Resolving both paths removes ".." and follows links in the part that exists, so
  // "/data/on/../x" is compared as "/data/x".
  const fs::path canonicalFolder = fs::weakly_canonical(folder, error);
  const fs::path canonicalPath = fs::weakly_canonical(path, error);
  if (error) return false;
  // The added "/" makes the comparison one of whole folder names: "/data/only" is not inside
  // "/data/on", and neither is the folder itself.
  const std::string f = canonicalFolder.string() + "/";
  return canonicalPath.string().starts_with(f);
}

}  // namespace

TEmailNavigation EmailNavigationAction(const std::string& url, bool programStarted, const std::string& programFolder,
                                       const std::string& dataFolder) {
  // The lower-case copy serves the scheme tests only; the path below is cut from the address as
  // given, since file names keep their case.
  const std::string lower = LowerCaseText(url);
  if (programStarted || lower == "about:blank" || lower.starts_with("data:")) return TEmailNavigation::kLoad;
  if (lower.starts_with("file:")) {
    std::string path = url.substr(5);
    while (path.starts_with("//")) path.erase(0, 1);
    path = UrlDecode(path, false);
    return InsideFolder(path, programFolder) || InsideFolder(path, dataFolder) ? TEmailNavigation::kLoad
                                                                                : TEmailNavigation::kDrop;
  }
  if (lower.starts_with("http:") || lower.starts_with("https:") || lower.starts_with("mailto:"))
    return TEmailNavigation::kOpenOutside;
  return TEmailNavigation::kDrop;
}

}  // namespace ondo
