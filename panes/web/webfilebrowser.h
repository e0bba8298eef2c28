#pragma once
// The file preview's page browser over a TMyBrowser: the locked-down view
// of the program's previews (shared off-the-record profile, offline, no
// scripts, no plug-ins, no window of its own, of the disk only the files in
// the previewed page's folder and below: its frames), media playing without a
// click, and every link followed from a page handed to the desktop's
// browser (http and https; other addresses dropped). The main window gives
// it to the file viewer as its browser factory.
// User-interface thread only.
#include <memory>

class QWidget;

namespace ondo {

class TFileBrowser;

std::unique_ptr<TFileBrowser> CreateWebFileBrowser(QWidget* parent);

}  // namespace ondo
