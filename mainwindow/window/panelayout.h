#pragma once
// The result and preview panes' layout inside the main window's panel:
// which of the four layouts shows, the list's remembered size for each split
// direction and the splitter's minimum. Headless geometry; the window applies
// the sizes it returns to Splitter1.
namespace ondo {

enum TPaneLayoutMode : int {
  kPreviewRight = 0,  // the preview right of the list
  kPreviewBelow = 1,  // the preview below the list
  kListOnly = 2,
  kPreviewOnly = 3,
};

struct TPaneLayoutState {
  int layout = kPreviewRight;
  // The layout before the last change; kept while the new layout is 3.
  int previousLayout = kPreviewRight;
  int rememberedWidth = 0;   // layout 0; 0 or less: none
  int rememberedHeight = 0;  // layout 1; 0 or less: none
  bool previewCollapsed = false;
};

// 10 % of the space beside the splitter (panel side minus splitter side),
// rounded to the nearest integer, at least 1.
int SplitterMinSize(int panelSide, int splitterSide);

// The list's size along the split direction for a panel side: with the
// preview collapsed everything but the splitter; otherwise the minimum when
// the space holds less than two minimums or the remembered size is below it;
// else the space less the minimum, or the remembered size when the list is
// narrower than the space now and the remembered size leaves the minimum.
int FitListSize(const TPaneLayoutState& state, int panelSide, int splitterSide, int currentListSize);

// Applies a layout: the previous layout is noted unless the current one is
// 3; a split layout remembers the list size it was given.
void SetPaneLayout(TPaneLayoutState& state, int layout, int listWidth, int listHeight);

// A split layout with the remembered sizes where they are set, else half the
// panel (remembered from then on).
void ToggleSplitDirection(TPaneLayoutState& state, int layout, int panelWidth, int panelHeight);

// The splitter was dragged to `position` (its offset along the split
// direction): the position becomes the remembered size and the preview is
// no longer collapsed.
void SplitterMoved(TPaneLayoutState& state, int position);

}  // namespace ondo
