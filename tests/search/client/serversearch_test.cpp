// The server-search branch of the user search: a database that says it is a
// server-search database is asked of the installed client, whose refusals
// reach the main window as warnings.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <utility>
#include <vector>

#include "scanning/scanlinks.h"
#include "scanning/usersearch/serversearchlink.h"
#include "tests/search/search_fixture.h"

namespace ondo::test {
namespace {

class ServerDatabase : public TUIDatabase, public IServerSearchDatabase {
 public:
  explicit ServerDatabase(const std::string& folder) : TUIDatabase(1001, "Server", "server", folder) {}
};

// Answers with every item of the database and the flags the test sets.
class FakeClient : public IServerSearchClient {
 public:
  TServerSearchReply RequestResults(TDatabase* database, const std::string& termsText,
                                    const std::map<int32_t, std::string>&, const TSortSpec*,
                                    int32_t firstRow, int32_t rowCount, int32_t selectedItem) override {
    asked.push_back(termsText + " " + std::to_string(firstRow) + " " + std::to_string(rowCount) + " " +
                    std::to_string(selectedItem));
    TServerSearchReply reply = flags;
    reply.results = database->FindByField(kFindAll, "", -1);
    return reply;
  }
  TServerSearchReply flags;
  std::vector<std::string> asked;
};

class ServerSearchTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    server_ = std::make_unique<ServerDatabase>(Folder());
    ASSERT_TRUE(server_->Load());
    Writer writer = server_->GetWriter();
    ASSERT_TRUE(writer);
    TestItem row({{kNameField, "remote row"}});
    ASSERT_EQ(server_->AddItem(writer, row, false), kTaken);
    TScanningLinks links;
    links.mainWindow = window_.Handle();
    SetScanningLinks(links);
    SetServerSearchClient(&client_);
    search_ = std::make_unique<TUserSearch>();
    search_->SelectTab(1001).SetTerm("budget", -1);
  }
  void TearDown() override {
    SetServerSearchClient(nullptr);
    SetScanningLinks({});
    search_.reset();
    server_.reset();
    SearchTest::TearDown();
  }
  struct Warning {
    std::uint32_t message;
    platform::WPARAM wParam;
    platform::LPARAM lParam;
  };
  std::vector<Warning> Warnings() {
    QCoreApplication::processEvents();
    return std::exchange(received_, {});
  }

  std::vector<Warning> received_;
  platform::MessageWindow window_{[this](platform::Msg& msg) {
    received_.push_back({msg.message, msg.wParam, msg.lParam});
    return true;
  }};
  FakeClient client_;
  std::unique_ptr<ServerDatabase> server_;
  std::unique_ptr<TUserSearch> search_;
};

TEST_F(ServerSearchTest, TheClientAnswersAndItsRefusalsPostOneWarning) {
  const struct {
    bool unauthorized, unpublished;
    std::uint32_t warning;  // 0: none
  } cases[] = {
      {false, false, 0},
      {true, false, WM_UNAUTHORIZED_SEARCH_WARNING},
      {false, true, WM_UNPUBLISHED_SEARCH_WARNING},
      {true, true, WM_UNAUTHORIZED_SEARCH_WARNING},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.unauthorized) + std::to_string(c.unpublished));
    client_.flags.unauthorized = c.unauthorized;
    client_.flags.unpublished = c.unpublished;
    client_.asked.clear();
    TSearchLastState last;
    last.rerun = true;
    bool changed = false;
    std::shared_ptr<IItemList> items;
    search_->Run(kSearchIncremental, server_.get(), nullptr, last, 20, 50, 7, changed, items);
    EXPECT_EQ(client_.asked, std::vector<std::string>{"1001: budget 20 50 7"});
    EXPECT_FALSE(last.rerun);
    ASSERT_TRUE(items);
    EXPECT_EQ(items->Count(), 1);
    const std::vector<Warning> warnings = Warnings();
    if (c.warning == 0) {
      EXPECT_TRUE(warnings.empty());
      continue;
    }
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].message, c.warning);
    EXPECT_EQ(warnings[0].wParam, 0u);
    EXPECT_EQ(warnings[0].lParam, 1001);
  }
}

TEST_F(ServerSearchTest, WithoutAClientAServerSearchGivesNoList) {
  SetServerSearchClient(nullptr);
  TSearchLastState last;
  bool changed = false;
  std::shared_ptr<IItemList> items;
  search_->Run(kSearchForced, server_.get(), nullptr, last, -1, -1, -1, changed, items);
  EXPECT_TRUE(changed);
  EXPECT_FALSE(items);
  EXPECT_TRUE(Warnings().empty());
}

}  // namespace
}  // namespace ondo::test
