#include "sources/outlook/mapifolderitems.h"

#include <gtest/gtest.h>

#include "platform/mapi/mapi.h"
#include "platform/mapi/profiles.h"
#include "platform/mapi/testhook.h"
#include "sources/outlook/outlooksessions.h"
#include "tests/support/pstfixture.h"

namespace ondo::test {
namespace {

using namespace platform;
using namespace platform::mapi;

const std::string kFixture = PstFixturePath();

class Walker : public TFolderItemsWalker {
 public:
  void LogLine(const std::string& text, int) override { log.push_back(text); }
  void ReportMapiError(const std::string& context, HRESULT, IUnknown*) override { errors.push_back(context); }
  bool AcceptItemClass(const std::string& messageClass) override { return messageClass != rejectedClass; }
  int CurrentSourceId(const TMapiFolderItems&) override { return 1; }
  std::string GetItemUid(const TMapiFolderItems& items) override { return "uid-" + items.Eid3(); }
  bool CheckUidCollision(const TMapiFolderItems&) override { return true; }
  bool ServesEmailTab() const override { return true; }

  std::string rejectedClass = "none";
  std::vector<std::string> log, errors;
};

class MapiFolderItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OpenStoreFile(kFixture, store_.messageStore.ReleaseAndGetAddressOf()), S_OK);
    SPropValue subtree;
    ASSERT_EQ(HrGetOneProp(store_.messageStore.Get(), PR_IPM_SUBTREE_ENTRYID, &subtree), S_OK);
    folder_.SetStoreItem(&store_);
    folder_.SetEntryId(subtree.bin);
    folder_.name = "Top";
    walker_.folderProps = &props_;
  }
  void TearDown() override { OverrideMapiTestHook(TestHook{}); }

  // Steps until the folder ends; the entry ids of the items read.
  std::vector<std::string> Drain(TMapiFolderItems& items, int* emptySteps) {
    std::vector<std::string> read;
    for (int guard = 0; guard < 100 && items.GetNext(); ++guard) {
      if (items.EntryId().EntryIdSize() == 0) ++*emptySteps;
      else read.push_back(items.EntryId().GetEntryIdHex());
    }
    return read;
  }

  TMapiFolder store_, folder_;
  TFolderProps props_;
  Walker walker_;
};

TEST_F(MapiFolderItemsTest, FullPassWaitsForTheColumnsThenReadsEveryRow) {
  OverrideMapiTestHook(ParseTestHook("polls=2"));
  TMapiFolderItems items(walker_, true, folder_);
  ASSERT_EQ(items.state(), TMapiFolderItems::kOpened);
  int empty = 0;
  const std::vector<std::string> read = Drain(items, &empty);
  EXPECT_EQ(empty, 2);
  ASSERT_EQ(read.size(), 7u);
  EXPECT_EQ(read[0].size(), 48u);
  EXPECT_EQ(props_.count, 7);  // the pass sets it to the rows it kept
  EXPECT_EQ(props_.extra, 0);
  EXPECT_GT(props_.lastScan, 0u);
  EXPECT_TRUE(walker_.errors.empty());
}

TEST_F(MapiFolderItemsTest, IncrementalPassOverAnUnchangedFolderEndsAtOnce) {
  {
    TMapiFolderItems full(walker_, true, folder_);
    int empty = 0;
    Drain(full, &empty);
  }
  TMapiFolderItems items(walker_, false, folder_);
  EXPECT_EQ(walker_.counters.countBefore, 7);
  EXPECT_FALSE(items.GetNext());
  EXPECT_EQ(walker_.counters.countAfter, 7);
}

TEST_F(MapiFolderItemsTest, RejectedRowsOfAnIncrementalPassAreCounted) {
  walker_.rejectedClass = "IPM.Note";
  props_.lastScan = 0;
  TMapiFolderItems items(walker_, false, folder_);
  int empty = 0;
  EXPECT_TRUE(Drain(items, &empty).empty());
  EXPECT_EQ(empty, 7);
  EXPECT_EQ(props_.extra, 7);
}

TEST_F(MapiFolderItemsTest, WithoutAnOpenStoreNothingIsRead) {
  store_.messageStore = nullptr;
  TMapiFolderItems items(walker_, true, folder_);
  EXPECT_EQ(walker_.errors, std::vector<std::string>{"TMapiFolderItems.Create: message store not open"});
  EXPECT_FALSE(items.GetNext());
}

TEST(OutlookStoreListTest, TwoProfilesOfOneStoreShareIt) {
  ComPtr<IProfAdmin> admin;
  MAPIAdminProfiles(0, admin.ReleaseAndGetAddressOf());
  std::vector<ComPtr<IMAPISession>> sessions;
  ASSERT_EQ(MAPIInitialize(nullptr), S_OK);
  for (const char* profile : {"First", "Second"}) {
    ASSERT_EQ(admin->CreateProfile(profile, {}, 0, 0), S_OK);
    ComPtr<IMsgServiceAdmin> services;
    ASSERT_EQ(admin->AdminServices(profile, {}, 0, 0, services.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(services->CreateMsgService("MSPST MS", profile, 0, 0), S_OK);
    ProfileRecord record;
    ASSERT_TRUE(FindProfile(profile, &record));
    ASSERT_EQ(services->ConfigureMsgService(record.services.at(0).uid, 0, 0, {SPropValue::Bytes(PR_PST_PATH, kFixture)}),
              S_OK);
    ComPtr<IMAPISession> session;
    ASSERT_EQ(MAPILogonEx(0, profile, {}, MAPI_EXTENDED, session.ReleaseAndGetAddressOf()), S_OK);
    sessions.push_back(session);
  }
  TOutlookStoreList list;
  ComPtr<IMsgStore> first, second;
  TMapiItem id;
  {
    ComPtr<IMAPITable> table;
    sessions[0]->GetMsgStoresTable(0, table.ReleaseAndGetAddressOf());
    SRowSet rows;
    table->QueryRows(1, 0, &rows);
    id.SetEntryId(rows.at(0).lpProps[2].bin);
  }
  ASSERT_EQ(list.OpenMsgStore("First", sessions[0].Get(), &first, false, id), S_OK);
  ASSERT_EQ(list.OpenMsgStore("Second", sessions[1].Get(), &second, false, id), S_OK);
  EXPECT_EQ(first.Get(), second.Get());
  EXPECT_EQ(list.Count(), 1u);
  std::vector<std::string> forgotten;
  SetForgetEmailStoreHook([&](const std::string& hex) { forgotten.push_back(hex); });
  list.RemoveProfile("Second");
  EXPECT_EQ(list.Count(), 1u);
  list.RemoveProfile("First");
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(forgotten, std::vector<std::string>{id.GetEntryIdHex()});
  SetForgetEmailStoreHook(nullptr);
  TMapiItem unknown;
  unknown.SetEntryIdHex("00");
  ComPtr<IMsgStore> none;
  EXPECT_EQ(list.OpenMsgStore("First", sessions[0].Get(), &none, false, unknown), MAPI_E_NOT_FOUND);
  EXPECT_FALSE(none);
  MAPIUninitialize();
}

}  // namespace
}  // namespace ondo::test
