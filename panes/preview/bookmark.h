#pragma once
// The marks that hit highlighting leaves in a preview document, and the
// small document model the highlighter works on.
//
// THighlightSurface is a shown document (or one frame's document) and
// THighlightRange a text range in it. Ranges count characters as code
// points of the document's text (a surface over UTF-16 text converts); a
// move stops at either end of the text and answers how far it went. Text is
// UTF-8. Colours are 0xRRGGBB, -1 for none. Implementations: a QTextDocument
// (panes/preview/textdocsurface.h), a WebEngine page (panes/web/) and tests' fakes.
// A surface may raise std::exception from any call; the highlighter catches
// and reports it.
//
// Every call comes on the user-interface thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ondo {

class THighlightRange {
 public:
  virtual ~THighlightRange() = default;
  // Both ends to the ends of the whole text.
  virtual void ExpandToDocument() = 0;
  // The start to the start of the text (the end stays, or follows when it
  // lay before).
  virtual void StartToTextStart() = 0;
  // Both ends to the start (true) or to the end.
  virtual void Collapse(bool toStart) = 0;
  // Moves an end by `count` characters (negative: backwards); the end
  // crosses the other, which then follows. Returns the characters moved.
  virtual int32_t MoveStart(int32_t count) = 0;
  virtual int32_t MoveEnd(int32_t count) = 0;
  virtual std::string Text() const = 0;
  // A new range over the same text.
  virtual std::unique_ptr<THighlightRange> Duplicate() const = 0;
  // > 0 when this range starts after `other`, 0 at the same place, < 0 before.
  virtual int32_t CompareStart(const THighlightRange& other) const = 0;
  // The range's background colour (-1 none or mixed).
  virtual int32_t BackColor() const = 0;
  // -1 gives the text its own background again.
  virtual void SetBackColor(int32_t rgb) = 0;
  virtual bool Bold() const = 0;
  virtual void ToggleBold() = 0;
  virtual void ScrollIntoView() = 0;
};

class THighlightSurface {
 public:
  virtual ~THighlightSurface() = default;
  // The document's frames (0 for a document without frames).
  virtual int32_t FrameCount() = 0;
  // The document of a frame; null when it cannot be read.
  virtual THighlightSurface* Frame(int32_t index) = 0;
  // A range over the body's text; null when the document has no body.
  virtual std::unique_ptr<THighlightRange> BodyRange() = 0;
  // Whether the document has finished loading.
  virtual bool ReadyComplete() = 0;
};

// One marked hit.
struct TDocumentBookmark {
  std::unique_ptr<THighlightRange> range;
  int32_t priorBackColor = -1;
  bool priorBold = false;
};

// The marks of one preview browser (the main window's preview, or one slot
// of the browser pool); it outlives each highlighting of its document.
struct TDocumentBookmarkList {
  std::vector<TDocumentBookmark> bookmarks;  // in document order
  int32_t current = -1;     // -1: no hit marked yet
  int32_t emphasised = -1;  // last hit made bold; -1 none
};

// The list exists.
bool BookmarkListValid(const TDocumentBookmarkList* list);
// Releases every bookmark's range; an error releasing one is reported
// ("(NON CRASH) Bug 12688: rec = " + the record's address) and the rest go
// on. The list is empty afterwards; current and emphasised stay.
void ClearBookmarks(TDocumentBookmarkList* list);
// Makes the current bookmark the shown one: when the list is valid, current
// is in it and the document is complete, the emphasised hit's bold is
// toggled back, the current range is scrolled into view (an error is logged
// to usage.log and ends the call) and made bold unless it is the emphasised
// one. The caller then sets emphasised = current.
void ShowCurrentBookmark(TDocumentBookmarkList* list, THighlightSurface* document);

}  // namespace ondo
