#pragma once
// The main window's file preview: "FileViewPanel" inside the preview pane
// and the file viewer on it, marking the current search's hits of the
// window's current tab.
#include <cstdint>
#include <memory>

class QWidget;

namespace ondo {

class TFileViewer;
struct TFileViewerLinks;

// Makes the hidden "FileViewPanel" in `viewPanePanel` (which has a layout)
// and the file viewer on it, with the window's links (the preview update's)
// and the search terms and the database of the current tab of `window`.
std::unique_ptr<TFileViewer> CreateFilePreview(QWidget* viewPanePanel, int32_t window, TFileViewerLinks links);

}  // namespace ondo
