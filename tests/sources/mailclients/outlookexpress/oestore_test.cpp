// The Outlook Express store reader over files written by the test's ".dbx"
// writer: the folder tree and its paths, message records and their block
// chains, and crafted files that must end every walk without reading past
// the end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "sources/mailclients/outlookexpress/oestore.h"
#include "store/mail/emailmessage.h"
#include "tests/fuzz/oe_fuzz.h"
#include "tests/helpers/dbxwriter.h"
#include "tests/sources/mailclients/profile_fixture.h"
#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

class OEStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = (fs::path(::testing::TempDir()) / ("oestore-" + std::to_string(::getpid()))).string() + "/";
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }

  // Every record of a folder file, read as the scanner does (one node a step).
  TOEMessageList ReadAll(TOEFile& file, bool* failed = nullptr) {
    TOEMessageList messages;
    TOEPendingList pending;
    bool started = false;
    for (int steps = 0; steps < 100000 && file.ReadMessagesStep(messages, pending, started); ++steps) {
      if (pending.empty()) break;
    }
    if (failed) *failed = file.WalkFailed();
    return messages;
  }

  std::string root;
};

TEST_F(OEStoreTest, FolderTreeHasPathsAndDropsFoldersWithoutTheirFile) {
  for (const char* name : {"Inbox.dbx", "Sub.dbx", "Deleted.dbx", "Old.dbx", "A.dbx", "B.dbx"})
    WriteFile(root + name, "x");
  ASSERT_TRUE(WriteDbxFolders(root + "folders.dbx", {{1, 0, "Inbox", "Inbox.dbx"},
                                                       {2, 0, "Local", ""},
                                                       {3, 2, "Sub", "Sub.dbx"},
                                                       {5, 0, "Deleted Items", "Deleted.dbx"},
                                                       {6, 5, "Old", "Old.dbx"},
                                                       {7, 0, "Gone", "Gone.dbx"},
                                                       {8, 99, "Orphan", "Inbox.dbx"},
                                                       {10, 11, "A", "A.dbx"},
                                                       {11, 10, "B", "B.dbx"},
                                                       {12, 0, "Escape", "../outside.dbx"}}));
  const TOEFolderList folders = ReadAllFolders(root);
  std::map<std::string, TOEFolderInfo> byName;
  for (const TOEFolderInfo& f : folders) byName[f.Name] = f;
  EXPECT_EQ(byName.count("Gone"), 0u);    // its file is missing
  EXPECT_EQ(byName.count("Escape"), 0u);  // no file outside the store folder
  ASSERT_EQ(byName.count("Local"), 1u);   // a top folder without a file is listed
  EXPECT_EQ(byName["Sub"].Path, "Local\\Sub");
  EXPECT_EQ(byName["Sub"].Level, 1);
  EXPECT_EQ(byName["Old"].Path, "Deleted Items\\Old");
  EXPECT_EQ(byName["Orphan"].Path, "Orphan");  // its parent is no folder of the list
  EXPECT_EQ(byName["Orphan"].Level, 0);
  // A parent cycle ends: one of the two is a top, the other below it.
  const std::set<std::string> cycle{byName["A"].Path, byName["B"].Path};
  EXPECT_TRUE(cycle == std::set<std::string>({"B", "B\\A"}) || cycle == std::set<std::string>({"A", "A\\B"}))
      << byName["A"].Path << " " << byName["B"].Path;
}

TEST_F(OEStoreTest, MessageRecordsAndAThreeBlockBodyInChainOrder) {
  std::string body = "Subject: long\r\nFrom: a@b.c\r\n\r\n";
  for (int i = 0; i < 1200; ++i) body += static_cast<char>('a' + i % 26);
  body += "\r\nlastword\r\n";
  ASSERT_GT(body.size(), 1024u);  // three blocks
  ASSERT_TRUE(WriteDbxFolder(root + "Inbox.dbx", {{"long", "Ann [ann@x.org]", "<1@x>", body, 0x80},
                                                  {"Re: short", "Bob", "<2@x>", "Subject: short\r\n\r\nhi\r\n", 0}}));
  TOEFile file("Inbox.dbx", root);
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(file.ItemCount(), 2);
  bool failed = true;
  const TOEMessageList messages = ReadAll(file, &failed);
  EXPECT_FALSE(failed);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].Subject, "long");
  EXPECT_EQ(messages[0].Sender, "Ann [ann@x.org]");
  EXPECT_EQ(messages[0].MessageId, "<1@x>");
  EXPECT_EQ(messages[0].Flags, 0x80u);
  EXPECT_EQ(messages[1].Subject, "Re: short");
  std::string text;
  ASSERT_TRUE(file.ReadBlockChain(messages[0].BodyOffset, text));
  EXPECT_EQ(text, body);
  TEmailMessage item(true);
  ASSERT_TRUE(file.ReadMessageBody(messages[0].BodyOffset, item));
  item.ReadMimeBody();
  EXPECT_NE(item.Body.find("lastword"), std::string::npos);
}

TEST_F(OEStoreTest, BlockChainsEndAtAWrongOwnOffsetAndAtACycle) {
  TDbxWriter writer;
  const std::uint32_t first = writer.AddBlocks(std::string(1536, 'x'));
  const std::string clean = writer.Bytes();
  writer.SetItemCount(1);
  // The third block's own offset is wrong: the text ends after two.
  writer.PutU32(first + 2 * 528, 7);
  ASSERT_TRUE(writer.Save(root + "wrong.dbx"));
  // The second block leads back to the first: each block is read once.
  writer.Bytes() = clean;
  writer.SetItemCount(1);
  writer.PutU32(first + 528 + 12, first);
  ASSERT_TRUE(writer.Save(root + "cycle.dbx"));
  std::string text;
  TOEFile wrong("wrong.dbx", root);
  ASSERT_TRUE(wrong.ReadBlockChain(first, text));
  EXPECT_EQ(text.size(), 1024u);
  TOEFile cycle("cycle.dbx", root);
  ASSERT_TRUE(cycle.ReadBlockChain(first, text));
  EXPECT_EQ(text.size(), 1024u);
  // A chain into the file's end is a failed read, not a read past it.
  EXPECT_FALSE(cycle.ReadBlockChain(writer.Size() - 100, text));
}

TEST_F(OEStoreTest, ADataAreaIsReadUpTo16KiBAndTextsStopAtTheirEnd) {
  TDbxWriter writer;
  std::string data(20000, 'z');
  data.replace(0, 6, "early\0", 6);
  writer.SetItemCount(1);
  // Subject at 0 (ends at its zero byte), sender beyond 16 KiB (empty), id
  // unterminated up to the area's end.
  const std::uint32_t object = writer.AddObject({{8, 0}, {13, 18000}, {7, 6}}, data);
  writer.SetRoot(writer.AddNode({{object, 0}}));
  ASSERT_TRUE(writer.Save(root + "big.dbx"));
  TOEFile file("big.dbx", root);
  const TOEMessageList messages = ReadAll(file);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Subject, "early");
  EXPECT_TRUE(messages[0].Sender.empty());
  EXPECT_EQ(messages[0].MessageId.size(), TOEFile::kMaxDataArea - 6);
}

TEST_F(OEStoreTest, TextsAreUtf8WithWindows1252AtTheEdge) {
  EXPECT_EQ(OEText(std::string("caf\xE9\0", 5), 0), "caf\xC3\xA9");
  EXPECT_EQ(OEText("caf\xC3\xA9", 0), "caf\xC3\xA9");
  EXPECT_EQ(OEText("abc\x01" "def", 0), "abc");
  EXPECT_EQ(OEText("abc", 7), "");
}

// Each crafted file of the hostile table is walked to its end: no crash, no
// read past the end, and the faults that lose records say so (the folder is
// then not finished).
TEST_F(OEStoreTest, CraftedFilesEndEveryWalk) {
  struct Expected {
    std::size_t records;
    bool failed;
  };
  const std::map<std::string, Expected> expected = {
      {"root past the end", {0, true}},
      {"node own offset wrong", {0, false}},
      {"record own offset wrong", {0, true}},
      {"record past the end", {0, true}},
      {"node cycle", {1, false}},
      {"depth 6,000", {0, true}},
      {"entry count 255, short file", {0, true}},
      {"property count 255, short file", {0, true}},
      {"length 0xFFFFFFFF", {1, false}},
      {"item count 0", {0, false}},
      {"item count negative", {0, false}},
      {"body block past the end", {1, false}},
      {"block chain cycle", {1, false}},
      {"data area over 16 KiB, unterminated text", {1, false}},
      {"unterminated text at the end", {1, false}},
  };
  const auto files = HostileDbxFiles();
  ASSERT_EQ(files.size(), expected.size());
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    WriteFile(root + "case.dbx", bytes);
    TOEFile file("case.dbx", root);
    bool failed = false;
    const TOEMessageList messages = ReadAll(file, &failed);
    EXPECT_EQ(messages.size(), expected.at(name).records);
    EXPECT_EQ(failed, expected.at(name).failed);
    EXPECT_EQ(file.TooDeep(), name == "depth 6,000");
    for (const TOEMessageInfo& m : messages) {
      TEmailMessage item(true);
      file.ReadMessageBody(m.BodyOffset, item);
    }
  }
}

TEST_F(OEStoreTest, AGrownFileIsSeenAndItsCountReadAgain) {
  ASSERT_TRUE(WriteDbxFolder(root + "Inbox.dbx", {{"one", "a", "<1>", "Subject: one\r\n\r\n1\r\n"}}));
  TOEFile file("Inbox.dbx", root);
  EXPECT_FALSE(file.CheckChanged());
  ASSERT_TRUE(WriteDbxFolder(root + "Inbox.dbx", {{"one", "a", "<1>", "Subject: one\r\n\r\n1\r\n"},
                                                  {"two", "a", "<2>", "Subject: two\r\n\r\n2\r\n"}}));
  EXPECT_TRUE(file.CheckChanged());
  EXPECT_EQ(file.ItemCount(), 2);
  EXPECT_EQ(ReadAll(file).size(), 2u);
}

TEST_F(OEStoreTest, BulkAllocationsAreZeroedAndCapped) {
  TOEBulk bulk;
  EXPECT_EQ(bulk.Alloc(TOEBulk::kChunkSize + 1), nullptr);
  const char* a = static_cast<const char*>(bulk.Alloc(16));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(std::string(a, 16), std::string(16, '\0'));
  bulk.Alloc(TOEBulk::kChunkSize - 8);
  EXPECT_EQ(bulk.ChunkCount(), 2u);
  EXPECT_EQ(bulk.Keep("abc"), "abc");
}

TEST_F(OEStoreTest, EmlHeaderValuesCannotAddLines) {
  EXPECT_EQ(EmlHeaderValue("Hi\r\nBcc: x@y.z"), "HiBcc: x@y.z");
  EXPECT_EQ(EmlHeaderValue("plain"), "plain");
}

}  // namespace
}  // namespace ondo::test
