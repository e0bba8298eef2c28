#pragma once
// The splash window shown while the program starts: the edition's picture
// over the screen behind it, with the current start-up text below.
//
// Frameless, titled "Preloading...", sized to the picture, centred on the
// screen, optionally on top. At its first paint it captures the screen
// behind it once (X11; where the capture fails, a solid RGB(46, 56, 75)
// fill takes its place); the picture is drawn over that with its alpha and
// the 200 x 13 text layer over both. UI thread only.
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <string>

#include "core/startupservices.h"
#include "panes/dialogs/splashlayout.h"

namespace ondo {

class TPreloadForm : public QWidget, public TSplashBase {
 public:
  TPreloadForm(bool stayOnTop, int edition, TSplashClock clock = SteadySplashClock());

  // Nothing while hidden. More than 2000 ms after the window was shown it
  // hides itself and the text is not drawn; otherwise the text layer shows
  // the text (clipped to 200 x 13, RGB(191, 197, 207), no anti-aliasing) and
  // the window repaints at once.
  void ShowProgressText(const std::string& text);
  void SetText(const std::string& text) override { ShowProgressText(text); }

  // Copies the screen area behind the window; false (layer filled with the
  // background colour) when the screen gives nothing.
  bool CaptureBackground();
  const QImage& TextLayer() const { return textLayer_; }
  const TSplashLayout& Layout() const { return layout_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  TSplashLayout layout_;
  TSplashTiming timing_;
  QPixmap picture_;
  QPixmap background_;
  QImage textLayer_;
  bool backgroundCaptured_ = false;
};

}  // namespace ondo
