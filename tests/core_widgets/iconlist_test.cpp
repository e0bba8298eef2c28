/*
 * Checks that icons for existing files and folders get consecutive indices, that other paths add
 * nothing, and that clearing the list starts the count again.
 */
#include "core/widgets/iconlist.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/folders.h"
#include "tests/support/test_env.h"

using namespace ondo;

namespace {

TEST(IconListTest, AddsFileAndFolderIconsAndClears) {
  const std::string file = platform::JoinPath(test::TestRoot(), "notes.txt");
  QFile out(QString::fromStdString(file));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.close();

  TImageList list;
  EXPECT_EQ(AddFileIcon(list, file), 0);
  EXPECT_EQ(AddFileIcon(list, test::TestRoot()), 1);
  // A path that does not exist gives -1 and leaves no gap, so the list still has two icons below.
  EXPECT_EQ(AddFileIcon(list, platform::JoinPath(test::TestRoot(), "missing.txt")), -1);
  EXPECT_EQ(AddFileIcon(list, ""), -1);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_FALSE(list.Icon(0).isNull());
  EXPECT_FALSE(list.Icon(0).pixmap(kSmallIconSize, kSmallIconSize).isNull());
  // An index past the end gives a null icon, not an error.
  EXPECT_TRUE(list.Icon(2).isNull());

  ClearIconList(list);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(list.Icon(0).isNull());
  EXPECT_EQ(AddFileIcon(list, file), 0);  // indices start again
}

}  // namespace
