/*
 * Moves the bold emphasis from the previously shown hit to the current one. It reads the list's
 * two indexes without changing them, so a second call before the caller updates emphasised toggles
 * both hits back.
 */
#include "panes/preview/bookmark.h"

#include <cstdio>
#include <exception>

#include "core/logs/usagelog.h"

namespace ondo {

void ShowCurrentBookmark(TDocumentBookmarkList* list, THighlightSurface* document) {
  if (!BookmarkListValid(list) || !document) return;
  const auto count = static_cast<int32_t>(list->bookmarks.size());
  if (list->current < 0 || list->current >= count || !document->ReadyComplete()) return;
  if (list->emphasised >= 0 && list->emphasised < count) {
    if (auto& range = list->bookmarks[static_cast<size_t>(list->emphasised)].range) range->ToggleBold();
  }
  THighlightRange* current = list->bookmarks[static_cast<size_t>(list->current)].range.get();
  if (!current) return;
  try {
    current->ScrollIntoView();
  } catch (const std::exception& error) {
    char line[96];
    std::snprintf(line, sizeof line, "Error $%x calling IHTMLTxtRange.scrollIntoView", 0x80004005u);
    try {
      WriteLogLine(std::string(line) + " (" + error.what() + ")");
    } catch (const std::exception&) {
      // The log is best effort.
    }
    // The previous hit has already been toggled by now; the current one stays unmarked because it
    // was not brought into view.
    return;
  }
  if (list->current != list->emphasised) current->ToggleBold();
}

}  // namespace ondo
