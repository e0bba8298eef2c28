// The document viewer's state: the extractor in the program folder and the
// "UseStellent" setting.
#include "scanning/extraction/viewer.h"

#include <gtest/gtest.h>

#include "platform/folders.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

TEST(ViewerState, InstalledWhenTheExtractorIsThereAndStarts) {
  std::string line;
  EXPECT_TRUE(ExtractorStarts(test::BuildPath("lib/ondo"), &line));
  EXPECT_EQ(line, "Stellent: okay");
  EXPECT_FALSE(ExtractorStarts(test::TestRoot(), &line));
  EXPECT_EQ(line, "Stellent: ondo-textextractor is missing from " + test::TestRoot());
}

}  // namespace
}  // namespace ondo
