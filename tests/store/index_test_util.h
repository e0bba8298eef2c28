#pragma once
// A fixture over the real index library: bound afresh for each test, with the
// databases' folder inside the test's own folder, and a small index item.
#include <gtest/gtest.h>

#include <memory>

#include "store/dbaccesslock.h"
#include "store/indexbinding.h"
#include "tests/store/store_test_util.h"
#include "tests/support/mapitem.h"

namespace ondo::test {

class IndexLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(BindIndexLibraryFrom(BuildPath("lib/ondo"))); }
  // A fresh core: the databases opened so far are closed (their objects must be gone).
  void Restart() { ASSERT_TRUE(BindIndexLibraryFrom(BuildPath("lib/ondo"))); }
  std::string Folder() const { return TestRoot(); }
};

using TestItem = TMapItem;

}  // namespace ondo::test
