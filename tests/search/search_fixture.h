#pragma once
// The search tests' set-up: the real index library, the All database with
// file-like items (name 2, date 4, body 6), and an input source that the
// test fires.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/inputpending.h"
#include "scanning/usersearch/searchstate.h"
#include "store/alldatabase.h"
#include "tests/store/index_test_util.h"

namespace ondo::test {

inline constexpr int32_t kNameField = 2;
inline constexpr int32_t kDateField = 4;
inline constexpr int32_t kBodyField = 6;

// Presses when the test says so; the application counts as active.
class FiredInput : public platform::IInputEventSource {
 public:
  explicit FiredInput(bool* firing) : firing_(firing) {}
  bool ReadPresses() override { return *firing_; }

 private:
  bool* firing_;
};

inline std::unique_ptr<TSortSpec> SortBy(int32_t field, bool descending) {
  auto spec = std::make_unique<TSortSpec>();
  spec->AddKey(field, descending);
  return spec;
}

class SearchTest : public IndexLibraryTest {
 protected:
  void SetUp() override {
    IndexLibraryTest::SetUp();
    db_ = std::make_unique<TAllDatabase>(100, "All", "all", Folder());
    ASSERT_TRUE(db_->Load());
  }
  void TearDown() override {
    platform::SetInputEventSource(nullptr);
    platform::SetApplicationActiveTest({});
    db_.reset();
  }

  void AddFile(const std::string& name, const std::string& body, int day) {
    Writer writer = db_->GetWriter();
    ASSERT_TRUE(writer);
    TestItem item({{kNameField, name}, {kDateField, std::to_string(day)}, {kBodyField, body}});
    ASSERT_EQ(db_->AddItem(writer, item, false), kTaken);
  }

  // Presses come from `firing` while the application is active.
  void UseFiredInput(bool* firing) {
    platform::SetInputEventSource(std::make_unique<FiredInput>(firing));
    platform::SetApplicationActiveTest([] { return true; });
  }

  std::unique_ptr<TAllDatabase> db_;
};

}  // namespace ondo::test
