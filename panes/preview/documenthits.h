#pragma once
// Marking the search's hits in the document viewer, and moving between the
// marks. A term counts only at a word start (the character before it is no
// letter or digit), as the result rows mark it.
#include <functional>

#include "platform/documentviewer.h"

namespace ondo {

class TDatabase;
class TSearchTerms;

inline constexpr int kFirstDocumentHighlightId = 500000;

struct THitMarkingSources {
  // General "HighlightRes".
  bool enabled = true;
  // The current search's terms; null: nothing to mark.
  TSearchTerms* terms = nullptr;
  // The current tab's database (loaded); null: nothing to mark.
  TDatabase* database = nullptr;
  // Whether a key or mouse-button press waits: the marking ends at once.
  std::function<bool()> inputPending;
};

// Defines the six styles (highlight slots 0..4, slot -1), then marks every
// hit of every term in the shown text with ids from kFirstDocumentHighlightId.
// Returns the milliseconds taken (also added to the program's highlight
// time), or -1 when nothing was marked to the end (off, no terms, no
// database, input waiting, or no text).
int MarkDocumentHits(platform::IDocumentViewer& viewer, const THitMarkingSources& sources);

// Selects and shows the next or previous mark from the selection; false when
// there is none.
bool NextDocumentHit(platform::IDocumentViewer& viewer);
bool PreviousDocumentHit(platform::IDocumentViewer& viewer);
// Selects and shows the first mark of the document.
bool ShowFirstDocumentHit(platform::IDocumentViewer& viewer);

}  // namespace ondo
