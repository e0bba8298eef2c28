#pragma once
// Hit highlighting in a WebEngine page. The page's text is read once by a
// script in the application's own script world (the page's scripts neither
// see it nor need to be on): the text nodes of the body in order, a line
// break (U+2029) before each block and at each <br>, and the same for each
// frame whose document can be read. The surface then works on that copy;
// each colour, bold or scroll change goes back to the page as a script in
// the same world, which wraps the hit's text in a span of its own (the
// offset map of text nodes is kept up to date as nodes are split). Nothing
// the page contains is put into a script: only offsets and colours.
//
// User-interface thread only. The surface must not outlive the page; a
// page that navigates meanwhile gets scripts that find no state and do
// nothing.
#include <QString>
#include <functional>
#include <memory>

#include "panes/preview/bookmark.h"

class QWebEnginePage;

namespace ondo {

// Reads the page and calls `done` with its surface (null when the page
// could not be read) on the user-interface thread.
void ReadWebHighlightSurface(QWebEnginePage* page, std::function<void(std::unique_ptr<THighlightSurface>)> done);

// CSS colour of 0xRRGGBB ("#RRGGBB"); empty for -1.
QString CssColour(int32_t rgb);

// The script (application world) whose result is the page-relative
// rectangle [x, y, w, h] of the first marked hit of the top document, or
// null; for tests and the window's scrolling.
QString FirstMarkRectScript();

}  // namespace ondo
