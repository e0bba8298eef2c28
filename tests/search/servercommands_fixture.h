/*
 * Runs server commands directly, with no socket between: a query is parsed, handed to the
 * commands' Handle with a recording client, and the first text sent to that client comes back as
 * the reply. SetUp describes the "Files" search twice, as a tab in the tab table and as the saved
 * search that the commands look up by name. A test adds its items, calls StartServer and then
 * sends requests; the server must exist first, because Ask dereferences it. The lookups are
 * process-wide, so TearDown clears them.
 */
#pragma once
// The server's commands over the real index library: a Files tab of the All
// database served as "Files" (columns Name and Date visible, Body hidden),
// a client that keeps what it was sent, and requests with a given identity.
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/folders.h"
#include "search/saved/savedsearch.h"
#include "search/server/server.h"
#include "search/server/servercommands.h"
#include "store/tabs/columntable.h"
#include "tests/search/search_fixture.h"
#include "tests/store/store_test_util.h"

namespace ondo::test {

// Item fields that AddFileWithAccess fills with its allow and deny texts.
constexpr int32_t kAllowWords = 66;
constexpr int32_t kDenyWords = 67;

// A client that keeps what it was sent.
class RecordingClient : public TClient {
 public:
  // The base class gets no socket; the flag merely decides what IsSocket answers, so a test can
  // take either path.
  explicit RecordingClient(bool socket = false) : TClient(nullptr), socket_(socket) {}
  bool IsSocket() const override { return socket_; }
  // Reports the full length as sent, so the caller sees no partial write.
  int Send(const std::string& text) override {
    replies.push_back(text);
    return static_cast<int>(text.size());
  }
  std::string PeerLabel() const override { return "test "; }
  std::vector<std::string> replies;

 private:
  bool socket_;
};

// Returns what follows the first empty line: "HTTP/1.1 200 OK\r\n\r\nab" gives "ab". The result is
// empty both for an empty body and for a text without that line.
inline std::string BodyOfReply(const std::string& reply) {
  const std::size_t end = reply.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : reply.substr(end + 4);
}

class ServerCommandsTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    TabInfoPtr tab = AppendTabInfo(0);
    tab->Name = "Files";
    tab->TabId = 0;
    tab->DatabaseId = 100;
    const std::pair<const char*, int32_t> columns[] = {{"Name", kNameField}, {"Date", kDateField}, {"Body", kBodyField}};
    for (const auto& [caption, field] : columns) {
      tab->Columns.emplace_back();
      SetColumnInfo(tab->Columns.back(), caption, field, false, false, kColumnText, 100);
    }
    // Builds a new state per call, which the caller owns; a name other than "Files" gives null, as
    // for a search that is not served.
    SetServedSearchLookup([](const std::string& name) -> std::unique_ptr<TSearchState> {
      if (name != "Files") return nullptr;
      auto state = std::make_unique<TSearchState>();
      state->TabName = "Files";
      // The first pair is spelled out because the list takes its element type from it; the bare
      // braces after it could not supply one.
      for (const auto& [caption, visible] : {std::pair{"Name", true}, {"Date", true}, {"Body", false}}) {
        auto column = std::make_unique<TColSearchState>();
        column->Name = caption;
        column->Visible = visible;
        state->AppendColState(std::move(column));
      }
      return state;
    });
  }
  // Also clears the item deleter and the published-list lookup, which SetUp does not set, so a
  // test may install them without cleaning up.
  void TearDown() override {
    commands.reset();
    SetServedSearchLookup({});
    SetServerItemDeleter({});
    SetPublishedListLookup({});
    ClearTabTable(0);
    SearchTest::TearDown();
  }
  // The day is stored as decimal text. A failed ASSERT leaves just this helper, and the calling
  // test goes on without the item.
  void AddFileWithAccess(const std::string& name, const std::string& body, int day, const std::string& allow,
                         const std::string& deny) {
    Writer writer = db_->GetWriter();
    ASSERT_TRUE(writer);
    TestItem item({{kNameField, name}, {kDateField, std::to_string(day)}, {kBodyField, body},
                   {kAllowWords, allow}, {kDenyWords, deny}});
    ASSERT_EQ(db_->AddItem(writer, item, false), kTaken);
  }
  // The client lives for this one call, so only replies sent before Handle returns are seen; use
  // Ask with a longer-lived client for later ones.
  std::string Request(const std::string& query, TRequestIdentity identity = Owner(), bool socket = false) {
    RecordingClient client(socket);
    client.SetIdentity(std::move(identity));
    return Ask(client, query);
  }
  // A request of a client that lives on (a waiting browser); the first
  // reply it got, "" for none.
  std::string Ask(RecordingClient& client, const std::string& query) {
    // Earlier replies are dropped, so an answer to a previous query cannot pass for this one's.
    client.replies.clear();
    const TCommand command = ParseServerRequest("ondo?" + query);
    commands->Handle(*server, client, GetRequestArg(command, "cmd", ""), command, {});
    return client.replies.empty() ? std::string() : client.replies[0];
  }
  static TRequestIdentity Owner() {
    TRequestIdentity identity;
    identity.trust = TRequestTrust::Trusted;
    identity.administrator = true;
    return identity;
  }
  // The two folders override those in the caller's config; its other settings are kept.
  void StartServer(TServerConfig config = {}) {
    config.logFolder = Folder();
    config.programFolder = SourcePath("search/data");  // its "server" folder holds the templates
    server = std::make_unique<TServer>(config);
  }
  std::string Log() const { return ReadTestFile(platform::JoinPath(Folder(), "server.log")); }

  std::unique_ptr<TSearchServerCommands> commands = std::make_unique<TSearchServerCommands>();
  std::unique_ptr<TServer> server;
};

}  // namespace ondo::test
