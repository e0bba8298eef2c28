#include "mainwindow/commands/clientopening.h"

#include <gtest/gtest.h>

#include <map>

namespace ondo {
namespace {

// Items 1..5 of the All database: 1 an Outlook e-mail, 2 a Notes attachment,
// 3 a row of no client, 4 and 5 portal contacts.
int32_t TabOf(int32_t item) { return item == 2 ? 3 : item >= 4 ? 6 : 2; }
std::string ClientOf(int32_t tabId, int32_t item) {
  static const std::map<int32_t, std::string> clients = {{1, "Outlook"}, {2, "Lotus"}, {4, "Tellan!"}, {5, "Tellan!"}};
  if (tabId < 0) return "";
  const auto found = clients.find(item);
  return found == clients.end() ? "" : found->second;
}

TEST(ClientOpeningTest, EachItemGoesToItsTabsClientAndThePortalsFirstContactEndsTheRun) {
  const std::vector<TClientOpening> all = ClientOpenings({1, 2, 3, 4, 5}, 100, true, &TabOf, &ClientOf);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].tabId, 2);
  EXPECT_EQ(all[0].client, "Outlook");
  EXPECT_EQ(all[1].tabId, 3);
  EXPECT_EQ(all[1].client, "Lotus");
  EXPECT_EQ(all[2].item, 4);  // the row of no client skipped, the second contact not reached
  // Outside the All database every item is of the current tab.
  const std::vector<TClientOpening> email = ClientOpenings({2, 1}, 2, false, &TabOf, &ClientOf);
  ASSERT_EQ(email.size(), 2u);
  EXPECT_EQ(email[0].tabId, 2);
  EXPECT_EQ(email[1].tabId, 2);
}

}  // namespace
}  // namespace ondo
