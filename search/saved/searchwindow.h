#pragma once
// What putting a saved search on screen and capturing it read and write on
// the desktop window (window 0) and the embedded window (window 1): one
// interface that the window's parts implement as they come. Until then the
// headless window keeps these values itself over the tab table; the tests
// and the search server use it. User-interface thread.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "store/tabs/tabtable.h"

namespace ondo {

class TSearchState;

class TSearchWindow {
 public:
  virtual ~TSearchWindow() = default;

  // Tabs.
  virtual TabInfoPtr CurrentTab(int32_t window) = 0;
  virtual bool TabHidden(int32_t window, const TTabInfo& tab) = 0;
  // The header makes the tab (by id) current.
  virtual void SelectTab(int32_t window, int32_t tabId) = 0;

  // The main search box and the column search fields of a tab.
  virtual std::string MainSearchText(int32_t window, const TTabInfo& tab) = 0;
  virtual void SetMainSearchText(int32_t window, const TTabInfo& tab, const std::string& text) = 0;
  virtual std::string ColumnSearchText(int32_t window, const TTabInfo& tab, const std::string& caption) = 0;
  virtual void SetColumnSearchText(int32_t window, const TTabInfo& tab, const std::string& caption,
                                   const std::string& text) = 0;
  // Fits the field's width to its header panel.
  virtual void FitColumnSearchField(int32_t window, const TTabInfo& tab, const std::string& caption) = 0;

  // The tab's column panel: writes its columns into the state (visible ones
  // with row, column index and width, hidden ones with width), lays the
  // columns out from the state's column states, and its row count.
  virtual void WriteColumns(const TTabInfo& tab, TSearchState& state) = 0;
  virtual void LayOutColumns(const TTabInfo& tab, const TSearchState& state) = 0;
  virtual int32_t HeaderRowCount(const TTabInfo& tab) = 0;

  // Pane sizes and layout (0 preview right, 1 preview below, 2 list only).
  virtual int32_t RememberedListWidth() = 0;
  virtual int32_t RememberedListHeight() = 0;
  virtual void SetRememberedListSize(int32_t width, int32_t height) = 0;
  virtual int32_t ListPaneWidth() = 0;
  virtual int32_t ListPaneHeight() = 0;
  virtual int32_t PaneLayout() = 0;
  virtual void SetPaneLayout(int32_t layout, int32_t width, int32_t height) = 0;
  virtual int32_t PreviewPaneWidth() = 0;
  virtual int32_t PreviewPaneHeight() = 0;
  virtual bool PreviewPaneCollapsed() = 0;
  // The preview splitter's button: hides or shows the preview pane.
  virtual void PreviewSplitterClick() = 0;
  // The list pane's panel stops and resumes aligning its children.
  virtual void SuspendListAlignment() = 0;
  virtual void ResumeListAlignment() = 0;
  virtual void ScrollResultListLeft() = 0;

  // The main window.
  virtual void ClearCurrentItem() = 0;
  virtual void UpdateWindowCaption() = 0;
  // While set the result list keeps at most one row selected.
  virtual void SetServerSearchList(bool on) = 0;
  virtual void NewSearchLoaded() = 0;
  // The preview's memory of what it showed last.
  virtual std::string& LastPreviewSearchText() = 0;
  virtual int32_t& PreviewedItem() = 0;
};

// The headless window: every value kept here, the current tab that of the
// tab table, each call counted.
class THeadlessSearchWindow : public TSearchWindow {
 public:
  TabInfoPtr CurrentTab(int32_t window) override { return CurrentTabInfo(window); }
  bool TabHidden(int32_t window, const TTabInfo& tab) override;
  void SelectTab(int32_t window, int32_t tabId) override;
  std::string MainSearchText(int32_t window, const TTabInfo& tab) override;
  void SetMainSearchText(int32_t window, const TTabInfo& tab, const std::string& text) override;
  std::string ColumnSearchText(int32_t window, const TTabInfo& tab, const std::string& caption) override;
  void SetColumnSearchText(int32_t window, const TTabInfo& tab, const std::string& caption,
                           const std::string& text) override;
  void FitColumnSearchField(int32_t, const TTabInfo&, const std::string&) override { ++fits; }
  // Visible columns as laid out last (the tab's columns in order, one row,
  // before any layout); the widths of the tab's columns.
  void WriteColumns(const TTabInfo& tab, TSearchState& state) override;
  void LayOutColumns(const TTabInfo& tab, const TSearchState& state) override;
  int32_t HeaderRowCount(const TTabInfo& tab) override;
  int32_t RememberedListWidth() override { return rememberedWidth; }
  int32_t RememberedListHeight() override { return rememberedHeight; }
  void SetRememberedListSize(int32_t width, int32_t height) override;
  int32_t ListPaneWidth() override { return listWidth; }
  int32_t ListPaneHeight() override { return listHeight; }
  int32_t PaneLayout() override { return layout; }
  void SetPaneLayout(int32_t layout_, int32_t width, int32_t height) override;
  int32_t PreviewPaneWidth() override { return previewCollapsed ? 0 : previewWidth; }
  int32_t PreviewPaneHeight() override { return previewCollapsed ? 0 : previewHeight; }
  bool PreviewPaneCollapsed() override { return previewCollapsed; }
  void PreviewSplitterClick() override { previewCollapsed = !previewCollapsed; ++splitterClicks; }
  void SuspendListAlignment() override { ++suspended; }
  void ResumeListAlignment() override { --suspended; }
  void ScrollResultListLeft() override { ++scrolls; }
  void ClearCurrentItem() override { ++currentItemClears; }
  void UpdateWindowCaption() override { ++captionUpdates; }
  void SetServerSearchList(bool on) override { serverSearchList = on; }
  void NewSearchLoaded() override { ++newSearchLoads; }
  std::string& LastPreviewSearchText() override { return lastPreviewSearchText; }
  int32_t& PreviewedItem() override { return previewedItem; }

  // One column as the panel holds it.
  struct Column {
    std::string caption;
    int32_t row = 0, index = 0, width = 0;
    bool visible = true;
    bool operator==(const Column&) const = default;
  };

  std::set<std::pair<int32_t, int32_t>> hiddenTabs;  // (window, tab id)
  std::map<std::pair<int32_t, int32_t>, std::string> mainTexts;
  std::map<std::pair<int32_t, int32_t>, std::map<std::string, std::string>> columnTexts;
  std::map<int32_t, std::vector<Column>> layouts;  // by tab id
  std::map<int32_t, int32_t> headerRows;
  int32_t rememberedWidth = 0, rememberedHeight = 0;
  int32_t listWidth = 400, listHeight = 300;
  int32_t layout = 0;
  int32_t previewWidth = 300, previewHeight = 200;
  bool previewCollapsed = false;
  bool serverSearchList = false;
  std::string lastPreviewSearchText;
  int32_t previewedItem = 0;
  int fits = 0, splitterClicks = 0, suspended = 0, scrolls = 0, currentItemClears = 0, captionUpdates = 0,
      newSearchLoads = 0, paneLayouts = 0;
};

// Null sets the program's headless window. The caller keeps ownership.
void SetSearchWindow(TSearchWindow* window);
TSearchWindow& SearchWindow();

}  // namespace ondo
