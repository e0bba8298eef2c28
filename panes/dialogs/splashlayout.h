#pragma once
// What the splash window shows for an edition, and when it stops drawing
// start-up texts. Headless: the window (panes/dialogs/preloadform.h) asks these.
#include <cstdint>
#include <functional>

namespace ondo {

// After this long since the splash was shown, the next progress text hides it.
inline constexpr int64_t kSplashTextMs = 2000;
inline constexpr int kSplashTextWidth = 200;
inline constexpr int kSplashTextHeight = 13;

struct TSplashLayout {
  const char* picture;  // resource path of the edition's picture
  int width;
  int height;
  int textLeft;  // top-left corner of the text layer
  int textTop;
};

// The portal edition's picture with its text at (42, 219); the two workgroup
// editions' picture; every other edition's standard picture. Text at
// (70, 210) on both 455 x 318 pictures.
TSplashLayout SplashLayoutFor(int edition);

// Milliseconds of a monotonic clock; tests give their own.
using TSplashClock = std::function<int64_t()>;
TSplashClock SteadySplashClock();

// The 2000 ms rule: a text is drawn until more than kSplashTextMs passed
// since MarkShown; after that the splash hides. Before MarkShown, texts are drawn.
class TSplashTiming {
 public:
  explicit TSplashTiming(TSplashClock clock) : clock_(std::move(clock)) {}
  void MarkShown() { shownAt_ = clock_(); }
  bool TextAllowed() const { return clock_() - shownAt_ <= kSplashTextMs; }

 private:
  TSplashClock clock_;
  int64_t shownAt_ = 0;
};

}  // namespace ondo
