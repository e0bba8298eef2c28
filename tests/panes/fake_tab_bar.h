#pragma once
// A tab bar and tab table of the test's own for the tab manager: a few
// built-in and user tabs, shown or hidden, and the table files that make a
// tab; it records what the manager asks of it.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "panes/dialogs/tabmanagermodel.h"

namespace ondo::test {

// A tab bar of the test's own, recording what the manager does.
class FakeTabBar : public ITabManagerHost {
 public:
  std::vector<int32_t> shown;
  std::vector<int32_t> hidden;
  std::vector<int32_t> unlisted;
  std::map<int32_t, std::string> captions;
  std::map<std::string, int32_t> tables;  // file -> the id its tab gets
  std::vector<std::string> calls;
  int32_t current = -1;

  std::vector<int32_t> ShownTabIds() override { return shown; }
  std::vector<int32_t> HiddenTabIds() override { return hidden; }
  bool IsListed(int32_t id) override { return std::find(unlisted.begin(), unlisted.end(), id) == unlisted.end(); }
  std::string Caption(int32_t id) override { return captions[id]; }
  void ShowTab(int32_t id) override {
    Move(hidden, shown, id, true);
    calls.push_back("show " + std::to_string(id));
  }
  void HideTab(int32_t id) override {
    Move(shown, hidden, id, false);
    calls.push_back("hide " + std::to_string(id));
  }
  int32_t CurrentTabId() override { return current; }
  void GoToAnyVisibleTab() override {
    current = shown.front();
    calls.push_back("go to visible");
  }
  void LayOutBars() override { calls.push_back("lay out"); }
  std::optional<int32_t> AddTableTab(const std::string& file) override {
    const auto found = tables.find(file);
    if (found == tables.end()) return std::nullopt;
    shown.push_back(found->second);
    current = found->second;
    return found->second;
  }
  void RemoveTab(int32_t id) override { calls.push_back("remove " + std::to_string(id)); }

 private:
  static void Move(std::vector<int32_t>& from, std::vector<int32_t>& to, int32_t id, bool front) {
    from.erase(std::remove(from.begin(), from.end(), id), from.end());
    to.insert(front ? to.begin() : to.end(), id);
  }
};

inline FakeTabBar Bar() {
  FakeTabBar bar;
  bar.shown = {1000, 0, 2};
  bar.hidden = {1001, 5, 7};
  bar.unlisted = {7};
  bar.captions = {{0, "Files"}, {2, "E-mail"}, {5, "Contacts"}, {7, "Web"}, {1000, "Orders"}, {1001, "Parts"}};
  bar.current = 0;
  return bar;
}

}  // namespace ondo::test
