#pragma once
// The "Manage Tabs" list without widgets: which tabs it lists, in which
// order and checked how, what a check-box change does to the tab bar, adding
// a table tab from a ".table" file, deleting a user tab, and when "Delete
// Selected" is enabled. User-interface thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ondo {

// Tabs below this id are built in; the others are the user's.
inline constexpr int32_t kFirstNonBuiltInTabId = 12;

// What the manager asks of the window's tab bar and tab table.
class ITabManagerHost {
 public:
  virtual ~ITabManagerHost() = default;
  virtual std::vector<int32_t> ShownTabIds() = 0;   // buttons on the bar, in bar order
  virtual std::vector<int32_t> HiddenTabIds() = 0;  // hidden buttons
  // False for switched-off built-in tabs and server-search tabs.
  virtual bool IsListed(int32_t tabId) = 0;
  virtual std::string Caption(int32_t tabId) = 0;
  // Marks the tab shown and puts its button back at row 0, position 0.
  virtual void ShowTab(int32_t tabId) = 0;
  virtual void HideTab(int32_t tabId) = 0;
  virtual int32_t CurrentTabId() = 0;
  virtual void GoToAnyVisibleTab() = 0;
  virtual void LayOutBars() = 0;
  // Adds the table tab of the file and makes it current: its id, none when
  // the file gives no tab.
  virtual std::optional<int32_t> AddTableTab(const std::string& file) = 0;
  virtual void RemoveTab(int32_t tabId) = 0;
};

struct TManagedTab {
  int32_t id = 0;
  std::string caption;
  bool checked = false;
  bool builtIn() const { return id < kFirstNonBuiltInTabId; }
};

class TTabManagerModel {
 public:
  explicit TTabManagerModel(ITabManagerHost& host) : host_(host) {}

  // Shown built-in tabs checked, hidden built-in tabs, shown user tabs
  // checked, hidden user tabs; tabs the host does not list are left out.
  void Build();
  const std::vector<TManagedTab>& Items() const { return items_; }
  int CheckedCount() const;
  // More than one item and more than one checked, or exactly one checked
  // and it is built in.
  bool DeleteEnabled() const;

  // The item's check box changed to `checked`. Checking a hidden tab shows
  // it; unchecking a shown tab hides it while the bar shows more than one
  // button (moving to another tab when it was current), else the item is
  // checked again. Returns the item's check state afterwards.
  bool SetChecked(size_t index, bool checked);

  // Adds the file's table tab; on success a checked item with the new tab's
  // caption and id goes at the end. False (nothing listed) on failure.
  bool AddTable(const std::string& file);
  // Removes the item's user tab and the item; false for a built-in tab or
  // an index outside the list.
  bool Remove(size_t index);

 private:
  ITabManagerHost& host_;
  std::vector<TManagedTab> items_;
};

}  // namespace ondo
