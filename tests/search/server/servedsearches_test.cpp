// The server's searches come from the favourites tree: served by caption
// (only the favourites'), and published to a reader only when the reader's
// access words may read the saved file.
#include "search/server/servedsearches.h"

#include <sys/stat.h>

#include "search/server/server.h"
#include "search/server/servercommands.h"
#include "tests/search/searchtree_fixture.h"

namespace ondo::test {
namespace {

// The published-names command is run directly on a client that keeps its replies in memory, so
// what a reader is told can be checked without a connection. The fixture installs the
// served-search lookups on top of the favourites tree set up by its base class, and takes them
// away before that tree's manager is freed. The test looks searches up by caption, then changes
// the mode of one search file and compares the lists that different readers get.
class RecordingClient : public TClient {
 public:
  RecordingClient() : TClient(nullptr) {}
  bool IsSocket() const override { return false; }
  int Send(const std::string& text) override {
    replies.push_back(text);
    return static_cast<int>(text.size());
  }
  std::string PeerLabel() const override { return "test "; }
  std::vector<std::string> replies;
};

class ServedSearchesTest : public SearchTreeTest {
 protected:
  void SetUp() override {
    SearchTreeTest::SetUp();
    InstallServedSearches();
  }
  // The lookups are cleared first because the base class frees the tree managers; the other way
  // round, a lookup could outlive the tree it searches.
  void TearDown() override {
    SetServedSearchLookup({});
    SetPublishedListLookup({});
    SetSearchFileAccess(nullptr);
    SearchTreeTest::TearDown();
  }
  std::string PublishedNames(TRequestTrust trust) {
    RecordingClient client;
    TRequestIdentity identity;
    identity.trust = trust;
    client.SetIdentity(identity);
    TSearchServerCommands commands;
    TServerConfig config;
    config.logFolder = dataFolder_;
    TServer server(config);
    const TCommand command = ParseServerRequest("ondo?cmd=publishednames");
    commands.Handle(server, client, "publishednames", command, {});
    if (client.replies.empty()) return {};
    const std::string& reply = client.replies[0];
    return reply.substr(reply.find("\r\n\r\n") + 4);
  }
};

TEST_F(ServedSearchesTest, FavouritesAreServedByCaptionAndPublishedToWhoMayReadThem) {
  favorites_->AddSearchNode(nullptr, MakeSearch("Reports"));
  AddSearch(nullptr, "Private");  // in the saved-searches tree only

  TServedSearch served;
  ASSERT_TRUE(FindServedSearchState("Reports", served));
  EXPECT_EQ(served.state->TabName, "Files");
  ASSERT_TRUE(served.tab);
  EXPECT_EQ(served.tab->TabId, 0);
  EXPECT_FALSE(FindServedSearchState("Private", served)) << "not a favourite";
  EXPECT_FALSE(FindServedSearchState("Nothing", served));

  const std::string file = folder_ + "/Reports.Ondo";
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  EXPECT_EQ(PublishedNames(TRequestTrust::Anonymous), "1\r\nReports\r\n") << "everyone may read it";
  // Only the file's mode changes between these requests; the tree and the lookups stay as they
  // were. The count falling from 1 to 0 therefore shows that the right to read is taken from the
  // file when the list is asked for.
  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  EXPECT_EQ(PublishedNames(TRequestTrust::Anonymous), "0\r\n") << "only its owner may read it";
  EXPECT_EQ(PublishedNames(TRequestTrust::Trusted), "1\r\nReports\r\n") << "no words: every published search";
}

}  // namespace
}  // namespace ondo::test
