/*
 * Checks that the saved-search file type is declared alike in the registry and in the desktop data
 * files. The first test registers the type over an older entry and reads the keys back; the second
 * compares the files in the source tree with the constants used by the code.
 */
#include "store/savedsearchtype.h"

#include <gtest/gtest.h>

#include "platform/registry.h"
#include "tests/store/store_test_util.h"

namespace ondo::test {
namespace {

std::string DefaultValue(const std::string& key) {
  platform::TRegistry registry(platform::KEY_READ);
  registry.SetRootKey(platform::HKEY_CLASSES_ROOT);
  // Tells a key that does not exist from one whose default value is empty.
  if (!registry.OpenKeyReadOnly(key)) return "(missing)";
  return registry.ReadString("");
}

TEST(SavedSearchTypeTest, ClassesRootNamesTheTypeAndItsProgram) {
  {
    platform::TRegistry registry;
    registry.SetRootKey(platform::HKEY_CLASSES_ROOT);
    ASSERT_TRUE(registry.OpenKey("\\.ondo", true));
    // The old default value must be replaced by the registration, while Content Type beside it
    // must survive.
    registry.WriteString("", "Stale.1");
    registry.WriteString("Content Type", "text/plain");
  }
  EXPECT_EQ(RegisterSavedSearchFileType("/opt/My Ondo/lib/ondo/ondo"), 3);
  EXPECT_EQ(DefaultValue("\\.ondo"), "OndoSavedSearch.1");
  EXPECT_EQ(DefaultValue("\\OndoSavedSearch.1\\DefaultIcon"), "/opt/My Ondo/lib/ondo/ondo,0");
  EXPECT_EQ(DefaultValue("\\OndoSavedSearch.1\\shell\\open\\command"), "/opt/My Ondo/lib/ondo/ondo \"%1\"");
  platform::TRegistry registry(platform::KEY_READ);
  registry.SetRootKey(platform::HKEY_CLASSES_ROOT);
  ASSERT_TRUE(registry.OpenKeyReadOnly("\\.ondo"));
  EXPECT_EQ(registry.ReadString("Content Type"), "text/plain");  // other values stay
}

TEST(SavedSearchTypeTest, DesktopFilesDeclareTheSameType) {
  const std::string mime = ReadTestFile(SourcePath("store/data/ondo-saved-search.xml"));
  EXPECT_NE(mime.find("<mime-type type=\"" + std::string(kSavedSearchMimeType) + "\">"), std::string::npos);
  EXPECT_NE(mime.find("<glob pattern=\"*" + std::string(kSavedSearchExtension) + "\"/>"), std::string::npos);
  const std::string entry = ReadTestFile(SourcePath("store/data/ondo.desktop"));
  // A search backwards from position 0 can match at the very start alone.
  EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
  // The leading line feed makes sure the key begins a line.
  EXPECT_NE(entry.find("\nMimeType=" + std::string(kSavedSearchMimeType) + ";\n"), std::string::npos);
  EXPECT_NE(entry.find("\nExec=\"@ONDO_PROGRAM@\" %f\n"), std::string::npos);  // the install step fills the path
}

}  // namespace
}  // namespace ondo::test
