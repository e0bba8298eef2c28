#pragma once
// Highlighting in the main window's single preview browser: the document
// model fitting its widget (a TMyBrowser page, read first; a QTextBrowser's
// document) and the step-wise highlighter over it, kept together. The
// window makes one when a preview document completes, runs it until the
// first hit, shows that hit, and steps it from its idle passes.
// User-interface thread only.
#include <functional>
#include <memory>

#include "panes/preview/browsersearch.h"

class QWidget;

namespace ondo {

struct TPreviewHighlighting {
  std::unique_ptr<THighlightSurface> surface;
  std::unique_ptr<TBrowserSearch> search;
};

// Calls `ready` with the highlighting of the browser's shown document (at
// once for a text browser, after the page was read for a web view); with
// null when the widget is neither or the page could not be read. The hit
// source and list must outlive the highlighting.
void StartPreviewHighlighting(QWidget* browser, THitSource* hits, bool colourHits, bool undoPrevious,
                              TDocumentBookmarkList* list,
                              std::function<void(std::unique_ptr<TPreviewHighlighting>)> ready);

}  // namespace ondo
