// What an empty server-search list says for its connection's state.
#include "mainwindow/results/emptylist.h"

#include <gtest/gtest.h>

#include "core/text/translations.h"
#include "search/client/serversearchdatabase.h"

namespace ondo {
namespace {

TEST(EmptyListTest, AServerSearchTellsItsConnection) {
  struct Case {
    std::string reason;
    std::string shown;
  };
  const Case cases[] = {
      {ServerSearchReasonText(kServerReasonNoConnection), "Could not setup connection"},
      {ServerSearchReasonText(kServerReasonFailed), "Failed to receive server results"},
      {ServerSearchReasonText(kServerReasonReady), Translate("IDS_451")},
      {ServerSearchReasonText(kServerReasonSearching), "Loading results from the server..."},
      {"", "Loading results from the server..."},
  };
  for (const Case& c : cases) EXPECT_EQ(ServerSearchEmptyText(c.reason), c.shown) << c.reason;
}

}  // namespace
}  // namespace ondo
