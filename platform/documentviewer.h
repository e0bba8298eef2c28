#pragma once
// The document viewer control: shows a document of almost any format inside
// the preview pane, reads it through a redirection the program supplies,
// gives its shown text in slices, and marks and finds ranges of that text.
//
// Positions are character (code point) offsets of the shown text, counted
// from 0; a slice of raw text is UTF-8. Highlights carry an id chosen by the
// caller and one of the styles defined before. User-interface thread only;
// the events are called synchronously from inside the control.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ondo::platform {

// How the control reads a file: the program's redirection (codes: 0 success,
// -1 not possible, -5 cannot be opened).
class IFileRedirect {
 public:
  virtual ~IFileRedirect() = default;
  virtual int Open(const std::string& fileName) = 0;
  virtual int Close() = 0;
  virtual int Read(char* buffer, uint32_t count, uint32_t* bytesRead) = 0;
  // Origin 0 from the start, 1 from the position, 2 from the size.
  virtual int Seek(int origin, int64_t offset) = 0;
  virtual int Tell(uint32_t* offset) const = 0;
  // The size in bytes (after a cut, the part read so far).
  virtual uint32_t Size() const = 0;
  // The file's bytes are stored as their complements (read back by Read).
  virtual bool Inverted() const = 0;
  // For a control that reads the file another way (a converter of its own):
  // whether its first read should stop now (input waiting, or the time limit
  // passed), and telling that it stopped, showing the start only.
  virtual bool ShouldCut() = 0;
  virtual void MarkCut() = 0;
};

struct TDocumentHighlight {
  int id = 0;
  int64_t start = 0;
  int64_t end = 0;
};

struct TDocumentViewerEvents {
  // A file was opened (true) or closed (false).
  std::function<void(bool opened)> fileChange;
  // More raw text became available.
  std::function<void()> rawText;
  // A key went down in the control: its key code (107/187 plus, 109/189
  // minus, 70 "F", 114 F3) and whether Ctrl was held.
  std::function<void(int key, bool ctrl)> keyDown;
  // The control's first read of the document is done.
  std::function<void()> readAheadDone;
  // A file linked from the document is to be shown: 1 when the program took
  // it, 0 when not.
  std::function<int(const std::string& path)> viewThisFile;
};

class IDocumentViewer {
 public:
  virtual ~IDocumentViewer() = default;

  virtual void SetEvents(TDocumentViewerEvents events) = 0;

  // Shows `path`, read through `redirect` when given (it is opened by the
  // control). `specType` 4005 asks for the file as plain text. True when the
  // document is shown; false with ErrorNumber/ErrorText set otherwise.
  virtual bool ViewFile(const std::string& path, IFileRedirect* redirect, int specType) = 0;
  virtual void CloseFile() = 0;
  // The format name of the open file ("" when none).
  virtual std::string FormatName() const = 0;
  virtual int ErrorNumber() const = 0;
  virtual std::string ErrorText() const = 0;

  // Print dialog, then printing; false when nothing is shown.
  virtual bool Print() = 0;
  virtual void CopyToClipboard() = 0;
  // Scroll codes: 3 page up, 4 page down, 5 line up, 6 line down, 7 to
  // `position` (0 the start, anything larger the end).
  virtual void ScrollVertical(int code, int position) = 0;
  virtual void ScrollHorizontal(int code, int position) = 0;

  // Characters of shown text available so far.
  virtual int64_t RawTextCount() const = 0;
  // A slice of the shown text from `offset`; nullopt when none is left.
  virtual std::optional<std::string> RawText(int64_t offset) const = 0;

  // Style 1..6 paints its ranges with that background (0xRRGGBB).
  virtual void DefineHighlightStyle(int style, uint32_t rgb) = 0;
  virtual bool AddHighlight(const TDocumentHighlight& highlight, int style) = 0;
  // Removes the highlights of ids first..last.
  virtual void ClearHighlights(int first, int last) = 0;
  // The first highlight starting after `from` (forward) or before it.
  virtual std::optional<TDocumentHighlight> FindHighlight(int64_t from, bool forward) const = 0;
  virtual void ScrollToPosition(int64_t position) = 0;
  virtual void SetSelection(int64_t start, int64_t end) = 0;
  virtual std::pair<int64_t, int64_t> Selection() const = 0;

  // The control's own find: `next` repeats the last search.
  virtual void Find(bool next) = 0;

  // Display options by name ("BMPFitMode", "WPDisplayMode"...); unknown
  // names read 0 and are kept.
  virtual int Option(const std::string& name) const = 0;
  virtual void SetOption(const std::string& name, int value) = 0;
};

}  // namespace ondo::platform
