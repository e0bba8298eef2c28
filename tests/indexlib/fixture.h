#pragma once
// The fixture of the index library tests: a core made through the loaded
// library, a database folder inside the test's temp root, and short forms
// of the calls the tests repeat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/folders.h"
#include "tests/indexlib/library.h"
#include "tests/support/test_env.h"

namespace ondo::test {

inline std::string IndexLibraryPath() { return BuildPath("lib/ondo/libondolib.so"); }

inline DllGetClassObjectFunc IndexLibrary() {
  static DllGetClassObjectFunc entry = LoadIndexLibrary(IndexLibraryPath());
  return entry;
}

class IndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = platform::JoinPath(TestRoot(), "index");
    core_ = MakeCore();
  }

  static ComPtr<IOndo> MakeCore() { return CreateLibraryObject<IOndo>(IndexLibrary(), kClsidOndoCore); }

  // A database with the test fields, on `core` (the fixture's by default).
  ComPtr<IOndoDatabase> OpenDatabase(int32_t id = 7, IOndo* core = nullptr) {
    ComPtr<IOndoDatabase> db;
    EXPECT_EQ((core ? core : core_.Get())
                  ->CreateDatabase(id, "Caption", "name", 0, folder_, "vantrel", db.ReleaseAndGetAddressOf()),
              S_OK);
    DefineTestFields(db.Get());
    return db;
  }

  // The result's items in the library's order.
  static std::vector<int32_t> Items(IOndoItemResult* result) { return Sorted(result, {-1}, {0}); }

  static std::vector<int32_t> Sorted(IOndoItemResult* result, std::vector<int32_t> fields,
                                     std::vector<int32_t> descending) {
    std::vector<int32_t> items;
    if (!result) return items;
    ComPtr<IOndoItemList> list;
    EXPECT_EQ(result->Sort(fields.data(), descending.data(), static_cast<int32_t>(fields.size()),
                           list.ReleaseAndGetAddressOf()),
              S_OK);
    if (!list) return items;
    int32_t count = 0;
    list->Count(&count);
    for (int32_t i = 0; i < count; ++i) {
      int32_t item = -1;
      list->ItemAt(i, &item);
      items.push_back(item);
    }
    return items;
  }

  static std::vector<int32_t> Find(IOndoDatabase* db, int32_t mode, std::string_view value, int32_t field) {
    ComPtr<IOndoItemResult> result;
    EXPECT_EQ(db->FindByField(mode, value, field, result.ReleaseAndGetAddressOf()), S_OK);
    return Items(result.Get());
  }

  static std::vector<int32_t> SearchFor(IOndoDatabase* db, std::string_view text, int32_t field = -1) {
    auto search = CreateLibraryObject<IOndoSearch>(IndexLibrary(), kClsidOndoSearch);
    EXPECT_EQ(search->SetDatabase(db), S_OK);
    EXPECT_EQ(search->SetTerms(text, field), S_OK);
    ComPtr<IOndoItemResult> result;
    EXPECT_EQ(search->Run(result.ReleaseAndGetAddressOf()), S_OK);
    return Items(result.Get());
  }

  static std::string Field(IOndoDatabase* db, int32_t field, int32_t item) {
    std::string text;
    EXPECT_EQ(db->GetFieldText(field, item, &text), S_OK);
    return text;
  }

  static ComPtr<IOndoWriter> Writer(IOndoDatabase* db) {
    ComPtr<IOndoWriter> writer;
    EXPECT_EQ(db->GetWriter(writer.ReleaseAndGetAddressOf()), S_OK);
    return writer;
  }

  // Commits, and runs the slices the commit leaves until they are done.
  static void Commit(IOndo* core) {
    bool done = false;
    for (int slice = 0; slice < 10000 && !done; ++slice) ASSERT_EQ(core->CommitStep(&done), S_OK);
    EXPECT_TRUE(done);
  }

  std::string folder_;
  ComPtr<IOndo> core_;
};

}  // namespace ondo::test
