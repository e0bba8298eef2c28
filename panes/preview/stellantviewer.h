#pragma once
// The document viewer of the file preview: one viewer control inside the
// file viewer's panel, made on first use, with its display options kept in
// the settings ("Stellent"), files read through a TIORedirect (refusing very
// large files, preloading small ones, reading inverted copies, cutting the
// first read of a big file short and reading it whole a second later), the
// search's hits marked in the shown text and "+"/"-" moving between them.
// User-interface thread only.
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace ondo {

class TDatabase;
class TDocumentView;
class TIORedirect;
class TSearchTerms;

struct TStellantViewerLinks {
  // The current search's terms, and the current tab's database; null: none.
  std::function<TSearchTerms*()> terms;
  std::function<TDatabase*()> database;
  // A key or mouse-button press waits. Default: the platform's input test.
  std::function<bool()> inputPending;
  // The preview is about to change (the main window's preview-update timer
  // runs): the reopen waits. Default: never.
  std::function<bool()> previewUpdatePending;
  // Asks whether to open a file linked from the document (its path shown).
  // Default: a Yes/No message box, No when nobody can answer.
  std::function<bool(const std::string& path)> confirmOpenLinked;
  // Opens a file with its program. Default: OpenWithAssociatedApp.
  std::function<void(const std::string& path)> openWithProgram;
  // The document converter. Default: the program folder's.
  std::string converterProgram;
};

class TStellantViewer {
 public:
  TStellantViewer(QWidget* panel, TStellantViewerLinks links);
  ~TStellantViewer();

  // Makes the control on first use (when the viewer is installed), then
  // shows or hides it.
  void SetVisible(bool visible);
  bool IsVisible() const;
  void SetTabStop(bool on);
  void Focus();
  TDocumentView* Control() const { return control_; }

  // Shows `file` (its bytes complemented when `inverted`); false when the
  // control is not shown or cannot show it. `reopen` reads without the time
  // limit (the reopen timer's second read).
  bool Open(const std::string& file, bool inverted, bool reopen);
  // The same file again: marks anew and shows the first hit.
  void ShowAgain();
  void Close();
  void Print();
  void CopyToClipboard();
  void ScrollVertical(int code, int position);
  void ScrollHorizontal(int code, int position);
  bool ReadAheadCut() const;
  bool Inverted() const;
  bool ReadsFromDisk() const;
  void StopTimers();
  // Writes the display options into "Stellent" and drops an old "Stellant".
  void SaveOptions();

  void NextHit();
  void PreviousHit();
  void ShowFirstHit();
  // Marks the hits now; the milliseconds taken, -1 when nothing was marked.
  int MarkHits();

  const std::string& CurrentFile() const { return currentFile_; }
  QTimer& ReopenTimer() { return reopenTimer_; }
  // Lower-case extensions of General "ViewAsText".
  const std::vector<std::string>& ViewAsText() const { return viewAsText_; }

  // Whether a file linked from a document may be opened at all: programs,
  // scripts and desktop entries never are.
  static bool MayOpenLinkedFile(const std::string& path);

 private:
  void CreateControl();
  void LoadOptions();
  int ViewThisFile(const std::string& path);
  void ReopenTick();

  QWidget* panel_;
  TStellantViewerLinks links_;
  std::vector<std::string> viewAsText_;
  std::unique_ptr<TIORedirect> redirect_;
  std::string currentFile_;
  QTimer reopenTimer_;
  QTimer firstHitTimer_;
  TDocumentView* control_ = nullptr;
};

}  // namespace ondo
