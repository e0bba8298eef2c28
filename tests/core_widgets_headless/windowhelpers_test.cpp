#include "core/widgets/windowhelpers.h"

#include <gtest/gtest.h>

#include "core/widgets/browserhelpers.h"
#include "core/widgets/iconlist.h"
#include "tests/support/test_env.h"

using namespace ondo;

namespace {

// Without a widget application (the server and the tests of the core) the
// helpers find no windows and touch no widgets.
TEST(WindowHelpersHeadlessTest, NoWidgetApplicationMeansNoWindows) {
  EXPECT_EQ(ActiveModalForm(), nullptr);
  EXPECT_EQ(DialogOwnerWindow(), nullptr);
  EXPECT_FALSE(ModalWindowShown());
  EXPECT_FALSE(AppFormIsForeground());
  EXPECT_EQ(FocusedClassName(), "");
  TImageList list;
  EXPECT_EQ(AddFileIcon(list, test::TestRoot()), -1);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(BrowserSelectionText(nullptr, true), "");
}

}  // namespace
