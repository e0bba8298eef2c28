#pragma once
// What the result list says while it has no rows, by the window's current
// tab: on the web tab IDS_452 ("Searching...") while a web search runs, else
// IDS_451; elsewhere IDS_453 ("Loading...") while the tab's database loads,
// and for an empty database IDS_454 ("Scanning, just a moment...") while one
// of its scanners scans, IDS_455 ("Scan is stopped") while one is paused,
// else IDS_456 ("This tab has no index"); otherwise IDS_451 ("The current
// search has no results to display"). A server-search tab tells its
// connection's state (ServerSearchEmptyText). The text is painted bold while the
// list has the focus, on white, wrapped to the list's width, from 10, 10.
// User-interface thread (the scanner states come from its conduit copy).
#include <cstdint>
#include <string>

class QFont;
class QPainter;
class QRect;

namespace ondo {

std::string EmptyListText(int32_t window, bool webSearchRunning);
// The scan state of the database's scanners (-1: of every database):
// kScanScanning when one scans, else kScanPaused when one is paused, else 0.
std::uint8_t DatabaseScanState(int32_t databaseId);
// A server-search tab's text for the reason its scanner entry shows: "Could
// not setup connection" and "Failed to receive server results" as they are,
// "Ready" as IDS_451, anything else (searching, no state yet) "Loading
// results from the server...".
std::string ServerSearchEmptyText(const std::string& reason);
void PaintEmptyList(QPainter& painter, const QRect& area, const QFont& font, const std::string& text, bool bold);

}  // namespace ondo
