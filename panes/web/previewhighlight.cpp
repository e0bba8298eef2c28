/*
 * Finds the highlighting surface that suits the preview widget and pairs it with a search over it.
 * The pair goes to a callback, either during the call or later.
 */
#include "panes/web/previewhighlight.h"

#include <QTextBrowser>

#include "panes/preview/textdocsurface.h"
#include "panes/web/mybrowser.h"
#include "panes/web/webhighlight.h"

namespace ondo {

namespace {

std::unique_ptr<TPreviewHighlighting> Over(std::unique_ptr<THighlightSurface> surface, THitSource* hits,
                                           bool colourHits, bool undoPrevious, TDocumentBookmarkList* list) {
  if (!surface) return nullptr;
  auto job = std::make_unique<TPreviewHighlighting>();
  job->surface = std::move(surface);
  // The search gets a plain pointer into the job, so the surface is stored first; being declared
  // after it, the search is also destroyed first.
  job->search = std::make_unique<TBrowserSearch>(job->surface.get(), hits, colourHits, undoPrevious, list);
  return job;
}

}  // namespace

void StartPreviewHighlighting(QWidget* browser, THitSource* hits, bool colourHits, bool undoPrevious,
                              TDocumentBookmarkList* list,
                              std::function<void(std::unique_ptr<TPreviewHighlighting>)> ready) {
  if (auto* text = qobject_cast<QTextBrowser*>(browser)) {
    ready(Over(std::make_unique<TTextDocumentSurface>(text->document(), text), hits, colourHits, undoPrevious, list));
    return;
  }
  if (auto* web = qobject_cast<TMyBrowser*>(browser)) {
    // The plain pointers hits and list are copied here and used only when the page has answered.
    ReadWebHighlightSurface(web->page(), [=](std::unique_ptr<THighlightSurface> surface) {
      ready(Over(std::move(surface), hits, colourHits, undoPrevious, list));
    });
    return;
  }
  ready(nullptr);
}

}  // namespace ondo
