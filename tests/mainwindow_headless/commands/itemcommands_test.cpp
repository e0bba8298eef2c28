// The item commands' rules: which commands a selection enables, the
// question before many rows, and deleting files with their index items.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "mainwindow/commands/actionrules.h"
#include "mainwindow/commands/contactcommands.h"
#include "mainwindow/commands/filedeletion.h"
#include "mainwindow/commands/emailcommands.h"
#include "mainwindow/commands/itemcommands.h"
#include "scanning/mail/emailremoval.h"
#include "platform/messagebox.h"
#include "tests/search/search_fixture.h"
#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

TSelectionFacts Facts(int32_t tab, int selected, std::initializer_list<bool TSelectionFacts::*> set = {}) {
  TSelectionFacts facts;
  facts.tab = tab;
  facts.single = selected == 1;
  facts.any = selected >= 1;
  for (auto member : set) facts.*member = true;
  return facts;
}

TEST(ActionRulesTest, TheEnabledSetFollowsTabSelectionAndClients) {
  using F = TSelectionFacts;
  struct Case {
    const char* what;
    TSelectionFacts facts;
    std::map<std::string, bool> expected;
  };
  const Case cases[] = {
      {"files, one", Facts(kFilesTab, 1),
       {{"OpenFileButton", true}, {"PrintFilesButton", true}, {"DeleteFilesButton", true}, {"SendFileButton", true},
        {"NewEmailButton", false}, {"PrintOutlookItemButton", false}}},
      {"files, three", Facts(kFilesTab, 3), {{"LocateOnDiskButton", true}, {"PrintFilesButton", false}}},
      {"files, none", Facts(kFilesTab, 0), {{"OpenFileButton", false}, {"SendFileButton", false}}},
      {"e-mail of Outlook", Facts(kEmailTab, 2, {&F::allOutlook, &F::allInMailClients}),
       {{"OpenMailButton", true}, {"DeleteEmailButton", true}, {"MarkUnreadButton", true}, {"CopyToSubItem", true},
        {"ReplyButton", false}, {"DeleteFromVantrel1", true}, {"NewEmailButton", true}}},
      {"e-mail of another client", Facts(kEmailTab, 1),
       {{"OpenMailButton", false}, {"DeleteEmailButton", false}, {"ReplyButton", true}, {"CopyToSubItem", false}}},
      {"e-mail of Notes", Facts(kEmailTab, 1, {&F::allLotus}),
       {{"DeleteEverywhere1", true}, {"CopyIntoPstEmailButton", false}, {"CopyToSubItem", true}}},
      {"attachments", Facts(kAttachmentsTab, 1, {&F::anyOE}),
       {{"OpenAttachmentsButton", true}, {"PrintFilesButton", true}, {"MoveEmailToFolderButton", false},
        {"GoToEmailButton", true}, {"SendFileButton", true}}},
      {"contacts of the portal", Facts(kContactsTab, 1, {&F::allTellan, &F::contactHasMessengerId}),
       {{"OpenContactButton", true}, {"SendContactIMButton", true}, {"DeleteOutlookItemButton", true},
        {"PrintOutlookItemButton", true}, {"NewContactButton", false}}},
      {"contacts, two of the portal", Facts(kContactsTab, 2, {&F::allTellan}),
       {{"OpenContactButton", false}, {"NewContactEmailButton", true}}},
      {"a conference", Facts(kMessagesTab, 1, {&F::conversationIsConference}),
       {{"SendIMButton", false}, {"ForwardIMButton", true}}},
      {"calendar with Notes", Facts(kCalendarTab, 1, {&F::allLotus, &F::notesLoads}),
       {{"NewAppointmentButton", true}, {"OpenAppointmentButton", true}, {"PrintOutlookItemButton", true}}},
      {"tasks, Notes group task", Facts(kTasksTab, 1, {&F::allLotus, &F::firstTaskIsGroupTask}),
       {{"AssignButton", true}, {"MarkCompleteButton", true}}},
      {"tasks, Notes task", Facts(kTasksTab, 1, {&F::allLotus}), {{"AssignButton", false}}},
      {"New task follows Notes on any tab", Facts(kFilesTab, 0, {&F::notesLoads}), {{"NewOTaskButton", true}}},
      {"New task without Outlook or Notes", Facts(kTasksTab, 0), {{"NewOTaskButton", false}}},
      {"another server's files", Facts(1000, 1, {&F::serverFileTab}),
       {{"OpenFileButton", true}, {"DeleteFilesButton", true}, {"PrintFilesButton", true}}},
      {"notes without Outlook", Facts(kNotesTab, 1, {&F::allLotus}),
       {{"OpenNoteButton", false}, {"DeleteOutlookItemButton", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto on = UpdateActionButtons(c.facts);
    for (const auto& [name, enabled] : c.expected) {
      ASSERT_TRUE(on.count(name)) << name;
      EXPECT_EQ(on.at(name), enabled) << name;
    }
  }
}

TEST(ActionRulesTest, EveryRuledCommandHasOneCaptionedAction) {
  std::map<std::string, std::string> captions;
  for (const TItemCommandDef& def : ItemCommandDefs()) {
    EXPECT_TRUE(captions.emplace(def.name, def.caption).second) << def.name << " twice";
    EXPECT_STRNE(def.caption, "") << def.name;
  }
  TSelectionFacts all = Facts(kEmailTab, 1);
  for (const auto& [name, enabled] : UpdateActionButtons(all)) EXPECT_TRUE(captions.count(name)) << name;
  EXPECT_EQ(captions.size(), UpdateActionButtons(all).size());
  EXPECT_EQ(captions["ReplyToAllButton"], "Reply to &All");
  EXPECT_EQ(captions["LocateOnDiskButton"], "Go To Folder");
  EXPECT_EQ(captions["DeleteFromVantrel1"], "Delete From Ondo");
}

TEST(ActionRulesTest, FactsReadEachClientOnceAndAPortalSearchPageDisablesTheSelection) {
  int reads = 0;
  TSelectionSource source;
  source.tab = kContactsTab;
  source.currentTab = kContactsTab;
  source.selectedCount = 3;
  source.selectedItems = [] { return std::vector<int32_t>{1, 2, 3}; };
  source.clientOf = [&](int32_t, int32_t item) {
    ++reads;
    return item == 3 ? std::string("OE") : std::string("Outlook");
  };
  TSelectionFacts facts = ComputeSelectionFacts(source);
  EXPECT_EQ(reads, 3);
  EXPECT_TRUE(facts.any);
  EXPECT_FALSE(facts.single);
  EXPECT_FALSE(facts.allOutlook);
  EXPECT_TRUE(facts.anyOE);
  source.tab = kFilesTab;  // no client facts off the PIM and attachment tabs
  reads = 0;
  facts = ComputeSelectionFacts(source);
  EXPECT_EQ(reads, 0);
  EXPECT_FALSE(facts.anyOE);
  source.portalFeaturesOn = source.searchPageShown = true;
  facts = ComputeSelectionFacts(source);
  EXPECT_FALSE(facts.any);
}

TEST(ActionRulesTest, ManyRowsAreAskedAboutOnceFromTheThreshold) {
  std::vector<std::string> asked;
  platform::SetMessageBoxDisplay([&](const platform::MessageBoxRequest& request) {
    asked.push_back(request.text);
    return platform::MessageBoxReply{platform::IDNO, false};
  });
  setenv("ONDO_HEADLESS", "0", 1);
  EXPECT_TRUE(ConfirmManyItems("files", 10, 9));
  EXPECT_TRUE(asked.empty());
  EXPECT_FALSE(ConfirmManyItems("files", 10, 10));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "Are you sure you want to perform this operation on 10 files?");
  setenv("ONDO_HEADLESS", "1", 1);
  platform::SetMessageBoxDisplay({});
  EXPECT_TRUE(ConfirmManyItems("files", 2, 5));  // headless: the default, Yes
}

class FileDeletionTest : public SearchTest {
 protected:
  // Ten files on disk and their items (name 2, path 3, body 6).
  void SetUp() override {
    SearchTest::SetUp();
    folder_ = (fs::path(TestRoot()) / "docs").string() + "/";
    fs::create_directories(folder_ + "sub");
    Writer writer = db_->GetWriter();
    ASSERT_TRUE(writer);
    for (int i = 0; i < 10; ++i) {
      const std::string name = "file" + std::to_string(i) + ".txt";
      std::ofstream(folder_ + name) << "body " << i;
      TestItem item({{kNameField, name}, {kAllPathField, folder_}, {kBodyField, "wombat " + std::to_string(i)}});
      ASSERT_EQ(db_->AddItem(writer, item, false), kTaken);
      ASSERT_EQ(db_->LastAddedItem(), i);
      rows_[i] = {folder_, name, "000"};
    }
    std::ofstream(folder_ + "sub/inner.txt") << "inner";
    for (int i = 10; i < 12; ++i) {  // the folder row and the file under it
      TestItem item({{kNameField, i == 10 ? "sub" : "inner.txt"}, {kAllPathField, folder_ + "sub/"},
                     {kBodyField, "inner wombat"}});
      ASSERT_EQ(db_->AddItem(writer, item, false), kTaken);
      ASSERT_EQ(db_->LastAddedItem(), i);
    }
    rows_[10] = {folder_ + "sub/", "sub", "001"};
    rows_[11] = {folder_ + "sub/", "inner.txt", "000"};
    host_.row = [this](int32_t item) { return rows_.at(item); };
    host_.shiftHeld = [this] { return shift_; };
    host_.toTrash = [this](const std::string& path) {
      trashed_.push_back(path);
      return fs::remove_all(path) > 0;
    };
    host_.deleteNow = [this](const std::string& path, bool) {
      deleted_.push_back(path);
      return fs::remove_all(path) > 0;
    };
    host_.confirmFolder = [this](const std::string&, bool) { return folderAnswer_; };
  }

  bool Live(int32_t item) { return !db_->IsItemDeleted(item); }

  std::string folder_;
  std::map<int32_t, TDeletionRow> rows_;
  TFileDeletionHost host_;
  bool shift_ = false;
  bool folderAnswer_ = true;
  std::vector<std::string> trashed_, deleted_;
};

TEST_F(FileDeletionTest, SelectedFilesGoToTheTrashTheirItemsLeaveAndTheFollowingRowIsNext) {
  const TDeletionResult result = DeleteSelectedFiles(host_, *db_, {2, 3, 4}, 5);
  EXPECT_EQ(result.deleted, 3);
  EXPECT_EQ(result.nextRow, 2);  // the row that followed them, now in their place
  EXPECT_EQ(trashed_, (std::vector<std::string>{folder_ + "file2.txt", folder_ + "file3.txt", folder_ + "file4.txt"}));
  EXPECT_FALSE(Live(3));
  EXPECT_TRUE(Live(5));
  shift_ = true;
  ASSERT_TRUE(DeleteFileRow(host_, *db_, 6, false, 0));
  EXPECT_EQ(deleted_, (std::vector<std::string>{folder_ + "file6.txt"}));
  EXPECT_EQ(trashed_.size(), 3u);
  // A file already gone leaves the index with no disk call.
  fs::remove(folder_ + "file7.txt");
  ASSERT_TRUE(DeleteFileRow(host_, *db_, 7, false, 0));
  EXPECT_FALSE(Live(7));
  EXPECT_EQ(deleted_.size() + trashed_.size(), 4u);
}

TEST_F(FileDeletionTest, AFolderRowAsksAndItsItemsLeaveOnlyAfterTheDiskDidIt) {
  folderAnswer_ = false;
  EXPECT_FALSE(DeleteFileRow(host_, *db_, 10, false, 0));
  EXPECT_TRUE(Live(10));
  EXPECT_TRUE(Live(11));
  EXPECT_TRUE(fs::exists(folder_ + "sub/inner.txt"));
  folderAnswer_ = true;
  host_.toTrash = [](const std::string&) { return false; };  // the trash refuses
  EXPECT_FALSE(DeleteFileRow(host_, *db_, 10, false, 0));
  EXPECT_TRUE(Live(11));
  host_.toTrash = [this](const std::string& path) {
    trashed_.push_back(path);
    return fs::remove_all(path) > 0;
  };
  EXPECT_TRUE(DeleteFileRow(host_, *db_, 10, false, 0));
  EXPECT_EQ(trashed_, (std::vector<std::string>{folder_ + "sub"}));
  EXPECT_FALSE(Live(10));
  EXPECT_FALSE(Live(11));
  EXPECT_TRUE(Live(0));
}

TEST_F(FileDeletionTest, AnotherServersRowsAreAskedOfTheServerOneRequestEachAndNothingHereIsTouched) {
  std::vector<TRemoteRemoval> asked;
  host_.serverFileTab = true;
  host_.serverPathCaption = "Path";
  host_.askServer = [&](const TRemoteRemoval& removal) { asked.push_back(removal); };
  const TDeletionResult result = DeleteSelectedFiles(host_, *db_, {1, 10}, 2);
  EXPECT_EQ(result.deleted, 2);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].item, 1);
  EXPECT_EQ(asked[0].pathCaption, "");
  EXPECT_EQ(asked[1].pathCaption, "Path");
  EXPECT_TRUE(fs::exists(folder_ + "file1.txt"));
  EXPECT_TRUE(trashed_.empty() && deleted_.empty());
  EXPECT_TRUE(Live(1));
  host_.serverFileTab = false;
  host_.embeddedWindow = true;
  EXPECT_FALSE(DeleteFileRow(host_, *db_, 1, false, 0));
}

TEST_F(FileDeletionTest, AnEmailLeavesTheIndexWithItsAttachmentsOnly) {
  Writer writer = db_->GetWriter();
  ASSERT_TRUE(writer);
  const auto add = [&](const std::string& name, const std::string& uid, const std::string& parent) {
    TestItem item({{kNameField, name}, {kItemUidField, uid}, {kParentUidField, parent}});
    EXPECT_EQ(db_->AddItem(writer, item, false), kTaken);
    return db_->LastAddedItem();
  };
  const int32_t mail = add("mail", "u1", "");
  const int32_t first = add("a.pdf", "u2", "u1");
  const int32_t second = add("b.pdf", "u3", "u1");
  const int32_t other = add("c.pdf", "u4", "u9");
  const int32_t lone = add("lone", "", "");
  writer = nullptr;
  EXPECT_EQ(DeleteItemWithChildren(*db_, mail, kItemUidField, kParentUidField), 3);
  EXPECT_FALSE(Live(mail) || Live(first) || Live(second));
  EXPECT_TRUE(Live(other));
  EXPECT_EQ(DeleteItemWithChildren(*db_, lone, kItemUidField, kParentUidField), 1);  // no uid: the item alone
  EXPECT_TRUE(Live(other));
}

// The Delete command's road: the e-mail row leaves the index at once, its
// attachments later on the scanner thread.
TEST_F(FileDeletionTest, ADeletedEmailRowsAttachmentsFollowItOnTheScannerThread) {
  Writer writer = db_->GetWriter();
  ASSERT_TRUE(writer);
  const auto add = [&](const std::string& type, const std::string& uid, const std::string& parent) {
    TestItem item({{1, type}, {kNameField, type}, {kItemUidField, uid}, {kParentUidField, parent}});
    EXPECT_EQ(db_->AddItem(writer, item, false), kTaken);
    return db_->LastAddedItem();
  };
  const int32_t mail = add("Email", "u1", "");
  const int32_t attachment = add("File (Text, Attached)", "u2", "u1");
  const int32_t other = add("File (Text, Attached)", "u3", "u9");
  writer = nullptr;
  ASSERT_EQ(FindDatabase(kAllDatabaseIdValue), db_.get());
  auto emails = std::make_unique<TRemoveEmailItemsStruct>();
  EXPECT_EQ(RemoveItemsFromIndex(kEmailTab, kAllDatabaseIdValue, {mail}, *emails, {}), 1);
  EXPECT_FALSE(Live(mail));
  ASSERT_EQ(emails->items, std::vector<int32_t>{mail});
  RemoveEmailItemsOnScannerThread(emails.release());
  EXPECT_FALSE(Live(attachment));
  EXPECT_TRUE(Live(other));
}

TEST(ContactCommandsTest, ANewContactGoesWhereTheSelectedClientsOrTheDefaultProgramSay) {
  using T = TNewContactTarget;
  struct TCase {
    std::vector<std::string> clients;
    bool portal;
    std::string contacts;
    T target;
  } const cases[] = {
      {{"Outlook", "Outlook"}, false, "", T::kOutlook},
      {{"Lotus"}, true, "Microsoft Outlook", T::kLotus},
      {{"Tellan!"}, false, "Lotus Notes", T::kPortalPage},
      {{"Outlook", "Lotus"}, false, "Microsoft Outlook", T::kNone},  // mixed: nothing
      {{"Eudora"}, true, "Microsoft Outlook", T::kNone},
      {{}, true, "Microsoft Outlook", T::kPortalPage},
      {{}, false, "Microsoft Outlook", T::kOutlook},
      {{}, false, "Lotus Notes", T::kLotus},
      {{}, false, "Lotus", T::kNone},
      {{}, false, "Address Book", T::kNone},
      {{}, false, "", T::kNone},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(NewContactTarget(c.clients, c.portal, c.contacts), c.target)
        << c.clients.size() << " " << c.portal << " " << c.contacts;
  }
}

TEST(EmailCommandsTest, PortalContactsAreMailedThroughTheDefaultProgramByItsName) {
  const std::pair<const char*, const char*> cases[] = {
      {"Microsoft Outlook", "Outlook"}, {"Lotus Notes", "Lotus"}, {"Mozilla Thunderbird", "Mozilla"},
      {"Netscape6", "Mozilla"},         {"Outlook Express", "OE"}, {"Eudora", "Eudora"},
      {"Tellan! Mail", "Tellan!"},      {"Desktop Mail", ""},      {"", ""}};
  for (const auto& [client, target] : cases) EXPECT_EQ(ContactMailTarget(client), target) << client;
}

}  // namespace
}  // namespace ondo::test
