#pragma once
// The file preview: everything that shows a file inside the preview pane's
// file panel. Documents go to the document viewer, HTML files and the pages
// the preview writes (media, text excerpts) to a page browser, pictures to
// the picture view; one of them is visible at a time. User-interface thread
// only.
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "panes/preview/quickpix.h"
#include "panes/preview/stellantviewer.h"

namespace ondo {

class TFileBrowser;

enum TFileView : int { kViewDocument = 1, kViewBrowser = 2, kViewPicture = 3, kViewNone = 4 };

struct TFileViewerLinks {
  TStellantViewerLinks viewer;
  // The main window's hit highlighter of browser pages: stopped before a
  // file is shown and when a page has been navigated to; started on a page's
  // document once it is complete.
  std::function<void()> stopHitHighlighting;
  std::function<void()> attachWebEvents;
  std::function<void()> startHitHighlighting;
  // The page that tells why a file cannot be shown (its path). Default: a
  // page of the data folder with the message.
  std::function<std::string(const std::string& message)> buildPreviewErrorPage;
  // The main window's own preview browser, hidden whenever a view is chosen.
  std::function<void()> hideOwnPreviewBrowser;
  // Whether a class of that programmatic id is registered (a drawing viewer).
  // Default: never.
  std::function<bool(const std::string& progId)> progIdRegistered;
  // The page browser. Default: CreateFileBrowser.
  std::function<std::unique_ptr<TFileBrowser>(QWidget* parent)> createBrowser;
};

class TFileViewer {
 public:
  // Makes the views inside `panel` (the main window's file panel).
  TFileViewer(QWidget* panel, TFileViewerLinks links);
  ~TFileViewer();

  // Shows `file` (empty: clears). `kind` is a TFileView, or 4 to choose by
  // the file. False only when the document viewer could not open the file.
  bool ShowFile(const std::string& file, bool playMediaAutomatically, int kind, bool inverted, bool temporary);
  void Clear();
  void SetView(int view);
  int ActiveView() const;
  bool Visible() const;
  void SetVisible(bool visible);
  const std::string& CurrentFile() const { return currentFile_; }
  // Clears the preview when the document viewer reads the shown file from
  // disk, so that the file can be deleted or moved.
  void ReleaseFile();
  void Print();
  void FocusView();
  // The shown selection, as selected and widened by three words on each
  // side (the document viewer's selection both times: it is read back from
  // the clipboard, whose text is put back after); both empty without one.
  void CopySelection(std::string& text, std::string& textWithContext);
  void StopTimers();

  static bool IsPictureFile(const std::string& file);
  static bool IsHtmlFile(const std::string& file);
  static bool IsDwfFile(const std::string& file);
  static bool IsMediaFile(const std::string& file);
  static bool PrefersViewer(const std::string& file);

  TStellantViewer& DocumentViewer() { return *viewer_; }
  TFileBrowser& Browser() { return *browser_; }
  TQuickPix& Picture() { return picture_; }
  QWidget* PaintBox() const { return paintBox_; }
  QWidget* Panel() const { return panel_; }

 private:
  void Navigate(const std::string& file);
  std::string ErrorPage(const std::string& message);

  QWidget* panel_;
  TFileViewerLinks links_;
  TQuickPix picture_;
  QWidget* paintBox_ = nullptr;
  std::string currentFile_;
  QTimer highlightTimer_;
  QTimer focusTimer_;
  std::unique_ptr<TStellantViewer> viewer_;
  std::unique_ptr<TFileBrowser> browser_;
};

}  // namespace ondo
