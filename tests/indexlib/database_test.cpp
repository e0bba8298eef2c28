// Databases through the library's interfaces: numbering, stored fields,
// look-ups by field, writers, load events, erase and the files it keeps.
#include <gmock/gmock.h>

#include <filesystem>
#include <regex>

#include "tests/indexlib/fixture.h"

namespace ondo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Tests databases as a client of the library sees them: items go in through a writer, come back by
// field look-up or word search, and survive a commit and a new core. Item numbers are given out
// from 0 in the order of adding, so most expected results are simply positions in that order. Many
// calls return S_OK and report refusal in a separate status, which is why both are checked. Tests
// that reopen a database first commit, then replace core_, since that stands for a restart of the
// program.
class DatabaseTest : public IndexTest {};

TEST_F(DatabaseTest, NumbersAreDenseNeverReusedAndLastAddedSurvivesARestart) {
  {
    auto db = OpenDatabase();
    // An empty database reports -1, since 0 is already a valid item number.
    int32_t last = 0;
    ASSERT_EQ(db->LastAddedItem(&last), S_OK);
    EXPECT_EQ(last, -1);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(AddTestItem(db.Get(), {{kName, "n" + std::to_string(i)}}), i);
    ASSERT_EQ(db->DeleteItem(Writer(db.Get()).Get(), 2, -1), S_OK);
    // The deleted last number still counts: the next one is 3.
    EXPECT_EQ(AddTestItem(db.Get(), {{kName, "n3"}}), 3);
    ASSERT_EQ(db->DeleteItem(Writer(db.Get()).Get(), 3, -1), S_OK);
    // Committed while the database is still held; the block then releases it, so the new core
    // below has to read everything back from the files.
    Commit(core_.Get());
  }
  core_ = MakeCore();
  auto db = OpenDatabase();
  // Starts at a value the call never gives, so an untouched variable can't pass for the empty
  // answer -1.
  int32_t last = -5;
  ASSERT_EQ(db->LastAddedItem(&last), S_OK);
  // Items 2 and 3 are both deleted, yet the last number stays 3. Falling back to the highest live
  // item would give 1 and hand out 2 and 3 again.
  EXPECT_EQ(last, 3);
  // ItemExists covers every number given out; deleted ones say so.
  for (int32_t n = -1; n <= 5; ++n) {
    // Numbers outside 0 to 3 are neither existing nor deleted, while 2 and 3 are both, so a caller
    // has to ask both questions to know that an item is live.
    bool exists = false, deleted = true;
    ASSERT_EQ(db->ItemExists(n, &exists), S_OK);
    ASSERT_EQ(db->IsItemDeleted(n, &deleted), S_OK);
    EXPECT_EQ(exists, n >= 0 && n <= 3) << n;
    EXPECT_EQ(deleted, n == 2 || n == 3) << n;
  }
  // Numbering goes on after the reopened database's last number, not after its last live item.
  EXPECT_EQ(AddTestItem(db.Get(), {{kName, "n4"}}), 4);
  EXPECT_THAT(Find(db.Get(), kFindAll, "", -1), ElementsAre(0, 1, 4));
}

TEST_F(DatabaseTest, ReadsSeeOwnWritesBeforeAnyCommit) {
  auto db = OpenDatabase();
  // The uid is larger than a signed 32-bit number can hold, so it has to be kept and compared as
  // text.
  const int32_t a = AddTestItem(db.Get(), {{kName, "a.txt"}, {kPath, "/home/u/docs/"}, {kUid, "4000000000"}});
  EXPECT_THAT(Find(db.Get(), kFindExact, "4000000000", kUid), ElementsAre(a));
  EXPECT_THAT(Find(db.Get(), kFindPrefix, "/home/u/", kPath), ElementsAre(a));
  EXPECT_EQ(Field(db.Get(), kName, a), "a.txt");
  EXPECT_THAT(SearchFor(db.Get(), "a.txt"), ElementsAre(a));
  // No commit happens in this test: the deletion must reach field look-ups, word searches and
  // stored field reads at once.
  ASSERT_EQ(db->DeleteItem(Writer(db.Get()).Get(), a, -1), S_OK);
  EXPECT_THAT(Find(db.Get(), kFindExact, "4000000000", kUid), IsEmpty());
  EXPECT_THAT(SearchFor(db.Get(), "a"), IsEmpty());
  EXPECT_EQ(Field(db.Get(), kName, a), "");
}

TEST_F(DatabaseTest, FindByFieldComparesBytesAndNeverTreatsValuesAsPatterns) {
  auto db = OpenDatabase();
  // The position of each path is its item number, so the expected lists below refer to this order.
  // The last path is empty.
  const std::vector<std::string> paths = {
      "/data/a/", "/data/a/b/", "/data/ab/", "/Data/a/", "/data/a%/", "/data/a_/", "/data/\xC3\xA9/", "/data/\xFF/",
      "/data/\xFF\xFF/x", ""};
  for (const std::string& p : paths) AddTestItem(db.Get(), {{kPath, p}, {kName, "n"}});
  struct Case {
    int32_t mode;
    std::string value;
    std::vector<int32_t> expected;
  };
  // Prefix "/data/a" takes 0, 1, 2, 4 and 5 but not 3, whose D is a capital. "%" and "_" stand for
  // themselves. "/data/\xC3" ends in the middle of a two-byte letter and still matches. The \xFF
  // cases matter for a look-up by range, because the highest byte can't be raised by one to get
  // the upper end. An empty prefix matches all ten items, an empty exact value only item 9.
  const std::vector<Case> cases = {
      {kFindPrefix, "/data/a/", {0, 1}},
      {kFindPrefix, "/data/a", {0, 1, 2, 4, 5}},
      {kFindPrefix, "/data/a%", {4}},
      {kFindPrefix, "/data/a_", {5}},
      {kFindPrefix, "/data/\xC3", {6}},
      {kFindPrefix, "/data/\xFF", {7, 8}},
      {kFindPrefix, "/data/\xFF\xFF", {8}},
      {kFindPrefix, "%", {}},
      {kFindPrefix, "", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {kFindExact, "/data/a/", {0}},
      {kFindExact, "/data/A/", {}},
      {kFindExact, "/data/a", {}},
      {kFindExact, "' OR 1=1 --", {}},
      {kFindExact, "", {9}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Find(db.Get(), c.mode, c.value, kPath), c.expected) << c.mode << " " << c.value;
  }
  ComPtr<IOndoItemResult> result;
  // Look-ups by the body, by an unknown field and by an unknown mode fail with an error; an empty
  // result would hide the mistake from the caller.
  EXPECT_NE(db->FindByField(kFindExact, "x", kBody, result.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_NE(db->FindByField(kFindExact, "x", 99, result.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_NE(db->FindByField(7, "x", kPath, result.ReleaseAndGetAddressOf()), S_OK);
}

TEST_F(DatabaseTest, StoredFieldsCompositesCapsAndFieldList) {
  auto db = OpenDatabase();
  const std::string longBody(3000, 'x');
  auto item = platform::MakeCom<FakeItem>();
  // The subject is built from prefix and topic, so the text given for it directly must be ignored.
  item->values = {{kName, "report.html"}, {kPrefix, "RE: "}, {kTopic, "Budget"}, {kAllow, "alice,bob,carol"},
                  {kBody, "<b>caf\xC3\xA9</b>"}, {kSubject, "ignored"}};
  item->formatted = {{kBody, "caf\xC3\xA9"}};
  int32_t status = kNotTaken;
  ASSERT_EQ(db->AddItem(Writer(db.Get()).Get(), item.Get(), false, &status), S_OK);
  EXPECT_EQ(status, kTaken);
  EXPECT_EQ(Field(db.Get(), kSubject, 0), "RE: Budget");
  // Only the first 10 of the 15 bytes come back: this field is capped when stored.
  EXPECT_EQ(Field(db.Get(), kAllow, 0), "alice,bob,");
  // A formatted body keeps its value; its words come from the formatted text.
  EXPECT_EQ(Field(db.Get(), kBody, 0), "<b>caf\xC3\xA9</b>");
  // Found although case and accent differ, since words are folded both when stored and when
  // searched.
  EXPECT_THAT(SearchFor(db.Get(), "CAFE"), ElementsAre(0));
  EXPECT_THAT(SearchFor(db.Get(), "b="), IsEmpty());  // the tag, as a whole word
  // Unknown fields and item numbers read as empty text.
  EXPECT_EQ(Field(db.Get(), 99, 0), "");
  EXPECT_EQ(Field(db.Get(), -1, -1), "");

  // Big values are cut to the item's limit, on a character boundary.
  auto big = platform::MakeCom<FakeItem>();
  // "ab" and the first two-byte letter make 4 bytes; the second letter would end at 6, over the
  // limit of 5, so it is dropped whole instead of being split.
  big->maxBody = 5;
  big->values = {{kBody, "ab\xC3\xA9\xC3\xA9zz"}};
  ASSERT_EQ(db->AddItem(Writer(db.Get()).Get(), big.Get(), false, &status), S_OK);
  EXPECT_EQ(Field(db.Get(), kBody, 1), "ab\xC3\xA9");

  std::string list;
  ASSERT_EQ(db->GetFieldList(&list), S_OK);
  // The empty line between "body" and "refwd" belongs to the format, so a reader that skips empty
  // lines would shift the names after it.
  EXPECT_EQ(list, "name\npath\ndate\nsize\nbody\n\nrefwd\nsubj\ncols\nallow\nuid\n");
  bool indexed = false;
  // The composite subject and the uid are stored without an index of their own, and an unknown
  // field such as 42 answers false without an error.
  for (const auto& [field, expected] : std::vector<std::pair<int32_t, bool>>{
           {kName, true}, {kBody, true}, {kSubject, false}, {kUid, false}, {kColumns, true}, {42, false}}) {
    ASSERT_EQ(db->IsFieldIndexed(field, &indexed), S_OK);
    EXPECT_EQ(indexed, expected) << field;
  }
}

// An item that names its fields is read for those alone: a text it has for
// another field is not stored, and an empty list stores nothing.
class ListedFieldsItem : public ComObject<IOndoIndexItem, IOndoItemFields> {
 public:
  // May hold texts for fields that are missing from the given list; they are the ones that must
  // not be stored.
  std::map<int32_t, std::string> values;
  // GivenFields hands out a pointer into this vector, so it may change only between two AddItem
  // calls, never during one.
  std::vector<int32_t> given;

  // Answers for every field in the map, listed or not, so a library that asked for an unlisted
  // field would get its text and the test would notice.
  HRESULT GetFieldText(int32_t field, std::string* text) override {
    const auto it = values.find(field);
    *text = it == values.end() ? "" : it->second;
    return S_OK;
  }
  HRESULT HasFormattedText(int32_t, bool* has) override {
    *has = false;
    return S_OK;
  }
  HRESULT GetFormattedText(int32_t, std::string* text) override {
    text->clear();
    return S_OK;
  }
  // A limit of 0 does not cut the body to nothing: the test below reads "gamma words" back whole.
  HRESULT MaxBodySize(int32_t* bytes) override {
    *bytes = 0;
    return S_OK;
  }
  // With an empty vector the count is 0 and the pointer may be null, so the reader must go by the
  // count.
  HRESULT GivenFields(const int32_t** fields, int32_t* count) override {
    *fields = given.data();
    *count = static_cast<int32_t>(given.size());
    return S_OK;
  }
};

TEST_F(DatabaseTest, AnItemNamingItsFieldsIsReadForThoseAlone) {
  auto db = OpenDatabase();
  auto item = platform::MakeCom<ListedFieldsItem>();
  item->values = {{kName, "alpha"}, {kPath, "/beta/"}, {kBody, "gamma words"}};
  // The path is left out although the item has a text for it.
  item->given = {kName, kBody};
  int32_t status = kNotTaken;
  ASSERT_EQ(db->AddItem(Writer(db.Get()).Get(), item.Get(), false, &status), S_OK);
  ASSERT_EQ(status, kTaken);
  EXPECT_EQ(Field(db.Get(), kName, 0), "alpha");
  EXPECT_EQ(Field(db.Get(), kBody, 0), "gamma words");
  EXPECT_EQ(Field(db.Get(), kPath, 0), "");
  EXPECT_THAT(SearchFor(db.Get(), "gamma"), ElementsAre(0));
  // The unlisted path must be missing from the words as well as from the stored fields.
  EXPECT_THAT(SearchFor(db.Get(), "beta"), IsEmpty());
  // An empty list still adds an item, here number 1, but with no texts. It must not be taken as
  // "no list given", which would read all fields.
  item->given.clear();
  ASSERT_EQ(db->AddItem(Writer(db.Get()).Get(), item.Get(), false, &status), S_OK);
  ASSERT_EQ(status, kTaken);
  EXPECT_EQ(Field(db.Get(), kName, 1), "");
  // Item 1 has the same name in its map, so finding it here would mean that the name was read
  // after all.
  EXPECT_THAT(SearchFor(db.Get(), "alpha"), ElementsAre(0));
}

// Words of ASCII letters and digits alone, cut at 255 bytes, beside words
// that go on in other letters (read and folded as one word).
TEST_F(DatabaseTest, AsciiWordsAndWordsGoingOnInOtherLetters) {
  auto db = OpenDatabase();
  auto item = platform::MakeCom<FakeItem>();
  // The run of 300 letters is kept as a word of 255. Comma and dot end a word, which gives
  // "tail9", "x" and "y", while an accented letter continues one, so "cafes" and "ete" are whole
  // words.
  item->values = {{kBody, std::string(300, 'Q') + " Tail9,x.Y caf\xC3\xA9s \xC3\x89t\xC3\xA9 end"}};
  int32_t status = kNotTaken;
  ASSERT_EQ(db->AddItem(Writer(db.Get()).Get(), item.Get(), false, &status), S_OK);
  ASSERT_EQ(status, kTaken);
  for (const std::string& word : {std::string(255, 'q'), std::string("TAIL9"), std::string("x"), std::string("y"),
                                  std::string("cafes"), std::string("ete"), std::string("END")}) {
    EXPECT_THAT(SearchFor(db.Get(), word), ElementsAre(0)) << word;
  }
  // "s" would turn up if the word broke at the accented letter, "9" if digits were split from
  // letters.
  for (const char* absent : {"s", "9"}) EXPECT_THAT(SearchFor(db.Get(), absent), IsEmpty()) << absent;
}

TEST_F(DatabaseTest, BatchedFieldReadsGiveWhatSingleReadsGive) {
  auto db = OpenDatabase();
  const int32_t first = AddTestItem(db.Get(), {{kName, "a.txt"}, {kPrefix, "RE: "}, {kTopic, "Plan"}, {kBody, "words"}});
  const int32_t second = AddTestItem(db.Get(), {{kName, "b.txt"}, {kPath, "/x/"}});
  const int32_t gone = AddTestItem(db.Get(), {{kName, "c.txt"}});
  ASSERT_EQ(db->DeleteItem(Writer(db.Get()).Get(), gone, -1), S_OK);
  // Out of number order, with a deleted item and a repeat, so the answer must follow the request
  // and not the order of storage.
  const std::vector<int32_t> items{second, first, gone, first};
  const std::vector<int32_t> fields{kName, kSubject, kPath, kBody, 99};
  std::vector<std::string> texts;
  ASSERT_EQ(db->GetFieldTexts(items.data(), 4, fields.data(), 5, &texts), S_OK);
  ASSERT_EQ(texts.size(), items.size() * fields.size());
  for (size_t i = 0; i < items.size(); ++i) {
    for (size_t j = 0; j < fields.size(); ++j) {
      // Texts lie item by item: with 5 fields, the text of field j for item i is at i * 5 + j, 20
      // texts in all.
      EXPECT_EQ(texts[i * fields.size() + j], Field(db.Get(), fields[j], items[i])) << i << " " << j;
    }
  }
  // Two fixed values, in case single and batched reads are wrong in the same way. The first is the
  // subject of "b.txt", which has neither prefix nor topic.
  EXPECT_EQ(texts[1], "");
  EXPECT_EQ(texts[5 + 1], "RE: Plan");

  const int32_t unknown[] = {first, 1000};
  // A number never given out fails the whole call and empties the list, even though the first item
  // is valid. A deleted item, as above, only reads as empty.
  EXPECT_NE(db->GetFieldTexts(unknown, 2, fields.data(), 5, &texts), S_OK);
  EXPECT_TRUE(texts.empty());
}

TEST_F(DatabaseTest, ColumnBlockAndColumnSearchesScopeTheWords) {
  auto db = OpenDatabase();
  AddTestItem(db.Get(), {{kName, "alpha"}, {kPath, "/beta/"}, {kBody, "gamma"}});
  AddTestItem(db.Get(), {{kName, "beta"}, {kBody, "alpha"}});
  EXPECT_THAT(SearchFor(db.Get(), "alpha"), ElementsAre(0, 1));
  EXPECT_THAT(SearchFor(db.Get(), "alpha", kName), ElementsAre(0));
  // The column block covers name and path but not the body, so item 1, with "alpha" only in its
  // body, is left out.
  EXPECT_THAT(SearchFor(db.Get(), "alpha", kColumns), ElementsAre(0));
  EXPECT_THAT(SearchFor(db.Get(), "gamma", kColumns), IsEmpty());
  // Both words are required, but in any order and in different fields.
  EXPECT_THAT(SearchFor(db.Get(), "beta alpha"), ElementsAre(0, 1));
  // A phrase is found inside one field's words, never across two fields.
  EXPECT_THAT(SearchFor(db.Get(), "\"alpha beta\"", kColumns), IsEmpty());
  EXPECT_THAT(SearchFor(db.Get(), "\"alpha beta\""), IsEmpty());
  // Typed text is never query syntax.
  for (const char* odd : {"a\" OR NEAR(", "\"", "alpha*", "NOT alpha", "c0 : alpha", "(((", "-alpha"}) {
    // The results are not compared here; what counts is that such text goes through the search at
    // all.
    SearchFor(db.Get(), odd);
  }
  // Read as plain words this asks for "not" as well, which no item contains.
  EXPECT_THAT(SearchFor(db.Get(), "NOT alpha"), IsEmpty());
}

TEST_F(DatabaseTest, AStoredFieldUpdatedInPlaceKeepsTheItemAndMovesItsColumnWords) {
  auto db = OpenDatabase();
  const int32_t item = AddTestItem(db.Get(), {{kName, "alpha"}, {kPath, "/old/"}, {kBody, "gamma"}, {kUid, "7"}});
  const int32_t other = AddTestItem(db.Get(), {{kName, "beta"}, {kPath, "/keep/"}});
  auto writer = Writer(db.Get());
  // Replaces one field of an existing item without giving it a new number.
  ASSERT_EQ(db->UpdateStoredField(writer.Get(), item, kPath, "/new/"), S_OK);
  EXPECT_EQ(Field(db.Get(), kPath, item), "/new/");
  EXPECT_EQ(Field(db.Get(), kUid, item), "7");
  // The words must move with the value: the new one is found and the old one is gone, or searches
  // would return items for text they no longer have.
  EXPECT_THAT(SearchFor(db.Get(), "new", kColumns), ElementsAre(item));
  EXPECT_THAT(SearchFor(db.Get(), "old"), IsEmpty());
  // The name shares the column block with the path, so renewing the block must put the words of
  // the name back too.
  EXPECT_THAT(SearchFor(db.Get(), "alpha", kColumns), ElementsAre(item));
  EXPECT_THAT(SearchFor(db.Get(), "gamma"), ElementsAre(item));
  EXPECT_THAT(SearchFor(db.Get(), "keep"), ElementsAre(other));
  // A field that has no words of its own, and the refusals.
  ASSERT_EQ(db->UpdateStoredField(writer.Get(), item, kUid, "8"), S_OK);
  EXPECT_EQ(Field(db.Get(), kUid, item), "8");
  // Refused are the body, a composite made from other fields, a number never given out and,
  // further down, a deleted item.
  EXPECT_EQ(db->UpdateStoredField(writer.Get(), item, kBody, "x"), platform::E_INVALIDARG);      // big
  EXPECT_EQ(db->UpdateStoredField(writer.Get(), item, kSubject, "x"), platform::E_INVALIDARG);   // composite
  EXPECT_EQ(db->UpdateStoredField(writer.Get(), 99, kPath, "x"), platform::E_INVALIDARG);
  ASSERT_EQ(db->DeleteItem(writer.Get(), other, -1), S_OK);
  EXPECT_EQ(db->UpdateStoredField(writer.Get(), other, kPath, "x"), platform::E_INVALIDARG);
  Commit(core_.Get());
  // Read once more after the refusals and the commit: neither may disturb the earlier update.
  EXPECT_EQ(Field(db.Get(), kPath, item), "/new/");
}

TEST_F(DatabaseTest, TextFollowsKeepsTheItemOpenUntilTheLastDelivery) {
  auto db = OpenDatabase();
  // The last argument says that text follows, which leaves the item open for AddText.
  const int32_t item = AddTestItem(db.Get(), {{kName, "notes.pdf"}, {kPath, "/docs/"}}, true);
  const int32_t other = AddTestItem(db.Get(), {{kName, "other"}});
  // Open: found by its fields, searched once its row is whole.
  EXPECT_THAT(Find(db.Get(), kFindExact, "/docs/", kPath), ElementsAre(item));
  EXPECT_THAT(SearchFor(db.Get(), "notes"), IsEmpty());
  auto writer = Writer(db.Get());
  int32_t status = kNotTaken;
  // The word is cut between two deliveries. It must be joined before it is indexed, or "creme"
  // below would not be found.
  ASSERT_EQ(db->AddText(writer.Get(), item, "first chunk cr", kBody, false, &status), S_OK);
  EXPECT_EQ(status, kTaken);
  // Field -1 goes on with the body that the previous delivery named.
  ASSERT_EQ(db->AddText(writer.Get(), item, "\xC3\xA8me second", -1, false, &status), S_OK);
  // An empty text is valid here; the flag alone closes the item and makes it searchable.
  ASSERT_EQ(db->AddText(writer.Get(), item, "", -1, true, &status), S_OK);
  EXPECT_EQ(status, kTaken);
  EXPECT_THAT(SearchFor(db.Get(), "creme"), ElementsAre(item));
  // One word from the name and one from the body, so fields and later text end up in the same
  // item.
  EXPECT_THAT(SearchFor(db.Get(), "notes second"), ElementsAre(item));
  EXPECT_EQ(Field(db.Get(), kBody, item), "first chunk cr\xC3\xA8me second");
  // Text for an item that is not open is not taken.
  ASSERT_EQ(db->AddText(writer.Get(), other, "late", kBody, true, &status), S_OK);
  EXPECT_EQ(status, kNotTaken);
  ASSERT_EQ(db->AddText(writer.Get(), item, "late", kBody, false, &status), S_OK);
  EXPECT_EQ(status, kNotTaken);
  EXPECT_THAT(SearchFor(db.Get(), "late"), IsEmpty());
}

TEST_F(DatabaseTest, AFullBodySaysSoAndTakesNoMore) {
  auto db = OpenDatabase();
  auto writer = Writer(db.Get());
  auto item = platform::MakeCom<FakeItem>();
  item->values = {{kName, "big.txt"}};
  // Room for 10 bytes: "abcd " and "efgh" use 9, so one is left.
  item->maxBody = 10;
  int32_t status = kNotTaken;
  ASSERT_EQ(db->AddItem(writer.Get(), item.Get(), true, &status), S_OK);
  ASSERT_EQ(status, kTaken);
  // The third text starts with a two-byte letter. Nothing of it is stored, not even the "x" that
  // would fit alone, because the body must stay an unbroken beginning of the text.
  const struct {
    const char* text;
    int32_t status;
  } deliveries[] = {
      {"abcd ", kTaken},
      {"efgh", kTaken},
      {"\xC3\xA9xyz", kBodyFull},  // one byte of room: the two-byte letter does not fit
      {"more", kBodyFull},
  };
  for (const auto& d : deliveries) {
    ASSERT_EQ(db->AddText(writer.Get(), 0, d.text, -1, false, &status), S_OK);
    EXPECT_EQ(status, d.status) << d.text;
  }
  // Closed when it filled: searched at once; the last delivery changes nothing.
  EXPECT_THAT(SearchFor(db.Get(), "efgh"), ElementsAre(0));
  // A sender that had not yet stopped still gets the "full" answer for its last delivery. After
  // that the item is forgotten, and one more delivery is simply not taken.
  ASSERT_EQ(db->AddText(writer.Get(), 0, "", -1, true, &status), S_OK);
  EXPECT_EQ(status, kBodyFull);
  ASSERT_EQ(db->AddText(writer.Get(), 0, "again", -1, true, &status), S_OK);
  EXPECT_EQ(status, kNotTaken);
  EXPECT_EQ(Field(db.Get(), kBody, 0), "abcd efgh");
  EXPECT_THAT(SearchFor(db.Get(), "more"), IsEmpty());
}

TEST_F(DatabaseTest, ChangeCountMovesOnEveryChange) {
  auto db = OpenDatabase();
  int32_t before = 0, after = 0;
  db->ChangeCount(&before);
  // Left open, so that the first step below has an item to close.
  const int32_t item = AddTestItem(db.Get(), {{kName, "x"}}, true);
  const auto changes = [&](auto step) {
    // Read anew before each step, so every change is measured alone. Only a difference counts, not
    // its size or direction.
    db->ChangeCount(&before);
    step();
    db->ChangeCount(&after);
    return after != before;
  };
  auto writer = Writer(db.Get());
  int32_t status = 0;
  EXPECT_TRUE(changes([&] { db->AddText(writer.Get(), item, "t", -1, true, &status); }));
  EXPECT_TRUE(changes([&] { AddTestItem(db.Get(), {{kName, "y"}}); }));
  EXPECT_TRUE(changes([&] { db->DeleteItem(writer.Get(), item, 1); }));
  EXPECT_TRUE(changes([&] { db->Erase(); }));
  // A plain look-up must leave the count alone, or anyone who watches it would see changes where
  // there are none.
  EXPECT_FALSE(changes([&] { Find(db.Get(), kFindAll, "", -1); }));
}

TEST_F(DatabaseTest, LoadEventsComeInTheirOrder) {
  auto events = platform::MakeCom<RecordingLoadEvents>();
  {
    auto db = OpenDatabase(9);
    db->SetLoadEvents(events.Get());
    bool ok = false;
    // Starts true, so the false that is expected before the first load must come from the call.
    bool loaded = true;
    ASSERT_EQ(db->IsLoadState(kLoadStateLoaded, &loaded), S_OK);
    EXPECT_FALSE(loaded);
    ASSERT_EQ(db->Load(&ok), S_OK);
    EXPECT_TRUE(ok);
    // A second load succeeds without repeating events: the list below holds one set of four.
    ASSERT_EQ(db->Load(&ok), S_OK);
    ASSERT_EQ(db->IsLoadState(kLoadStateLoaded, &loaded), S_OK);
    EXPECT_TRUE(loaded);
    // No file before: made afresh, which is a reset.
    EXPECT_THAT(events->events, ElementsAre("starting 9 1", "reset 9", "completing 9 1", "finished 9 1"));

    events->events.clear();
    bool needs = true;
    // Creating the files is not a pending change; the first added item is.
    ASSERT_EQ(db->NeedsFlush(&needs), S_OK);
    EXPECT_FALSE(needs);
    AddTestItem(db.Get(), {{kName, "x"}});
    ASSERT_EQ(db->NeedsFlush(&needs), S_OK);
    EXPECT_TRUE(needs);
    bool idle = true, finished = false;
    // One step is enough for a single item, and the listener hears of it as another "finished"
    // event with a different last number.
    ASSERT_EQ(db->FlushStep(&idle, &finished), S_OK);
    EXPECT_TRUE(finished);
    EXPECT_THAT(events->events, ElementsAre("finished 9 4"));

    events->events.clear();
    // Erasing reports a reset and a finish but no start or completion, since nothing is loaded.
    ASSERT_EQ(db->Erase(), S_OK);
    EXPECT_THAT(events->events, ElementsAre("reset 9", "finished 9 1"));
  }
  // Opened again as it is: a plain open.
  AddTestItem(OpenDatabase(9).Get(), {{kName, "kept?"}});
  Commit(core_.Get());
  core_ = MakeCore();
  {
    auto db = OpenDatabase(9);
    events->events.clear();
    // Set after opening and before loading; a listener set later would miss the first events.
    db->SetLoadEvents(events.Get());
    bool ok = false;
    ASSERT_EQ(db->Load(&ok), S_OK);
    // The field definitions match those stored, so no "reset" appears.
    EXPECT_THAT(events->events, ElementsAre("starting 9 1", "completing 9 1", "finished 9 3"));
    db->SetLoadEvents(nullptr);
  }
  // Other field definitions next time: the stored items are dropped.
  core_ = MakeCore();
  ComPtr<IOndoDatabase> db;
  ASSERT_EQ(core_->CreateDatabase(9, "C", "name", 0, folder_, "vantrel", db.ReleaseAndGetAddressOf()), S_OK);
  DefineTestFields(db.Get());
  // Defines the uid again, differently from the stored definition. This has to happen before the
  // first load, which compares the two.
  db->DefineField(kUid, "uid", -1, -1, 6, 2, false, true, false, -1);
  events->events.clear();
  db->SetLoadEvents(events.Get());
  bool ready = false;
  // Asking for readiness loads the database by itself: the events below come without a call to
  // Load.
  ASSERT_EQ(db->IsReady(&ready), S_OK);
  EXPECT_TRUE(ready);
  EXPECT_THAT(events->events, ElementsAre("starting 9 1", "reset 9", "completing 9 1", "finished 9 1"));
  // The item committed earlier is gone, as stored rows can't be read under other definitions.
  EXPECT_THAT(Find(db.Get(), kFindAll, "", -1), IsEmpty());
}

TEST_F(DatabaseTest, EraseDropsEverythingRestartsNumberingAndRetiresWriters) {
  auto db = OpenDatabase();
  AddTestItem(db.Get(), {{kName, "one"}});
  AddTestItem(db.Get(), {{kName, "two"}});
  Commit(core_.Get());
  // Obtained before the erase, so it belongs to the contents that are about to go.
  auto old = Writer(db.Get());
  ASSERT_EQ(db->Erase(), S_OK);
  bool empty = false;
  ASSERT_EQ(db->IsEmpty(&empty), S_OK);
  EXPECT_TRUE(empty);
  int32_t last = 0;
  db->LastAddedItem(&last);
  EXPECT_EQ(last, -1);
  auto item = platform::MakeCom<FakeItem>();
  int32_t status = kTaken;
  // The old writer must fail, or a scan still running could put items into the fresh database. The
  // status starts as taken, so the refusal must have written it.
  EXPECT_NE(db->AddItem(old.Get(), item.Get(), false, &status), S_OK);
  EXPECT_EQ(status, kNotTaken);
  // Unlike a deletion, an erase starts the numbers again from 0.
  EXPECT_EQ(AddTestItem(db.Get(), {{kName, "three"}}), 0);
  EXPECT_THAT(SearchFor(db.Get(), "one"), IsEmpty());
}

TEST_F(DatabaseTest, WritersOfAnotherDatabaseAreRefused) {
  auto a = OpenDatabase(1);
  auto b = OpenDatabase(2);
  auto item = platform::MakeCom<FakeItem>();
  int32_t status = kTaken;
  // A writer is tied to the database that made it; the item must not end up in either one.
  EXPECT_EQ(a->AddItem(Writer(b.Get()).Get(), item.Get(), false, &status), platform::E_INVALIDARG);
  EXPECT_EQ(status, kNotTaken);
  EXPECT_EQ(a->AddItem(nullptr, item.Get(), false, &status), platform::E_INVALIDARG);
  EXPECT_EQ(a->DeleteItem(nullptr, 0, -1), platform::E_INVALIDARG);
}

TEST_F(DatabaseTest, MergeAndFlushSlicesFinish) {
  auto db = OpenDatabase();
  for (int i = 0; i < 200; ++i) {
    AddTestItem(db.Get(), {{kName, "n" + std::to_string(i)}, {kBody, "w" + std::to_string(i % 17)}});
    // Ten commits here and one after the loop leave the index in several parts, which gives the
    // merge something to join.
    if (i % 20 == 0) Commit(core_.Get());
  }
  Commit(core_.Get());
  bool started = false;
  ASSERT_EQ(db->StartMerge(&started), S_OK);
  EXPECT_TRUE(started);
  bool finished = false;
  // The bound turns a merge that never ends into a failed test instead of a hanging one.
  for (int slice = 0; slice < 1000 && !finished; ++slice) {
    bool idle = true;
    ASSERT_EQ(db->MergeStep(&idle, &finished), S_OK);
  }
  EXPECT_TRUE(finished);
  int32_t a = 0, b = 0;
  db->GetMergeProgress(&a, &b);
  EXPECT_EQ(a, 100);
  // Everything is merged already, so a second start reports that there is nothing to do.
  ASSERT_EQ(db->StartMerge(&started), S_OK);
  EXPECT_FALSE(started);
  // Numbers 3, 20, 37 and so on up to 190 have this word, 12 in all. A search that took the word
  // as a beginning or lost a part in the merge would miss the count.
  EXPECT_THAT(SearchFor(db.Get(), "w3").size(), 12u);
  bool needs = true, idle = true;
  ASSERT_EQ(db->NeedsBuild(&needs), S_OK);
  EXPECT_FALSE(needs);
  // With nothing to build, a step must report that it has finished, so a caller looping on it can
  // stop.
  ASSERT_EQ(db->BuildStep(&idle, &finished), S_OK);
  EXPECT_TRUE(finished);
}

TEST_F(DatabaseTest, TheLibrarysFilesNeverMatchTheProgramsOwnNames) {
  // Id 100 gets the name "all" and the others "tab", the two beginnings that the pattern below
  // looks for; a negative id is included because it ends up in the same folder.
  for (const int32_t id : {100, 7, 1001, -3}) {
    ComPtr<IOndoDatabase> db;
    ASSERT_EQ(core_->CreateDatabase(id, "All", id == 100 ? "all" : "tab", 0, folder_, "vantrel",
                                    db.ReleaseAndGetAddressOf()),
              S_OK);
    DefineTestFields(db.Get());
    AddTestItem(db.Get(), {{kName, "x"}});
  }
  // Files as they are while the databases are open (log and shared memory
  // included).
  const std::regex programs("(alltab.*\\..*|(all|tab)fprop.*\\..*|(all|tab)inc\\.ini|(all|tab)deletelater\\.txt)");
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    ++files;
    EXPECT_FALSE(std::regex_match(entry.path().filename().string(), programs)) << entry.path();
  }
  // Without this an empty folder would pass, since the loop would have checked nothing.
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace ondo::test
