/*
 * Runs a message store kept in an SQLite file through import, reading, editing and searching. The
 * fixture creates an empty store at path_ before each of its tests. A test imports JSON into that
 * path first and opens the store afterwards, then reaches folders and messages through entry ids
 * read from tables or properties. Whole stores are compared as dump text, single values through
 * properties. The clock and the size threshold come from a test hook shared by the process, so the
 * fixture resets it after each test.
 */
#include "platform/mapi/sqlitestore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/mapi/mapilog.h"
#include "platform/mapi/storedump.h"
#include "platform/mapi/storejson.h"
#include "platform/mapi/testhook.h"
#include "tests/support/pstfixture.h"
#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

using namespace platform;
using namespace platform::mapi;

const std::string kFixture = PstFixturePath();

// A failed dump is only recorded, and whatever text was written is still returned, so the caller's
// comparison may fail as well.
std::string Dump(IMsgStore* store) {
  std::ostringstream out;
  EXPECT_EQ(DumpStore(store, out), S_OK);
  return out.str();
}

// The dump's lines without their entry-id column.
std::string WithoutEntryIds(const std::string& dump) {
  std::stringstream in(dump);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    // Without a tab, find gives npos and the whole line counts as the kind.
    const std::string kind = line.substr(0, line.find('\t'));
    if (kind == "store" || kind == "folder" || kind == "message") {
      // With "store\tAB12\tMine", a is 5 and b is 10, so five characters go and "store\tMine"
      // remains. Without a second tab the erase runs to the end of the line.
      const std::size_t a = line.find('\t'), b = line.find('\t', a + 1);
      line.erase(a, b - a);
    }
    out += line + "\n";
  }
  return out;
}

// Uses EXPECT because gtest's ASSERT macros need a function returning void. After a failure the
// test goes on with whatever pointer the open left behind.
ComPtr<IMsgStore> Open(const std::string& path) {
  ComPtr<IMsgStore> store;
  EXPECT_EQ(OpenStoreFile(path, store.ReleaseAndGetAddressOf()), S_OK);
  return store;
}

// The template argument picks both the interface id sent to the store and the type returned. An
// empty entry id opens the root folder, which is how the tests get their first folder.
template <class I>
ComPtr<I> OpenEntry(IMsgStore* store, const std::string& entryId, ULONG flags = 0) {
  ComPtr<IUnknown> object;
  ComPtr<I> out;
  ULONG type = 0;
  EXPECT_EQ(store->OpenEntry(entryId, &I::kIid, flags, &type, object.ReleaseAndGetAddressOf()), S_OK);
  object.As(&out);
  return out;
}

class SqliteStoreTest : public ::testing::Test {
 protected:
  // CreateSqliteStore refuses a path that already exists, so TestRoot must not hold a store.db
  // from an earlier test.
  void SetUp() override {
    path_ = TestRoot() + "/store.db";
    ASSERT_EQ(CreateSqliteStore(path_, "Mine"), S_OK);
  }
  // Runs after a failed ASSERT too, so a fixed clock or a small threshold does not leak into the
  // next test.
  void TearDown() override { OverrideMapiTestHook(TestHook{}); }
  std::string path_;
};

TEST_F(SqliteStoreTest, AnExportedPstImportedDumpsTheSame) {
  ComPtr<IMsgStore> pst = Open(kFixture);
  std::string json, error;
  ASSERT_EQ(ExportStoreJson(pst.Get(), &json), S_OK);
  ASSERT_EQ(ImportStoreJson(path_, json, &error), S_OK) << error;
  ComPtr<IMsgStore> ours = Open(path_);
  const std::string theirs = Dump(pst.Get()), mine = Dump(ours.Get());
  // The store line is compared as well, so the import has to carry over the store's name and not
  // keep "Mine" from SetUp.
  EXPECT_EQ(WithoutEntryIds(mine), WithoutEntryIds(theirs));
  EXPECT_NE(mine, theirs);  // the entry ids are the store's own
  std::stringstream lines(mine);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("message\t", 0) != 0) continue;
    // "message\t" takes 8 characters, so the entry id fills positions 8 to 55 as 48 upper-case hex
    // digits, and the next tab stands at 56.
    EXPECT_EQ(line.substr(8, 48).find_first_not_of("0123456789ABCDEF"), std::string::npos) << line;
    EXPECT_EQ(line[56], '\t') << line;
  }
  // The special folders and times came along.
  SPropValue wastebasket;
  // Entry ids differ between the two stores, so the import must turn this property into the new
  // folder's id. A value copied from the PST would not open here.
  ASSERT_EQ(HrGetOneProp(ours.Get(), PR_IPM_WASTEBASKET_ENTRYID, &wastebasket), S_OK);
  ComPtr<IMAPIFolder> bin = OpenEntry<IMAPIFolder>(ours.Get(), wastebasket.bin);
  SPropValue name;
  ASSERT_EQ(HrGetOneProp(bin.Get(), PR_DISPLAY_NAME, &name), S_OK);
  EXPECT_EQ(name.bin, "Éléments supprimés");
}

TEST_F(SqliteStoreTest, WritesStampTheMessageAndMoveAndDeleteWork) {
  // Set before the import, so the later check for 5 also shows that a "modified" time in the JSON
  // wins over the clock.
  OverrideMapiTestHook(ParseTestHook("clock=1000"));
  const std::string fixture = R"({"root": {"folders": [
      {"name": "Inbox", "messages": [{"subject": "one", "modified": 5}, {"subject": "two", "modified": 6}]},
      {"name": "Archive"}]}})";
  std::string error;
  ASSERT_EQ(ImportStoreJson(path_, fixture, &error), S_OK) << error;
  ComPtr<IMsgStore> store = Open(path_);
  ComPtr<IMAPIFolder> root = OpenEntry<IMAPIFolder>(store.Get(), {});
  ComPtr<IMAPITable> folders;
  ASSERT_EQ(root->GetHierarchyTable(0, folders.ReleaseAndGetAddressOf()), S_OK);
  SRowSet rows;
  // The test relies on rows coming in the order of the JSON, Inbox before Archive, and on the
  // entry id being the first default column.
  ASSERT_EQ(folders->QueryRows(2, 0, &rows), S_OK);
  ASSERT_EQ(rows.size(), 2u);
  ComPtr<IMAPIFolder> inbox = OpenEntry<IMAPIFolder>(store.Get(), rows[0].lpProps[0].bin, MAPI_MODIFY);
  ComPtr<IMAPIFolder> archive = OpenEntry<IMAPIFolder>(store.Get(), rows[1].lpProps[0].bin, MAPI_MODIFY);
  ComPtr<IMAPITable> contents;
  ASSERT_EQ(inbox->GetContentsTable(0, contents.ReleaseAndGetAddressOf()), S_OK);
  ASSERT_EQ(contents->SetColumns({PR_ENTRYID, PR_LAST_MODIFICATION_TIME}, 0), S_OK);
  // rows still holds the two folders. A size of 2 afterwards therefore needs QueryRows to replace
  // the old rows, not append to them.
  ASSERT_EQ(contents->QueryRows(2, 0, &rows), S_OK);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].lpProps[1].li, 5);
  const std::string one = rows[0].lpProps[0].bin, two = rows[1].lpProps[0].bin;

  // Read-only by default; a change through a modifiable one stamps the clock.
  ComPtr<IMessage> readOnly = OpenEntry<IMessage>(store.Get(), one);
  EXPECT_EQ(readOnly->SetProps({SPropValue::Bytes(PR_SUBJECT, "x")}), MAPI_E_NO_ACCESS);
  ComPtr<IMessage> message = OpenEntry<IMessage>(store.Get(), one, MAPI_MODIFY);
  ASSERT_EQ(message->SetProps({SPropValue::Bytes(PR_SUBJECT, "one again")}), S_OK);
  SPropValue stamp;
  // The new value is read back without any separate save call: SetProps alone changes the subject
  // and moves the time from 5 to 1000.
  ASSERT_EQ(HrGetOneProp(message.Get(), PR_LAST_MODIFICATION_TIME, &stamp), S_OK);
  EXPECT_EQ(stamp.li, 1000);

  ASSERT_EQ(inbox->CopyMessages({one}, archive.Get(), MESSAGE_MOVE), S_OK);
  ASSERT_EQ(inbox->DeleteMessages({two}, 0), S_OK);
  // Deleting an id that is already gone is an error, not a silent success.
  EXPECT_EQ(inbox->DeleteMessages({two}, 0), MAPI_E_NOT_FOUND);
  SPropValue count;
  ASSERT_EQ(HrGetOneProp(inbox.Get(), PR_CONTENT_COUNT, &count), S_OK);
  // Inbox started with two messages; one moved and one deleted leave 0, and Archive goes from 0 to
  // 1. The folder objects were opened before the changes, so their counts must not be stale.
  EXPECT_EQ(count.l, 0);
  ASSERT_EQ(HrGetOneProp(archive.Get(), PR_CONTENT_COUNT, &count), S_OK);
  EXPECT_EQ(count.l, 1);
  const std::string dump = Dump(store.Get());
  EXPECT_NE(dump.find("\t\\Archive\tone again\t"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("\ttwo\t"), std::string::npos) << dump;
}

TEST_F(SqliteStoreTest, NamedPropertiesAndBigValues) {
  const std::string fixture = R"({"root": {"messages": [{"subject": "0123456789abcdef", "named": [
      {"guid": "{00062008-0000-0000-C000-000000000046}", "lid": 34064, "type": "long", "value": 7},
      {"guid": "{00020329-0000-0000-C000-000000000046}", "name": "Keywords", "type": "string", "value": "k"}]}]}})";
  std::string error;
  ASSERT_EQ(ImportStoreJson(path_, fixture, &error), S_OK) << error;
  ComPtr<IMsgStore> store = Open(path_);
  MAPINAMEID byId{*ParseGuid("{00062008-0000-0000-C000-000000000046}"), false, 34064, {}};
  MAPINAMEID byName{*ParseGuid("{00020329-0000-0000-C000-000000000046}"), true, 0, "Keywords"};
  MAPINAMEID unknown{*ParseGuid("{00020329-0000-0000-C000-000000000046}"), true, 0, "Nothing"};
  SPropTagArray tags;
  // Flags of 0 ask for no new ids, so the unknown name yields a warning and a PT_ERROR tag in its
  // own position. The tags stay in the order of the names, and the two known ones remain usable.
  EXPECT_EQ(store->GetIDsFromNames({byId, byName, unknown}, 0, &tags), MAPI_W_ERRORS_RETURNED);
  ASSERT_EQ(tags.size(), 3u);
  EXPECT_GE(PROP_ID(tags[0]), 0x8000u);
  EXPECT_EQ(PROP_TYPE(tags[2]), PT_ERROR);
  ComPtr<IMAPIFolder> root = OpenEntry<IMAPIFolder>(store.Get(), {});
  ComPtr<IMAPITable> contents;
  root->GetContentsTable(0, contents.ReleaseAndGetAddressOf());
  OverrideMapiTestHook(ParseTestHook("threshold=8"));
  // CHANGE_PROP_TYPE keeps the property id and sets the type the column is read as.
  contents->SetColumns({PR_ENTRYID, CHANGE_PROP_TYPE(tags[0], PT_LONG), CHANGE_PROP_TYPE(tags[1], PT_STRING8), PR_SUBJECT}, 0);
  SRowSet rows;
  ASSERT_EQ(contents->QueryRows(1, 0, &rows), S_OK);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].lpProps[1].l, 7);
  EXPECT_EQ(rows[0].lpProps[2].bin, "k");
  // The subject has 16 characters against a threshold of 8, so only its cell becomes an error. The
  // row is still returned, with the number and the one-character string intact.
  EXPECT_EQ(rows[0].lpProps[3].err, MAPI_E_NOT_ENOUGH_MEMORY);
}

TEST_F(SqliteStoreTest, AMalformedFixtureChangesNothing) {
  const std::string before = ReadAll(path_);
  std::string error;
  // The first text fails as JSON. The other two parse but hold a bad GUID and an unknown role, so
  // they must be refused while their content is checked.
  for (const char* fixture : {"not json", R"({"root": {"messages": [{"subject": "s", "named": [{"guid": "x"}]}]}})",
                              R"({"root": {"name": "r", "role": "attic"}})"}) {
    EXPECT_EQ(ImportStoreJson(path_, fixture, &error), MAPI_E_INVALID_PARAMETER) << fixture;
    EXPECT_FALSE(error.empty());
  }
  ComPtr<IMsgStore> store = Open(path_);
  // An empty store dumps as its store line alone. Any folder or message left over from a refused
  // import would add a line.
  EXPECT_EQ(WithoutEntryIds(Dump(store.Get())), "store\tMine\n");
  EXPECT_EQ(CreateSqliteStore(path_, "again"), MAPI_E_COLLISION);
}

TEST(StoreFileTest, ContentDecidesTheKindOfStore) {
  struct Case {
    const char* name;
    std::string bytes;
    HRESULT result;
  };
  // The explicit length keeps the closing NUL, which the constructor taking only a C string would
  // drop.
  const std::string sqliteHead("SQLite format 3\0", 16);
  for (const Case& c : {Case{"text", "hello, world", MAPI_E_CORRUPT_STORE}, Case{"empty", "", MAPI_E_CORRUPT_STORE},
                        Case{"sqlite head only", sqliteHead + std::string(100, '\0'), MAPI_E_CORRUPT_STORE}}) {
    const std::string path = TestRoot() + "/" + c.name;
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the store is opened.
    std::ofstream(path, std::ios::binary) << c.bytes;
    std::vector<std::string> log;
    SetMapiLogSink([&](const std::string& line) { log.push_back(line); });
    ComPtr<IMsgStore> store;
    EXPECT_EQ(OpenStoreFile(path, store.ReleaseAndGetAddressOf()), c.result) << c.name;
    // The sink refers to log, which ends with this pass of the loop, so it has to be removed
    // before then.
    SetMapiLogSink(nullptr);
    EXPECT_EQ(log.size(), 1u) << c.name;
  }
  ComPtr<IMsgStore> store;
  EXPECT_EQ(OpenStoreFile(TestRoot() + "/missing", store.ReleaseAndGetAddressOf()), MAPI_E_NOT_FOUND);
}

}  // namespace
}  // namespace ondo::test

namespace ondo::test {
namespace {

TEST_F(SqliteStoreTest, FindRowGreaterThanOverStoredTimes) {
  const std::string fixture = R"({"root": {"messages": [{"subject": "a", "modified": 30}, {"subject": "b", "modified": 10},
      {"subject": "c", "modified": 40}, {"subject": "d"}]}})";
  std::string error;
  ASSERT_EQ(ImportStoreJson(path_, fixture, &error), S_OK) << error;
  ComPtr<IMsgStore> store = Open(path_);
  ComPtr<IMAPIFolder> root = OpenEntry<IMAPIFolder>(store.Get(), {});
  ComPtr<IMAPITable> contents;
  ASSERT_EQ(root->GetContentsTable(0, contents.ReleaseAndGetAddressOf()), S_OK);
  // Only the subject is a column, so FindRow has to compare a property that the table does not
  // show.
  ASSERT_EQ(contents->SetColumns({PR_SUBJECT}, 0), S_OK);
  struct Case {
    std::int64_t after;
    BOOKMARK origin;
    std::int32_t skip;  // rows moved past first
    const char* subject;  // "" when none matches
  };
  // "d" has no stored time but the import's stamp (now), later than all.
  for (const Case& c : {Case{20, BOOKMARK_BEGINNING, 0, "a"}, Case{30, BOOKMARK_BEGINNING, 0, "c"},
                        Case{20, BOOKMARK_CURRENT, 1, "c"}, Case{1LL << 60, BOOKMARK_BEGINNING, 0, ""}}) {
    // Placing the cursor matters for the BOOKMARK_CURRENT case: skipping one row starts that
    // search at "b", so "a" is not found again.
    ASSERT_EQ(contents->SeekRow(BOOKMARK_BEGINNING, c.skip, nullptr), S_OK);
    SRestriction r;
    r.ulPropTag = PR_LAST_MODIFICATION_TIME;
    r.value = SPropValue::Time(PR_LAST_MODIFICATION_TIME, c.after);
    // The match is strictly greater and follows table order, not time order. After 20 the first
    // hit is "a" with 30; after 30, "a" no longer counts and "b" with 10 is too early, so "c" with
    // 40 is found.
    const HRESULT hr = contents->FindRow(r, c.origin, 0);
    if (*c.subject == '\0') {
      EXPECT_EQ(hr, MAPI_E_NOT_FOUND) << c.after;
      continue;
    }
    ASSERT_EQ(hr, S_OK) << c.after;
    SRowSet rows;
    // FindRow leaves the cursor on the matching row, so reading one row returns the match itself.
    ASSERT_EQ(contents->QueryRows(1, 0, &rows), S_OK);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].lpProps[0].bin, c.subject) << c.after;
  }
}

}  // namespace
}  // namespace ondo::test
