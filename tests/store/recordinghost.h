/*
 * Lets a test run tab code without real windows and then check what that code asked of its host.
 * The test sets the public answer members, passes the object where a TUserTabHost is expected and
 * looks through the recorded lines. An override that records does so before it answers, so the
 * lines keep the order of the calls even when the answer is a failure. HasHeaderForm and
 * HasMainForm answer without leaving a line.
 */
#pragma once
// A user-tab host that records every call as one line of text ("name
// window/tab ..."), with the answers a test sets: forms present or not, a
// toolbar, saved searches by path, a server-search database maker.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "store/tabs/tabtable.h"
#include "store/uidatabase.h"
#include "store/tabs/usertabhost.h"

namespace ondo::test {

class TRecordingHost : public TUserTabHost {
 public:
  bool ReadSavedSearch(const std::string& path, TSavedSearchTabFields& fields) override {
    Note("ReadSavedSearch " + path);
    const auto at = savedSearches.find(path);
    // An unknown path leaves the caller's fields untouched.
    if (at == savedSearches.end()) return false;
    fields = at->second;
    return true;
  }
  void SaveCurrentSearch(int32_t window, const std::string& path) override {
    Note(Window(window) + "SaveCurrentSearch " + path);
  }
  void AddSearchNode(int32_t window, const std::string& path) override {
    Note(Window(window) + "AddSearchNode " + path);
  }
  void ClearSearchSelection(int32_t window) override { Note(Window(window) + "ClearSearchSelection"); }
  std::unique_ptr<TUIDatabase> CreateServerSearchDatabase(const TTabInfo& tab) override {
    Note("CreateServerSearchDatabase " + std::to_string(tab.TabId));
    // Calling an empty std::function would throw, so without a maker the answer is null. The
    // caller owns a database that is made.
    return serverDatabase ? serverDatabase(tab) : nullptr;
  }
  void CreateTabPanel(int32_t window, TTabInfo& tab) override {
    Note(Window(window) + "CreateTabPanel " + Id(tab));
  }
  bool HasHeaderForm(int32_t) override { return headerForm; }
  int32_t AddTabButton(int32_t window, TTabInfo& tab) override {
    Note(Window(window) + "AddTabButton " + Id(tab));
    // One counter serves all windows, and removing a button does not give its number back.
    return nextButton++;
  }
  void RemoveTabButton(int32_t window, TTabInfo& tab) override {
    Note(Window(window) + "RemoveTabButton " + Id(tab));
  }
  void MakeTabCurrent(int32_t window, int32_t tabId) override {
    Note(Window(window) + "MakeTabCurrent " + std::to_string(tabId));
  }
  void SelectOtherTab(int32_t window) override { Note(Window(window) + "SelectOtherTab"); }
  void TabsChanged(int32_t window) override { Note(Window(window) + "TabsChanged"); }
  bool HasMainForm(int32_t) override { return mainForm; }
  void BuildHeaderPanels(int32_t window, TTabInfo& tab) override {
    Note(Window(window) + "BuildHeaderPanels " + Id(tab));
  }
  QObject* FindToolbar(int32_t window, const std::string& name) override {
    Note(Window(window) + "FindToolbar " + name);
    // The same pointer is returned whatever the window or name, and it is not owned here.
    return toolbar;
  }
  void RelayoutMainWindow() override { Note("RelayoutMainWindow"); }

  // Whether a call beginning with `prefix` was recorded.
  bool Called(const std::string& prefix) const {
    // The prefix must include the "[0] " of calls that name a window. It can also match longer
    // ids: "[0] AddTabButton 1" is found in a line for tab 1001.
    for (const std::string& line : calls)
      if (line.starts_with(prefix)) return true;
    return false;
  }

  std::vector<std::string> calls;
  std::function<void(const std::string&)> echo;  // also hands each line here
  bool headerForm = false;
  bool mainForm = false;
  QObject* toolbar = nullptr;
  int32_t nextButton = 1;
  std::map<std::string, TSavedSearchTabFields> savedSearches;
  std::function<std::unique_ptr<TUIDatabase>(const TTabInfo&)> serverDatabase;

 private:
  static std::string Window(int32_t window) { return "[" + std::to_string(window) + "] "; }
  static std::string Id(const TTabInfo& tab) { return std::to_string(tab.TabId); }
  void Note(const std::string& line) {
    calls.push_back(line);
    // Runs after the line is stored, so the echo function already finds it in calls.
    if (echo) echo(line);
  }
};

}  // namespace ondo::test
