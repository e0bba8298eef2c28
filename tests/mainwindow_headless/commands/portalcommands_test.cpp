// The portal edition's web search address, the instant message's target,
// and the query button on the tab toolbars.
#include "mainwindow/commands/portalcommands.h"

#include <gtest/gtest.h>

#include "mainwindow/commands/barmodel.h"

namespace ondo {
namespace {

TEST(PortalCommands, WebSearchAddressAndMessageTarget) {
  EXPECT_EQ(WebSearchUrl("https://s.example", "a%20b"), "https://s.example/search?fr=wex&ei=UTF-8&p=a%20b");
  EXPECT_EQ(WebSearchUrl("https://s.example", ""), "https://s.example/?fr=wex");
  // The other party of a conversation: "to" unless that is the user.
  EXPECT_EQ(InstantMessageTarget("me", "you", "me"), "you");
  EXPECT_EQ(InstantMessageTarget("you", "me", "me"), "you");
  EXPECT_EQ(InstantMessageTarget("a", "b", ""), "b");
}

TEST(PortalCommands, QueryButtonLeadsEachTabToolbarOnce) {
  TBarModel model;
  AddQueryButtonToBars(model, "Email Toolbar");
  EXPECT_EQ(model.FindBar("Email Toolbar")->links.front().item, "ZelButton");
  EXPECT_NE(model.FindBar("Files Toolbar")->links.front().item, "ZelButton");
  AddQueryButtonToBars(model);
  AddQueryButtonToBars(model);
  for (const char* name : {"Email Toolbar", "Files Toolbar", "Contacts Toolbar", "IM Toolbar"}) {
    const TBar* bar = model.FindBar(name);
    ASSERT_NE(bar, nullptr) << name;
    EXPECT_EQ(bar->links.front().item, "ZelButton") << name;
    EXPECT_NE(bar->links.at(1).item, "ZelButton") << name;
  }
}

}  // namespace
}  // namespace ondo
