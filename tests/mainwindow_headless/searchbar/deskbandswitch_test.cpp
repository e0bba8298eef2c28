// The deskband's search request on the command line.
#include "mainwindow/searchbar/deskbandswitch.h"

#include <gtest/gtest.h>

namespace ondo {
namespace {

TEST(DeskbandSwitchTest, Requests) {
  struct Case {
    const char* line;
    bool given;
    int type;
    const char* origin;
    bool named;
    const char* name;
    const char* location;
    bool local;
    const char* text;
  };
  const Case cases[] = {
      {"ondo", false, -1, "Unknown", false, "", "", true, ""},
      {"ondo -DeskBandSearch 2 ignored", true, 2, "Unknown", false, "", "", true, ""},
      {"ondo -deskbandsearch x", true, -1, "Unknown", false, "", "", true, ""},
      {"ondo -deskbandsearch -2 \"My Mail\" budget report", true, -2, "Unknown", true, "My Mail", "", true,
       "budget report"},
      {"ondo -deskbandsearch -3 Shared srv01 false \"quoted text\"", true, -3, "Unknown", true, "Shared", "srv01",
       false, "quoted text"},
      {"ondo -deskbandsearch -4 Toolbar Shared srv01 true \"open quote", true, -4, "Toolbar", true, "Shared",
       "srv01", true, "open quote"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const TDeskbandSearch request = ParseDeskbandSearchSwitch(c.line);
    EXPECT_EQ(request.given, c.given);
    EXPECT_EQ(request.searchType, c.type);
    EXPECT_EQ(request.origin, c.origin);
    ASSERT_EQ(request.locator.has_value(), c.named);
    if (c.named) {
      EXPECT_EQ(request.locator->name, c.name);
      EXPECT_EQ(request.locator->location, c.location);
      EXPECT_EQ(request.locator->local, c.local);
    }
    EXPECT_EQ(request.searchText, c.text);
  }
  EXPECT_EQ(JoinCommandLine({"ondo", "-deskbandsearch", "-2", "My Mail"}), "ondo -deskbandsearch -2 \"My Mail\"");
}

}  // namespace
}  // namespace ondo
