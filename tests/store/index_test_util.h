#pragma once
// A fixture over the real index library: bound afresh for each test, with the
// databases' folder inside the test's own folder, and a small index item.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "store/dbaccesslock.h"
#include "store/indexbinding.h"
#include "store/indexitem.h"
#include "tests/store/store_test_util.h"

namespace ondo::test {

class IndexLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(BindIndexLibraryFrom(BuildPath("lib/ondo"))); }
  // A fresh core: the databases opened so far are closed (their objects must be gone).
  void Restart() { ASSERT_TRUE(BindIndexLibraryFrom(BuildPath("lib/ondo"))); }
  std::string Folder() const { return TestRoot(); }
};

class TestItem : public TIndexItem {
 public:
  explicit TestItem(std::map<int32_t, std::string> fields) : fields_(std::move(fields)) {}
  std::string GetFieldText(int32_t field) override {
    auto it = fields_.find(field);
    return it == fields_.end() ? "" : it->second;
  }
  bool HasFormattedText(int32_t) override { return false; }
  std::string GetFormattedText(int32_t) override { return ""; }
  int32_t MaxBodySize() override { return 0; }

 private:
  std::map<int32_t, std::string> fields_;
};

}  // namespace ondo::test
