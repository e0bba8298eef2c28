/*
 * Checks that the text buffer grows its capacity by whole steps and keeps its content while doing
 * so.
 */
#include "core/fastappend.h"

#include <gtest/gtest.h>

using namespace ondo;

TEST(FastAppendStr, GrowsByWholeSteps) {
  // A step below 1000 is raised to 1000.
  TFastAppendStr small(10);
  EXPECT_EQ(small.Step(), 1000u);
  TFastAppendStr buffer(2000);
  EXPECT_EQ(buffer.GetText(), "");
  buffer.Append("");
  EXPECT_EQ(buffer.Capacity(), 0u);
  buffer.Append("abc");
  EXPECT_EQ(buffer.Capacity(), 2000u);
  // 3 + 1997 characters fill the 2000 exactly, so growth comes only with the next one.
  buffer.Append(std::string(1997, 'x'));
  EXPECT_EQ(buffer.Capacity(), 2000u);
  buffer.Append("y");
  EXPECT_EQ(buffer.Capacity(), 4000u);
  // 2001 + 5000 = 7001 characters need four steps of 2000.
  buffer.Append(std::string(5000, 'z'));
  EXPECT_EQ(buffer.Capacity(), 8000u);
  EXPECT_EQ(buffer.Length(), 7001u);
  const std::string text = buffer.GetText();
  EXPECT_EQ(text, "abc" + std::string(1997, 'x') + "y" + std::string(5000, 'z'));
  EXPECT_EQ(buffer.View(), text);
}

TEST(FastAppendStr, SetTextReplacesAndFitsTheCapacity) {
  TFastAppendStr buffer;
  buffer.Append("old text");
  buffer.SetText("new");
  EXPECT_EQ(buffer.GetText(), "new");
  // Replacing the text sizes the buffer exactly, so later growth adds a step to 3 and gives 1003,
  // not a multiple of 1000.
  EXPECT_EQ(buffer.Capacity(), 3u);
  buffer.Append("er");
  EXPECT_EQ(buffer.GetText(), "newer");
  EXPECT_EQ(buffer.Capacity(), 1003u);
  buffer.SetText("");
  EXPECT_EQ(buffer.GetText(), "");
}
