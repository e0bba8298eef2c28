/*
 * Walks the viewer's text slice by slice for each search term, asks the database for the term's
 * positions in the slice and adds a highlight for each hit that starts a word. Moving between hits
 * uses the viewer's own highlight list and selection, so it works on whatever MarkDocumentHits has
 * added.
 */
#include "panes/preview/documenthits.h"

#include <QChar>
#include <QElapsedTimer>
#include <QString>

#include "core/logs/metrics.h"
#include "core/settings/options.h"
#include "scanning/usersearch/searchterms.h"
#include "store/database.h"

namespace ondo {
namespace {

// The code points of a UTF-8 slice.
std::u32string CodePoints(const std::string& slice) { return QString::fromStdString(slice).toStdU32String(); }

bool LetterOrDigit(char32_t c) { return c < 128 ? std::isalnum(static_cast<int>(c)) != 0 : QChar::isLetterOrNumber(c); }

// Swaps the first and third bytes: 0x0000FF, red in the stored order, becomes 0xFF0000.
uint32_t RgbOfSlot(int slot) {
  const uint32_t bgr = HighlightColor(slot);
  return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

bool MoveToHit(platform::IDocumentViewer& viewer, bool forward) {
  const int64_t start = viewer.Selection().first;
  const auto found = viewer.FindHighlight(start, forward);
  if (!found) return false;
  viewer.ScrollToPosition(found->start);
  // The mark becomes the selection, which is where the next call starts from.
  viewer.SetSelection(found->start, found->end);
  return true;
}

}  // namespace

// An early -1 leaves the marks added so far in the viewer.
int MarkDocumentHits(platform::IDocumentViewer& viewer, const THitMarkingSources& sources) {
  QElapsedTimer stopwatch;
  stopwatch.start();
  if (!sources.enabled || !sources.terms || !sources.database || !sources.database->IsLoadState(2)) return -1;
  const int32_t count = sources.terms->GetFindItemCount();
  if (count <= 0) return -1;
  for (int slot = 0; slot < 5; ++slot) viewer.DefineHighlightStyle(slot + 1, RgbOfSlot(slot));
  viewer.DefineHighlightStyle(6, RgbOfSlot(-1));
  const auto waiting = [&] { return sources.inputPending && sources.inputPending(); };
  int nextId = kFirstDocumentHighlightId;
  for (int32_t i = 0; i < count; ++i) {
    OndoFindItemsParams item;
    if (!sources.terms->GetFindItem(i, item)) continue;
    // Slots 0 to 4 take styles 1 to 5 and higher ones wrap round, so slot 7 gets style 3; a
    // negative slot gets style 6.
    const int style = item.colourSlot < 0 ? 6 : item.colourSlot % 5 + 1;
    if (item.field != -1 && !sources.database->IsFieldIndexed(item.field)) continue;
    int64_t offset = 0;
    char32_t before = U' ';
    int64_t hitStart = -1;
    for (auto slice = viewer.RawText(0); slice; slice = viewer.RawText(offset)) {
      if (viewer.RawTextCount() < offset || waiting()) return -1;
      if (slice->empty()) return -1;
      const std::u32string points = CodePoints(*slice);
      const auto positions = sources.database->FindHitPositions(item.termKind, item.termText, item.field, *slice);
      const int32_t n = positions ? positions->Count() : 0;
      for (int32_t p = 0; p < n; ++p) {
        OndoPosition position;
        if (positions->GetEntry(p, &position) != 0 || position.start < 1) continue;
        const std::size_t s = static_cast<std::size_t>(position.start);
        // Starts count from 1, so the character before start 5 is points[3]. At start 1 it is the
        // last character of the slice before, or a space at the start of the text.
        const char32_t previous = s > 1 ? (s - 2 < points.size() ? points[s - 2] : U' ') : before;
        if (LetterOrDigit(previous)) continue;
        if (position.flags & 1) hitStart = position.start;
        if ((position.flags & 2) && hitStart >= 1) {
          // Turns slice positions into document offsets from 0 with the end exclusive: start 3 and
          // length 4 in a slice at offset 1000 give 1002 to 1006.
          const platform::TDocumentHighlight highlight{nextId++, hitStart + offset - 1,
                                                       position.start + position.length + offset - 1};
          viewer.AddHighlight(highlight, style);
          hitStart = -1;
        }
      }
      offset += static_cast<int64_t>(points.size());
      if (!points.empty()) before = points.back();
    }
  }
  const int elapsed = static_cast<int>(stopwatch.elapsed());
  AddHighlightTime(elapsed);
  return elapsed;
}

bool NextDocumentHit(platform::IDocumentViewer& viewer) { return MoveToHit(viewer, true); }

bool PreviousDocumentHit(platform::IDocumentViewer& viewer) { return MoveToHit(viewer, false); }

bool ShowFirstDocumentHit(platform::IDocumentViewer& viewer) {
  // -1 lies before every position, so a mark at offset 0 is found too.
  const auto found = viewer.FindHighlight(-1, true);
  if (!found) return false;
  viewer.ScrollToPosition(found->start);
  viewer.SetSelection(found->start, found->end);
  return true;
}

}  // namespace ondo
