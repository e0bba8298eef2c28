// The search class through the library's interfaces: the library is loaded
// with dlopen as the program loads it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "indexlib/ondolib.h"
#include "tests/indexlib/fielditem.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

using platform::ComObject;
using platform::ComPtr;
using platform::IClassFactory;
using platform::MakeCom;
using platform::S_OK;

// Says stop from its `stopAt`-th question on (never when 0).
class CountingInterruptor : public ComObject<IOndoInterruptor> {
 public:
  // A `stopAt` of 0 or below makes an interruptor that only counts how often it is asked.
  explicit CountingInterruptor(int stopAt) : stopAt_(stopAt) {}
  HRESULT ShouldInterrupt(bool* interrupt) override {
    // Counting comes before the comparison, so with `stopAt` 3 the first two answers are false and
    // the third is true. The answer stays true afterwards, because `asked_` only grows.
    ++asked_;
    *interrupt = stopAt_ > 0 && asked_ >= stopAt_;
    // The call succeeds whatever the answer is; the wish to stop travels in `interrupt` alone.
    return S_OK;
  }
  int asked_ = 0;

 private:
  int stopAt_;
};

// These numbers are the first arguments of DefineField in SetUp and also the digits typed in `@0:`
// and `@3:`, so renumbering a field changes what the query strings below mean.
constexpr int32_t kName = 0, kDate = 1, kBody = 2, kSize = 3;

class SearchLibraryTest : public ::testing::Test {
 protected:
  // Runs before each test and builds a fresh core and database. A failed assertion here returns at
  // once, and gtest then skips the test body but still calls TearDown.
  void SetUp() override {
    // RTLD_NOW resolves every symbol during loading, so a missing one shows up here and not in the
    // middle of a search. RTLD_LOCAL keeps the library's symbols from satisfying lookups of other
    // libraries.
    handle_ = dlopen(test::BuildPath("lib/ondo/libondolib.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    getClassObject_ = reinterpret_cast<DllGetClassObjectFunc>(dlsym(handle_, platform::kDllGetClassObjectName));
    ASSERT_NE(getClassObject_, nullptr);
    ASSERT_EQ(Make(kClsidOndoCore, &core_), S_OK);
    // The 100 comes back as the prefix of the terms text, as in "100: invoice".
    ASSERT_EQ(core_->CreateDatabase(100, "All", "all", 0, test::TestRoot(), "vantrel", db_.ReleaseAndGetAddressOf()),
              S_OK);
    ASSERT_EQ(db_->SetFieldCount(4), S_OK);
    // The first of the three flags is true for name and body and false for date and size. Later
    // tests rely on this: body reports itself as indexed, size does not, and `@3:5` finds nothing
    // although an item has size 5.
    ASSERT_EQ(db_->DefineField(kName, "name", -1, -1, 1, 0, true, true, false, 0), S_OK);
    ASSERT_EQ(db_->DefineField(kDate, "date", -1, -1, 2, 0, false, false, false, 0), S_OK);
    ASSERT_EQ(db_->DefineField(kBody, "body", -1, -1, 0, 0, true, false, true, 0), S_OK);
    ASSERT_EQ(db_->DefineField(kSize, "size", -1, -1, 3, 0, false, false, false, 0), S_OK);
    bool ok = false;
    // Loading follows the field definitions and reports twice: the HRESULT for the call and `ok`
    // for the outcome. Both have to be good.
    ASSERT_EQ(db_->Load(&ok), S_OK);
    ASSERT_TRUE(ok);
  }
  // The database is released before the core that created it, and both while the library's code is
  // still mapped, since their Release functions live there.
  void TearDown() override {
    db_ = nullptr;
    core_ = nullptr;
    // The library stays loaded, as in the program.
  }

  // Creation takes two steps, as in COM: the exported function gives the class factory, and the
  // factory makes the object. A failure of the first step is returned unchanged and leaves `out`
  // as it was.
  template <class I>
  HRESULT Make(const platform::CLSID& clsid, ComPtr<I>* out) {
    ComPtr<IClassFactory> factory;
    HRESULT hr = getClassObject_(&clsid, &IClassFactory::kIid, factory.ReleaseAndGetVoidAddress());
    if (hr != S_OK) return hr;
    return factory->CreateInstance(nullptr, I::kIid, out->ReleaseAndGetVoidAddress());
  }

  // Stores one item; the expected results number items from 0 in the order of these calls. The
  // ASSERT macros need a void function, and a failure leaves only this function, not the calling
  // test.
  void Add(std::map<int32_t, std::string> fields) {
    ComPtr<IOndoWriter> writer;
    ASSERT_EQ(db_->GetWriter(writer.ReleaseAndGetAddressOf()), S_OK);
    int32_t status = -1;
    // The temporary pointer from MakeCom lives until the end of the full expression, so the raw
    // pointer from Get stays valid throughout the call.
    ASSERT_EQ(db_->AddItem(writer.Get(), MakeCom<test::FieldItem>(std::move(fields)).Get(), false, &status), S_OK);
    ASSERT_EQ(status, kTaken);
  }

  // Gives an empty search already bound to the database. Since it returns a value it can only use
  // EXPECT, so a failure is recorded and the test runs on.
  ComPtr<IOndoSearch> NewSearch() {
    ComPtr<IOndoSearch> search;
    EXPECT_EQ(Make(kClsidOndoSearch, &search), S_OK);
    EXPECT_EQ(search->SetDatabase(db_.Get()), S_OK);
    return search;
  }

  // The items a search finds, in item order.
  std::vector<int32_t> Found(IOndoSearch* search) {
    ComPtr<IOndoItemResult> result;
    EXPECT_EQ(search->Run(result.ReleaseAndGetAddressOf()), S_OK);
    // Without a result object the function answers with an empty list, which avoids calling
    // through a null pointer.
    if (!result) return {};
    // A single sort key of -1, not descending, puts the items in ascending item order, so the
    // expected lists can be compared directly.
    const int32_t field = -1, descending = 0;
    ComPtr<IOndoItemList> list;
    EXPECT_EQ(result->Sort(&field, &descending, 1, list.ReleaseAndGetAddressOf()), S_OK);
    int32_t count = 0;
    list->Count(&count);
    std::vector<int32_t> items(count);
    for (int32_t i = 0; i < count; ++i) list->ItemAt(i, &items[i]);
    return items;
  }

  std::string Terms(IOndoSearch* search) {
    std::string text;
    EXPECT_EQ(search->GetTerms(&text), S_OK);
    return text;
  }

  // Fills the database with items 0 to 3. "draft" occurs only in item 1 and "march" only in items
  // 0 and 2, "cafe" appears once with an accent and once in capitals, and only item 3 has a size.
  // Changing a word here shifts the expected lists of several tests.
  void AddSamples() {
    Add({{kName, "Invoice March 2004.pdf"}, {kBody, "Caf\xc3\xa9 payment for march 2004"}, {kDate, "38000"}});
    Add({{kName, "invoices.txt"}, {kBody, "draft of the CAFE menu"}, {kDate, "38001"}});
    Add({{kName, "Report"}, {kBody, "march 2005 report e-mail"}, {kDate, "38002"}});
    Add({{kName, "notes"}, {kBody, "nothing here"}, {kDate, "38003"}, {kSize, "5"}});
  }

  void* handle_ = nullptr;
  // Points into the loaded library, so it is usable only while that library stays mapped.
  DllGetClassObjectFunc getClassObject_ = nullptr;
  ComPtr<IOndo> core_;
  ComPtr<IOndoDatabase> db_;
};

// Each case types one text for all fields and one for the name column, and an item must satisfy
// both. With "march" and "report", items 0 and 2 contain march but only item 2 has Report in its
// name. An open quote makes the last word a prefix, so `"march 200` finds both 2004 and 2005. Text
// without any word, such as `*`, restricts nothing and finds all four items.
TEST_F(SearchLibraryTest, TypedTextFindsItsItems) {
  AddSamples();
  const struct {
    const char* main;
    const char* nameColumn;
    std::vector<int32_t> items;
  } cases[] = {
      {"", "", {0, 1, 2, 3}},
      {"inv", "", {0, 1}},
      {"invoice=", "", {0}},
      {"cafe", "", {0, 1}},
      {"CAF\xc3\x89", "", {0, 1}},
      {"\"march 2004\"", "", {0}},
      {"\"march 200", "", {0, 2}},
      {"march -draft", "", {0, 2}},
      {"-draft", "", {0, 2, 3}},
      {"-draft -march", "", {3}},
      {"invoice OR report", "", {0, 1, 2}},
      {"(pdf OR txt) -draft", "", {0}},
      {"@0:march", "", {0}},
      {"march", "report", {2}},
      {"", "-invoice", {2, 3}},
      {"@3:5", "", {}},
      {"@3:5 OR notes", "", {3}},
      {"pay\" OR NEAR(", "", {0}},
      {"'; DROP TABLE items; --", "", {}},
      {"NEAR(march 2004, 3)", "", {}},
      {"e-mail", "", {2}},
      {"{name} : invoice", "", {}},
      {"*", "", {0, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    // A new search for every case keeps the terms of one case from reaching the next.
    ComPtr<IOndoSearch> search = NewSearch();
    ASSERT_EQ(search->SetTerms(c.main, -1), S_OK);
    ASSERT_EQ(search->SetTerms(c.nameColumn, kName), S_OK);
    EXPECT_EQ(Found(search.Get()), c.items) << c.main << " / " << c.nameColumn;
  }
}

// However deep or long the typed brackets and alternatives, a search answers
// (no crash, no failure from the full-text engine's parser).
TEST_F(SearchLibraryTest, DeepAndLongQueriesAnswer) {
  AddSamples();
  // 200,005 characters that mean no more than "march", so the answer must be that of the bare
  // word: items 0 and 2.
  const std::string deep = std::string(100000, '(') + "march" + std::string(100000, ')');
  ComPtr<IOndoSearch> search = NewSearch();
  ASSERT_EQ(search->SetTerms(deep, -1), S_OK);
  EXPECT_EQ(Found(search.Get()), (std::vector<int32_t>{0, 2}));

  // Each level wraps the text in one of three shapes by turns. Depth 2 gives `((nothing OR (march
  // -draft)) OR (invoice report))`. Only success is checked here, not which items are found.
  for (int depth = 1; depth <= 40; ++depth) {
    std::string text = "march";
    for (int i = 0; i < depth; ++i) {
      text = i % 3 == 0   ? "(nothing OR (" + text + " -draft))"
             : i % 3 == 1 ? "(" + text + " OR (invoice report))"
                          : "-(absent OR missing) (" + text + ")";
    }
    ComPtr<IOndoSearch> nested = NewSearch();
    ASSERT_EQ(nested->SetTerms(text, -1), S_OK);
    ComPtr<IOndoItemResult> result;
    EXPECT_EQ(nested->Run(result.ReleaseAndGetAddressOf()), S_OK) << "depth " << depth;
    std::string terms;
    EXPECT_EQ(nested->GetTerms(&terms), S_OK);
  }

  // `many` repeats one prefix 2000 times, while `alternatives` reads `w0 OR -w1 OR w2` and so on,
  // with a minus on every odd word. The third text below joins both, with the alternatives in
  // brackets.
  std::string many, alternatives;
  for (int i = 0; i < 2000; ++i) {
    many += "ma ";
    alternatives += (i ? " OR " : "") + std::string(i % 2 ? "-" : "") + "w" + std::to_string(i);
  }
  for (const std::string& text : {many, alternatives, many + "(" + alternatives + ")"}) {
    ComPtr<IOndoSearch> wide = NewSearch();
    ASSERT_EQ(wide->SetTerms(text, -1), S_OK);
    ComPtr<IOndoItemResult> result;
    // The message shows only the first 40 characters, as the whole text runs to thousands.
    EXPECT_EQ(wide->Run(result.ReleaseAndGetAddressOf()), S_OK) << text.substr(0, 40);
  }
}

// Scripts written without spaces: a word inside a run of their characters
// is found, by search and by hit positions alike.
TEST_F(SearchLibraryTest, WordsInsideUnspacedScriptsAreFound) {
  Add({{kName, "jp"}, {kBody, "\u6771\u4eac\u90fd\u306b\u4f4f\u3093\u3067\u3044\u307e\u3059"}});  // 東京都に住んでいます
  Add({{kName, "zh"}, {kBody, "\u6211\u4eec\u5728\u5317\u4eac\u5de5\u4f5c tower"}});                 // 我们在北京工作
  Add({{kName, "th"}, {kBody, "\u0e09\u0e31\u0e19\u0e2d\u0e22\u0e39\u0e48\u0e17\u0e35\u0e48\u0e01\u0e23\u0e38\u0e07\u0e40\u0e17\u0e1e"}});  // ฉันอยู่ที่กรุงเทพ
  // The exact mark `=` does not ask for a word border inside such a run: 京都= is found within 東京都.
  // All characters must still follow each other, so 住んだ finds nothing although the text has 住んで.
  const struct {
    const char* text;
    std::vector<int32_t> items;
  } cases[] = {
      {"\u4f4f\u3093\u3067", {0}},            // 住んで
      {"\u6771\u4eac", {0}},                   // 東京
      {"\u4eac", {0, 1}},                       // 京, inside both
      {"\u3059", {0}},                          // す, the last character
      {"\u3059=", {0}},
      {"\u5317\u4eac\u5de5\u4f5c", {1}},     // 北京工作
      {"\"\u5de5\u4f5c tower\"", {1}},       // a phrase across the run's end
      {"\u4eac\u90fd=", {0}},                  // 京都 (inside 東京都)
      {"\u4f4f\u3093\u3060", {}},             // 住んだ
      {"\u0e01\u0e23\u0e38\u0e07\u0e40\u0e17\u0e1e", {2}},  // กรุงเทพ
      {"\u0e2d\u0e22\u0e39\u0e48", {2}},     // อยู่
  };
  for (const auto& c : cases) {
    ComPtr<IOndoSearch> search = NewSearch();
    ASSERT_EQ(search->SetTerms(c.text, -1), S_OK);
    EXPECT_EQ(Found(search.Get()), c.items) << c.text;
  }
  ComPtr<IOndoPositionResult> result;
  // Ten characters of three bytes each in UTF-8. Positions count characters from 1, so 住 is at 5
  // and the last character at 10.
  const std::string text = "\u6771\u4eac\u90fd\u306b\u4f4f\u3093\u3067\u3044\u307e\u3059";
  ASSERT_EQ(db_->FindHitPositions(0, "\u4f4f\u3093\u3067", -1, text, result.ReleaseAndGetAddressOf()), S_OK);
  std::vector<std::vector<int32_t>> got;
  int32_t count = 0;
  result->Count(&count);
  for (int32_t i = 0; i < count; ++i) {
    OndoPosition p;
    result->GetEntry(i, &p);
    got.push_back({p.start, p.length, p.flags});
  }
  // 住ん starts the hit at the fifth character, んで ends it.
  EXPECT_EQ(got, (std::vector<std::vector<int32_t>>{{5, 2, 1}, {6, 2, 2}}));
  // Reusing `result` releases the earlier positions first. A single character at the end of the
  // run has no neighbour to pair with, yet must still be one hit of length 1.
  ASSERT_EQ(db_->FindHitPositions(0, "\u3059", -1, text, result.ReleaseAndGetAddressOf()), S_OK);
  result->Count(&count);
  ASSERT_EQ(count, 1);
  OndoPosition last;
  result->GetEntry(0, &last);
  EXPECT_EQ(last.start, 10);
  EXPECT_EQ(last.length, 1);
}

// The terms text must be enough to rebuild a search by itself, including what was typed for a
// column. Column terms are written with their field in front of each alternative, so they can go
// back in as main text.
TEST_F(SearchLibraryTest, TermsTextReproducesTheSearchWithColumnTerms) {
  AddSamples();
  ComPtr<IOndoSearch> first = NewSearch();
  first->SetTerms("invoice \"march 2004\"", -1);
  first->SetTerms("pdf OR txt", kName);
  const std::string text = Terms(first.Get());
  EXPECT_EQ(text, "100: invoice \"march 2004\" @0:pdf OR @0:txt");
  EXPECT_EQ(text.substr(text.find(' ') + 1), "invoice \"march 2004\" @0:pdf OR @0:txt");

  ComPtr<IOndoSearch> second = NewSearch();
  // The first colon is the one after 100, so this cuts off the database prefix and not a later
  // `@0:`. The space left in front does no harm.
  second->SetTerms(text.substr(text.find(':') + 1), -1);
  EXPECT_EQ(Terms(second.Get()), text);
  EXPECT_EQ(Found(second.Get()), Found(first.Get()));
  // The phrase already narrows the result to item 0, whose name also contains pdf.
  EXPECT_EQ(Found(second.Get()), std::vector<int32_t>{0});

  ComPtr<IOndoSearch> empty = NewSearch();
  EXPECT_EQ(Terms(empty.Get()), "100: ");
  ComPtr<IOndoSearch> unbound;
  // This search never gets SetDatabase, and asking it for its terms must fail, whereas a bound
  // search without terms gives just the prefix.
  ASSERT_EQ(Make(kClsidOndoSearch, &unbound), S_OK);
  std::string none;
  EXPECT_NE(unbound->GetTerms(&none), S_OK);
}

// The excluded term draft is no find item, which leaves six main terms and then the column's pdf.
// Colour slots run from 0 to 4 and start over: d, the sixth, gets 0 again and pdf gets 1. Kind 1
// marks a prefix term, kind 0 a whole one.
TEST_F(SearchLibraryTest, FindItemsAndWebQuery) {
  ComPtr<IOndoSearch> search = NewSearch();
  search->SetTerms("inv \"march 2004\" -draft a b c d", -1);
  search->SetTerms("pdf=", kName);
  int32_t count = 0;
  ASSERT_EQ(search->FindItemCount(&count), S_OK);
  ASSERT_EQ(count, 7);
  const struct {
    int32_t kind;
    const char* text;
    int32_t field;
    int32_t slot;
  } want[] = {{1, "inv", -1, 0}, {0, "march 2004", -1, 1}, {1, "a", -1, 2}, {1, "b", -1, 3},
              {1, "c", -1, 4},   {1, "d", -1, 0},          {0, "pdf", kName, 1}};
  OndoFindItemsParams item;
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(want)); ++i) {
    ASSERT_EQ(search->GetFindItem(i, &item), S_OK);
    EXPECT_EQ(item.termKind, want[i].kind) << i;
    EXPECT_EQ(item.termText, want[i].text) << i;
    EXPECT_EQ(item.field, want[i].field) << i;
    EXPECT_EQ(item.colourSlot, want[i].slot) << i;
  }
  // Indexes start at 0, so `count` is the first one out of range.
  EXPECT_NE(search->GetFindItem(count, &item), S_OK);

  std::string web;
  ASSERT_EQ(search->ExportQuery("murra", &web), S_OK);
  EXPECT_EQ(web, "inv%20%22march%202004%22%20-draft%20a%20b%20c%20d");
  // Setting the main text again replaces it, while the name column keeps `pdf=`, which is absent
  // from both exports. Text that already holds %20 is not escaped a second time.
  search->SetTerms("invoice%20march", -1);
  ASSERT_EQ(search->ExportQuery("murra", &web), S_OK);
  EXPECT_EQ(web, "invoice%20march");
  EXPECT_NE(search->ExportQuery("other", &web), S_OK);
}

// Positions count characters from 1. Flag 1 marks the start of a hit and 2 its end, so a one-word
// hit has 3 and a two-word phrase gives a 1 and a 2. The prefix "inv" marks the whole word:
// Invoice at 4 with length 7. In the accented case CAFÉ has length 4, although its last letter
// takes two bytes.
TEST_F(SearchLibraryTest, HitPositionsInPlainTextAndBlankedHtml) {
  const struct {
    int32_t kind;
    const char* term;
    const char* text;
    std::vector<std::vector<int32_t>> positions;  // start, length, flags
  } cases[] = {
      {1, "inv", "An Invoice, invoices and INV", {{4, 7, 3}, {13, 8, 3}, {26, 3, 3}}},
      {0, "invoice", "An Invoice, invoices", {{4, 7, 3}}},
      {0, "cafe", "n\xc3\xa9 Caf\xc3\xa9 CAF\xc3\x89!", {{4, 4, 3}, {9, 4, 3}}},
      {0, "march 2004", "March, 2004 and march 2005", {{1, 5, 1}, {8, 4, 2}}},
      {1, "march 20", "in March 2004", {{4, 5, 1}, {10, 4, 2}}},
      // "<b>Invoice</b> of <i>march 2004</i>" with its tags blanked.
      {1, "invoice", "   Invoice     of    march 2004    ", {{4, 7, 3}}},
      {0, "march 2004", "   Invoice     of    march 2004    ", {{22, 5, 1}, {28, 4, 2}}},
      {0, "b", "   Invoice     of    march 2004    ", {}},
      {0, "...", "anything", {}},
  };
  // A term without any word, like "...", still succeeds and gives zero positions.
  for (const auto& c : cases) {
    ComPtr<IOndoPositionResult> result;
    ASSERT_EQ(db_->FindHitPositions(c.kind, c.term, -1, c.text, result.ReleaseAndGetAddressOf()), S_OK);
    int32_t count = 0;
    result->Count(&count);
    std::vector<std::vector<int32_t>> got;
    for (int32_t i = 0; i < count; ++i) {
      OndoPosition p;
      result->GetEntry(i, &p);
      got.push_back({p.start, p.length, p.flags});
    }
    EXPECT_EQ(got, c.positions) << c.term << " in " << c.text;
  }
  ComPtr<IOndoPositionResult> bad;
  // A term kind other than the two used above is an error, not an empty result.
  EXPECT_NE(db_->FindHitPositions(7, "x", -1, "x", bad.ReleaseAndGetAddressOf()), S_OK);

  bool indexed = false;
  ASSERT_EQ(db_->IsFieldIndexed(kBody, &indexed), S_OK);
  EXPECT_TRUE(indexed);
  ASSERT_EQ(db_->IsFieldIndexed(kSize, &indexed), S_OK);
  EXPECT_FALSE(indexed);
}

// The run must ask often enough that a stop at the third question comes after some items but
// before all 3000. A much larger step between questions, or far fewer items, would break this
// test.
TEST_F(SearchLibraryTest, InterruptedRunHandsBackAPartialResult) {
  const int kItems = 3000;
  for (int i = 0; i < kItems; ++i) Add({{kName, "common " + std::to_string(i)}, {kBody, "shared words here"}});
  ComPtr<IOndoSearch> search = NewSearch();
  search->SetTerms("common", -1);

  auto stopping = MakeCom<CountingInterruptor>(3);
  ASSERT_EQ(db_->SetInterruptor(stopping.Get()), S_OK);
  ComPtr<IOndoItemResult> partial;
  // Being interrupted is no failure: Run still succeeds and hands over what it has collected.
  ASSERT_EQ(search->Run(partial.ReleaseAndGetAddressOf()), S_OK);
  int32_t count = -1;
  partial->Count(&count);
  EXPECT_GE(stopping->asked_, 3);
  EXPECT_LT(count, kItems);
  EXPECT_GT(count, 0);

  auto never = MakeCom<CountingInterruptor>(0);
  // The new interruptor takes the place of the one that keeps saying stop. The same search then
  // runs again in full, so nothing of the partial run may linger in it.
  ASSERT_EQ(db_->SetInterruptor(never.Get()), S_OK);
  ComPtr<IOndoItemResult> whole;
  ASSERT_EQ(search->Run(whole.ReleaseAndGetAddressOf()), S_OK);
  whole->Count(&count);
  EXPECT_EQ(count, kItems);
  EXPECT_GT(never->asked_, 0);
}

}  // namespace
}  // namespace ondo
