// The folder bookkeeping of the folder-by-folder sources, deletion with child
// links, the removal of a folder's or a profile's items and the full-scan
// pass, over the real index library (scripted only where the index must
// refuse a writer or renumber its items).
#include "scanning/progressscanner.h"

#include <algorithm>

#include "core/settings/adminini.h"
#include "core/settings/buildidentity.h"
#include "store/alldatabase.h"
#include "tests/scanning/scripteddatabase.h"

namespace ondo::test {
namespace {

constexpr int32_t kSrc = 0, kFolder = 10, kProfile = 20, kUid = 68, kPuid = 69, kStore = 74, kSrcId = 79;

// An e-mail source: its items link to their attachments by "uid" and "puid".
class LinkedScanner : public RecordingScanner {
 public:
  using RecordingScanner::RecordingScanner;
  void GetChildLinkFields(std::int32_t& parent, std::int32_t& child) override {
    parent = kUid;
    child = kPuid;
  }
};

class ProgressScannerTest : public ScriptedScannerTest {
 protected:
  std::string SourceId(const std::string& store, const std::string& profile, const std::string& source) {
    return std::to_string(ComputeSourceId(store, profile, source));
  }
  // The items of the list that the index still holds.
  std::vector<int32_t> Live(const std::vector<int32_t>& items) {
    std::vector<int32_t> live;
    for (int32_t item : items) {
      if (!scripted->IsItemDeleted(item)) live.push_back(item);
    }
    return live;
  }
  LinkedScanner& MakeLinked() {
    OnScanner([&] { scanners.push_back(std::make_unique<LinkedScanner>(1, "Outlook")); });
    return static_cast<LinkedScanner&>(*scanners.back());
  }
};

TEST_F(ProgressScannerTest, AFolderScanDeletesOnlyTheUnseenItemsOfThatFolderAndSource) {
  RecordingScanner& s = Make(1, "Outlook");
  const std::string id = SourceId("store1", "prof1", "Outlook");
  const int32_t a = AddItem({{kFolder, "Inbox"}, {kSrcId, id}});
  const int32_t b = AddItem({{kFolder, "Inbox"}, {kSrcId, id}});
  const int32_t c = AddItem({{kFolder, "Inbox"}, {kSrcId, id}});
  const int32_t sub = AddItem({{kFolder, "Inbox/Old"}, {kSrcId, id}});
  const int32_t otherStore = AddItem({{kFolder, "Inbox"}, {kSrcId, SourceId("store2", "prof1", "Outlook")}});
  OnScanner([&] {
    s.BeginFolder("Inbox", "prof1", "store1");
    EXPECT_EQ(s.RecordedCount(), 3u);
    struct Mark {
      int32_t item;
      bool recorded, alreadySeen;
    };
    const Mark marks[] = {{a, true, false}, {a, true, true}, {sub, false, false}, {otherStore, false, false},
                          {c, true, false}, {9999, false, false}};
    for (const Mark& m : marks) {
      bool already = true;
      EXPECT_EQ(s.MarkItemSeen(m.item, already), m.recorded) << m.item;
      EXPECT_EQ(already, m.alreadySeen) << m.item;
    }
    EXPECT_TRUE(s.ItemNumsUnchanged());
    EXPECT_EQ(s.RemoveUnseenItems(), 1);
    EXPECT_EQ(s.RecordedCount(), 0u);
    EXPECT_EQ(s.RemoveUnseenItems(), 0);  // the folder's bookkeeping is gone
  });
  EXPECT_EQ(Live({a, b, c, sub, otherStore}), (std::vector<int32_t>{a, c, sub, otherStore}));
  // A folder the index holds nothing of.
  OnScanner([&] {
    s.BeginFolder("Drafts", "prof1", "store1");
    EXPECT_EQ(s.RecordedCount(), 0u);
    EXPECT_TRUE(s.ItemNumsUnchanged());
    EXPECT_EQ(s.RemoveUnseenItems(), 0);
  });
}

TEST_F(ProgressScannerTest, AFolderScanDuringWhichTheIndexRenumberedDeletesNothing) {
  RecordingScanner& s = Make(1, "Outlook");
  const std::string id = SourceId("", "", "Outlook");
  const int32_t a = AddItem({{kFolder, "Inbox"}, {kSrcId, id}});
  const int32_t b = AddItem({{kFolder, "Inbox"}, {kSrcId, id}});
  OnScanner([&] {
    s.BeginFolder("Inbox", "", "");
    ASSERT_EQ(s.RecordedCount(), 2u);
    core->shift = 3;
    EXPECT_FALSE(s.ItemNumsUnchanged());
    EXPECT_EQ(s.RemoveUnseenItems(), 0);
    EXPECT_EQ(s.RecordedCount(), 0u);
  });
  EXPECT_EQ(Live({a, b}), (std::vector<int32_t>{a, b}));
  const std::string report = ReadTestFile(platform::JoinPath(dataFolder, "crash.log"));
  EXPECT_NE(report.find("Client1 scanner is not handling merge with deletes (NON CRASH)"), std::string::npos)
      << report;
  EXPECT_NE(report.find("ItemNums changed during folder scan"), std::string::npos) << report;
}

TEST_F(ProgressScannerTest, DeletingAnItemTakesTheItemsThatLinkToIt) {
  LinkedScanner& s = MakeLinked();
  const int32_t mail = AddItem({{kUid, "101"}});
  const int32_t att1 = AddItem({{kPuid, "101"}});
  const int32_t att2 = AddItem({{kPuid, "101"}});
  const int32_t other = AddItem({{kUid, "102"}});
  const int32_t otherAtt = AddItem({{kPuid, "102"}});
  const int32_t zero = AddItem({{kUid, "0"}});
  const int32_t zeroChild = AddItem({{kPuid, "0"}});
  const int32_t noUid = AddItem({{kSrc, "Outlook"}});
  const int32_t emptyChild = AddItem({{kPuid, ""}, {kSrc, "x"}});
  const std::vector<int32_t> all = {mail, att1, att2, other, otherAtt, zero, zeroChild, noUid, emptyChild};
  OnScanner([&] {
    EXPECT_TRUE(s.DeleteItem(mail));
    EXPECT_FALSE(s.DeleteItem(mail));  // already gone
    EXPECT_TRUE(s.DeleteItem(zero));   // "0" links nothing
    EXPECT_TRUE(s.DeleteItem(noUid));  // nor does an empty link
  });
  EXPECT_EQ(Live(all), (std::vector<int32_t>{other, otherAtt, zeroChild, emptyChild}));
  // A source without child links deletes the item alone.
  RecordingScanner& plain = Make(2, "Outlook Express");
  OnScanner([&] { EXPECT_TRUE(plain.DeleteItem(other)); });
  EXPECT_EQ(Live(all), (std::vector<int32_t>{otherAtt, zeroChild, emptyChild}));
}

TEST_F(ProgressScannerTest, DeletionsWithoutAWriterWaitInThePendingList) {
  LinkedScanner& s = MakeLinked();
  const int32_t mail = AddItem({{kUid, "101"}});
  const int32_t att = AddItem({{kPuid, "101"}});
  library->refuseWriter = true;
  OnScanner([&] { EXPECT_TRUE(s.DeleteItem(mail)); });
  EXPECT_EQ(Live({mail, att}), (std::vector<int32_t>{mail, att}));
  std::vector<int32_t> pending = scripted->PendingItems();
  std::sort(pending.begin(), pending.end());
  EXPECT_EQ(pending, (std::vector<int32_t>{mail, att}));
}

TEST_F(ProgressScannerTest, RemovingAFolderOrAProfileTakesOnlyTheItemsThatMatchEveryField) {
  RecordingScanner& s = Make(1, "Outlook");
  auto item = [&](const char* folder, const char* src, const char* store, const char* profile) {
    return AddItem({{kFolder, folder}, {kSrc, src}, {kStore, store}, {kProfile, profile}});
  };
  const int32_t match1 = item("Inbox", "Outlook", "s1", "p1");
  const int32_t match2 = item("Inbox", "Outlook", "s1", "p1");
  const int32_t otherFolder = item("Sent", "Outlook", "s1", "p1");
  const int32_t subFolder = item("Inbox/Old", "Outlook", "s1", "p1");
  const int32_t otherSource = item("Inbox", "Outlook Express", "s1", "p1");
  const int32_t otherStore = item("Inbox", "Outlook", "s2", "p1");
  const int32_t otherProfile = item("Inbox", "Outlook", "s1", "p2");
  const int32_t emptyStore = item("Inbox", "Outlook", "", "p1");
  const std::vector<int32_t> all = {match1,      match2,     otherFolder,  subFolder,
                                    otherSource, otherStore, otherProfile, emptyStore};
  OnScanner([&] { s.RemoveFolderItems("Inbox", "p1", "s1"); });
  EXPECT_EQ(Live(all), (std::vector<int32_t>{otherFolder, subFolder, otherSource, otherStore, otherProfile,
                                             emptyStore}));
  OnScanner([&] { s.RemoveFolderItems("Inbox", "p1", ""); });
  EXPECT_EQ(Live(all), (std::vector<int32_t>{otherFolder, subFolder, otherSource, otherStore, otherProfile}));
  // A profile's items of this source, whatever their folder and store.
  OnScanner([&] { s.RemoveFolderFromIndex("p1"); });
  EXPECT_EQ(Live(all), (std::vector<int32_t>{otherSource, otherProfile}));
  // Only the All database keeps profiles.
  RecordingScanner& tab = Make(1, "Tab", 1000);
  OnScanner([&] {
    EXPECT_EQ(ErrorOf([&] { tab.RemoveFolderFromIndex("p2"); }), "TProgressScanner.RemoveFolderFromIndex: Invalid DB");
  });
  EXPECT_EQ(Live(all), (std::vector<int32_t>{otherSource, otherProfile}));
}

// The full-scan pass needs the All database's seen flags: the real one.
using FullScanTest = ScannerTest;

TEST_F(FullScanTest, AFullScanDeletesTheSourcesItemsItDidNotSeeAndThenCountsAsDone) {
  RecordingScanner& s = Make(11, "Files");
  const int32_t seen = AddTestItem(*database, {{kSrc, "Files"}});
  const int32_t gone1 = AddTestItem(*database, {{kSrc, "Files"}});
  const int32_t gone2 = AddTestItem(*database, {{kSrc, "Files"}});
  const int32_t mail = AddTestItem(*database, {{kSrc, "Outlook"}});
  OnScanner([&] {
    s.StartScan();
    s.BeginFullScan(true);
    database->MarkSeen(seen);
    s.EndFullScan();
  });
  for (auto [item, deleted] : {std::pair{seen, false}, {gone1, true}, {gone2, true}, {mail, false}}) {
    EXPECT_EQ(database->IsItemDeleted(item), deleted) << item;
  }
  EXPECT_EQ(s.GetState().GetState(), kScanComplete);
  EXPECT_TRUE(Exists("allFiles-fullscancomplete.dat"));
  // A pass that is not a full one only ends the scan: no marker, nothing deleted.
  RecordingScanner& other = Make(1, "Outlook");
  OnScanner([&] {
    other.StartScan();
    other.BeginFullScan(false);
  });
  EXPECT_EQ(other.GetState().GetState(), kScanComplete);
  EXPECT_FALSE(Exists("allOutlook-fullscancomplete.dat"));
  EXPECT_FALSE(database->IsItemDeleted(mail));
}

TEST_F(FullScanTest, InTheWorkgroupServerEditionAProgressScannerStaysCompleteAndIsNotSaved) {
  BuildFlags flags;
  flags.edition = kEditionWorkgroupServer;
  ApplyBuildFlags(flags);
  RecordingScanner& s = Make(1, "Outlook");
  ApplyBuildFlags(BuildFlags{});
  OnScanner([&] {
    EXPECT_TRUE(s.IsDisabled());
    s.StartScan();
    s.PauseScan();
    s.Rescan(false);
    s.Rescan(true);
  });
  EXPECT_EQ(s.GetState().GetState(), kScanComplete);
  EXPECT_TRUE(s.calls.empty());
  const std::string iniPath = platform::JoinPath(dataFolder, "state.ini");
  {
    TAdminIni ini(iniPath);
    SetStateIni(&ini);
    SyncVarConduitToUI();
    TScannerManager::Instance()->SaveStates();
    SetStateIni(nullptr);
  }
  EXPECT_EQ(ReadTestFile(iniPath).find("ScanState100_1"), std::string::npos);
}

}  // namespace
}  // namespace ondo::test
