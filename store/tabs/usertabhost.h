#pragma once
// What adding, removing and defining user tabs ask of the window and the
// searches: one interface that each of those parts fills in as it comes. The default host (used until one is set) is
// headless: no window forms, no toolbars, no saved-search reader, nothing
// recorded. All calls come on the user-interface thread.
#include <cstdint>
#include <memory>
#include <string>

#include "store/uidatabase.h"

class QObject;

namespace ondo {

struct TTabInfo;

// A saved search as a user tab's definition reads it.
struct TSavedSearchTabFields {
  std::string name;
  // Tab-separated column captions and one tab-separated sample row.
  std::string captions;
  std::string sampleRow;
  // The search server: host, port and three further server texts.
  std::string location;
  std::string port;
  std::string serverTexts[3];
  // Two flag bytes; the second is the search kind (1 files, 2 Internet).
  uint8_t flags[2] = {0, 0};
  std::string templateText;
  // Captions of the columns that hold the path, the name and the flags.
  std::string pathField;
  std::string nameField;
  std::string flagsField;

  uint8_t SearchKind() const { return flags[1]; }
};

inline constexpr uint8_t kFilesSearchKind = 1;
inline constexpr uint8_t kInternetSearchKind = 2;

class TUserTabHost {
 public:
  virtual ~TUserTabHost() = default;

  // Saved searches: reads the file; false when it cannot.
  virtual bool ReadSavedSearch(const std::string& /*path*/, TSavedSearchTabFields& /*fields*/) {
    return false;
  }
  // Writes the search now on screen of the window to the file.
  virtual void SaveCurrentSearch(int32_t /*window*/, const std::string& /*path*/) {}
  // Makes the file a search node, appended to the global list, added at the
  // top of the window's searches tree and selected.
  virtual void AddSearchNode(int32_t /*window*/, const std::string& /*path*/) {}
  virtual void ClearSearchSelection(int32_t /*window*/) {}

  // The database of a server-search tab; null when there is none to make.
  virtual std::unique_ptr<TUIDatabase> CreateServerSearchDatabase(const TTabInfo& /*tab*/) { return nullptr; }

  // Window forms. The tab panel comes from the tab table's createTabPanel hook.
  virtual void CreateTabPanel(int32_t window, TTabInfo& tab);
  virtual bool HasHeaderForm(int32_t /*window*/) { return false; }
  // Adds the tab's panel to the header form's tab bar; the sub-panel id.
  virtual int32_t AddTabButton(int32_t /*window*/, TTabInfo& /*tab*/) { return -1; }
  virtual void RemoveTabButton(int32_t /*window*/, TTabInfo& /*tab*/) {}
  virtual void MakeTabCurrent(int32_t /*window*/, int32_t /*tabId*/) {}
  // The header form selects another visible tab.
  virtual void SelectOtherTab(int32_t /*window*/) {}
  virtual void TabsChanged(int32_t /*window*/) {}
  virtual bool HasMainForm(int32_t /*window*/) { return false; }
  virtual void BuildHeaderPanels(int32_t /*window*/, TTabInfo& /*tab*/) {}
  // The toolbar of that name from the window's toolbar manager; null when missing.
  virtual QObject* FindToolbar(int32_t /*window*/, const std::string& /*name*/) { return nullptr; }
  virtual void RelayoutMainWindow() {}
};

// Null sets the headless default. The caller keeps ownership and outlives
// every use.
void SetUserTabHost(TUserTabHost* host);
TUserTabHost& UserTabHost();

}  // namespace ondo
