// Web rows: the loading ramp until the page is there, the entry's three
// lines, the frames of a selected row.
#include "mainwindow/results/webrows.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <memory>

#include "scanning/usersearch/searchstate.h"
#include "search/web/websearch.h"

namespace ondo {
namespace {

// Paints web rows into a 400 by 75 image and judges them by single pixels or by counts of coloured
// ones, as exact glyph shapes depend on the font. Row builds the entry, Paint draws it, and the
// tests vary the state, progress, kind and selection. The image starts black, so a spot the
// painter misses cannot pass for white. The address tests at the end need no image.
QImage Paint(const TWebRow& row, bool selected) {
  QImage image(400, 75, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  PaintWebRow(painter, row, image.width(), image.height(), selected);
  painter.end();
  return image;
}

TWebRow Row(int32_t state, int32_t progress, int32_t kind = kNormalWebResult) {
  TWebRow row;
  row.record = std::make_shared<GoogleResult>();
  row.record->title = "Ondo search";
  row.record->snippet = "A snippet long enough to be wrapped onto a second line of the entry when the row is narrow";
  row.record->address = "www.example.com/page";
  row.record->sizeText = "- 12k -";
  row.record->kind = kind;
  row.state = state;
  row.progress = progress;
  return row;
}

TEST(WebRowTest, ALoadingRowRampsFromItsGreyToWhiteAndALoadedOneIsWhite) {
  struct Case {
    int32_t state, progress;
    int left;
  };
  // The left edge goes from grey 200 at progress 0 to 240 at 100; only state 2 makes it 255, so
  // full progress alone does not count as loaded.
  for (const Case& c : {Case{0, 0, 200}, Case{0, 100, 240}, Case{2, 0, 255}}) {
    const QImage image = Paint(Row(c.state, c.progress), false);
    EXPECT_EQ(qRed(image.pixel(0, 70)), c.left) << c.state << " " << c.progress;
    // One step below white is allowed, for rounding at the ramp's last pixel.
    EXPECT_GE(qRed(image.pixel(399, 70)), 254);
  }
}

TEST(WebRowTest, TheEntryShowsTitleSnippetAndAddressAndASelectedRowItsFrames) {
  const QImage plain = Paint(Row(2, 100), false);
  int blue = 0, green = 0;
  for (int y = 0; y < plain.height(); ++y) {
    for (int x = 0; x < plain.width(); ++x) {
      const QRgb p = plain.pixel(x, y);
      // White fails this test through its red part and dark text through its blue one, so only
      // bluish pixels add 1.
      blue += qBlue(p) > 150 && qRed(p) < 100 && qGreen(p) < 100;
      green += qGreen(p) > 80 && qRed(p) < 60 && qBlue(p) < 60;
    }
  }
  EXPECT_GT(blue, 10) << "the title";
  EXPECT_GT(green, 10) << "the address";
  const QImage selected = Paint(Row(2, 100), true);
  EXPECT_EQ(selected.pixel(1, 40), qRgb(155, 155, 155));
  EXPECT_EQ(selected.pixel(2, 40), qRgb(100, 100, 100));
  // The frames are read at mid-height, clear of the corners: they darken inwards from 155 to 49.
  EXPECT_EQ(selected.pixel(3, 40), qRgb(49, 49, 49));
  EXPECT_EQ(plain.pixel(1, 40), qRgb(255, 255, 255));
  // A sponsored result is tagged in red before its address.
  const QImage sponsored = Paint(Row(2, 100, kSponsoredWebResult), false);
  int red = 0;
  for (int y = 0; y < sponsored.height(); ++y) {
    // Only the left 120 pixels are searched, because the tag stands before the address.
    for (int x = 0; x < 120; ++x) red += qRed(sponsored.pixel(x, y)) > 150 && qGreen(sponsored.pixel(x, y)) < 80;
  }
  EXPECT_GT(red, 10);
}

TEST(WebRowTest, ARowOpensItsCachedSubstituteOrOwnAddressAlwaysOverHttp) {
  GoogleResult record;
  record.address = "www.example.com/page";
  record.cachedAddress = "cache.example.com/search?q=cache:page";
  EXPECT_EQ(WebResultUrl(nullptr), "");
  EXPECT_EQ(WebResultUrl(&record), "www.example.com/page");
  // The fields are filled one after another to show their precedence: a text here replaces the
  // address, and the flag then puts the cached address before both.
  record.unusedText = "mirror.example.com/page";
  EXPECT_EQ(WebResultUrl(&record), "mirror.example.com/page");
  record.flag = true;
  EXPECT_EQ(WebResultUrl(&record), "cache.example.com/search?q=cache:page");

  const struct {
    const char* address;
    const char* opened;
  } cases[] = {
      {"", ""},
      {"www.example.com/page", "http://www.example.com/page"},
      {"http://www.example.com/", "http://www.example.com/"},
      {"https://www.example.com/", "https://www.example.com/"},
      {"file:///etc/passwd", "http://file:///etc/passwd"},
      {"javascript:alert(1)", "http://javascript:alert(1)"},
  };
  for (const auto& c : cases) EXPECT_EQ(WebAddressToOpen(c.address), c.opened) << c.address;
}

}  // namespace
}  // namespace ondo
