/*
 * Checks that the folder variables seen by a running test are set, lie under that test's own root
 * and name directories that already exist.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/test_env.h"

// The shared test main gives each test its own folders.
TEST(TestEnvironment, EachTestHasPrivateFolders) {
  const std::string root = ondo::test::TestRoot();
  ASSERT_FALSE(root.empty());
  for (const char* var : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "ONDO_REGISTRY_DIR"}) {
    const char* value = std::getenv(var);
    ASSERT_NE(value, nullptr) << var;
    // Finding the root at position 0 makes this a prefix test.
    EXPECT_EQ(std::string(value).rfind(root, 0), 0u) << var;
    EXPECT_TRUE(std::filesystem::is_directory(value)) << var;
  }
}
