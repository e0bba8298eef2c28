#include "mainwindow/window/panelayout.h"

#include <algorithm>
#include <cmath>

namespace ondo {

int SplitterMinSize(int panelSide, int splitterSide) {
  const int space = panelSide - splitterSide;
  return std::max(1, static_cast<int>(std::lround(space * 0.1)));
}

int FitListSize(const TPaneLayoutState& state, int panelSide, int splitterSide, int currentListSize) {
  const int avail = panelSide - splitterSide;
  if (state.previewCollapsed) return std::max(0, avail);
  const int min = SplitterMinSize(panelSide, splitterSide);
  const int remembered = state.layout == kPreviewBelow ? state.rememberedHeight : state.rememberedWidth;
  if (avail < 2 * min || remembered < min) return min;
  if (currentListSize < avail && remembered <= avail - min) return remembered;
  return avail - min;
}

void SetPaneLayout(TPaneLayoutState& state, int layout, int listWidth, int listHeight) {
  if (state.layout != kPreviewOnly) state.previousLayout = state.layout;
  state.layout = layout;
  if (layout == kPreviewRight) state.rememberedWidth = listWidth;
  if (layout == kPreviewBelow) state.rememberedHeight = listHeight;
}

void ToggleSplitDirection(TPaneLayoutState& state, int layout, int panelWidth, int panelHeight) {
  const int width = state.rememberedWidth > 0 ? state.rememberedWidth : panelWidth / 2;
  const int height = state.rememberedHeight > 0 ? state.rememberedHeight : panelHeight / 2;
  SetPaneLayout(state, layout, width, height);
}

void SplitterMoved(TPaneLayoutState& state, int position) {
  if (state.layout == kPreviewBelow) {
    state.rememberedHeight = position;
  } else {
    state.rememberedWidth = position;
  }
  state.previewCollapsed = false;
}

}  // namespace ondo
