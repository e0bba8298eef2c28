/*
 * Checks the splash form by its pixels and its visibility, with a clock passed in so that a test
 * moves time by changing a variable. Each test waits until the window is exposed, sends progress
 * text and then counts pixels of the text colour where the text layer should stand on the picture.
 */
#include "panes/dialogs/preloadform.h"

#include <QTest>
#include <gtest/gtest.h>

#include "core/settings/buildidentity.h"
#include "tests/panes_widgets/widget_fixture.h"

namespace ondo {
namespace {

// Pixels of the image that are not fully transparent.
int DrawnPixels(const QImage& image) {
  int drawn = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) drawn += qAlpha(image.pixel(x, y)) != 0;
  return drawn;
}

class PreloadFormTest : public test::DialogTest {};

TEST_F(PreloadFormTest, DrawsTextsUntil2000MsThenHides) {
  int64_t now = 1000;
  TPreloadForm splash(true, kEditionStandard, [&now] { return now; });
  splash.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
  EXPECT_EQ(splash.size(), QSize(455, 318));
  EXPECT_EQ(splash.windowTitle(), "Preloading...");

  // The clock now reads 2999, which is 1999 ms after showing and just inside the limit. Visibility
  // is checked after the next progress text, as it is further down for the hiding.
  now += 1999;
  splash.ShowProgressText("Loading the index...");
  EXPECT_TRUE(splash.isVisible());
  EXPECT_GT(DrawnPixels(splash.TextLayer()), 20);
  // The text stands in the text layer's place on the picture.
  const QImage shown = splash.grab().toImage();
  const QColor text(191, 197, 207);
  int textPixels = 0;
  // The 200 x 13 text layer with its corner at 70, 210. Only the exact text colour counts, so
  // blended edges of the letters are left out and a low threshold is enough.
  for (int y = 210; y < 223; ++y)
    for (int x = 70; x < 270; ++x) textPixels += shown.pixelColor(x, y) == text;
  EXPECT_GT(textPixels, 20);
  ScreenPicture("splash");

  now += 2;  // 2001 ms after showing
  splash.ShowProgressText("Starting the scanners...");
  EXPECT_FALSE(splash.isVisible());
  splash.ShowProgressText("ignored while hidden");
}

TEST_F(PreloadFormTest, ThePortalEditionsTextLayerStandsAt42_219) {
  int64_t now = 0;
  TPreloadForm splash(false, kEditionPortal, [&now] { return now; });
  splash.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
  EXPECT_EQ(splash.size(), QSize(305, 252));
  splash.ShowProgressText(std::string(300, 'W'));  // clipped to the 200 x 13 layer
  EXPECT_EQ(splash.TextLayer().size(), QSize(200, 13));
  const QImage shown = splash.grab().toImage();
  const QColor text(191, 197, 207);
  int inside = 0;
  for (int y = 219; y < 232; ++y)
    for (int x = 42; x < 242; ++x) inside += shown.pixelColor(x, y) == text;
  EXPECT_GT(inside, 20);
  // Samples one column from below the layer to the bottom edge of the form, where text that
  // wrapped or was not clipped could show.
  for (int y = 232; y < 252; ++y) EXPECT_NE(shown.pixelColor(100, y), text);
}

}  // namespace
}  // namespace ondo
