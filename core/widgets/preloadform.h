#pragma once
// TPreloadForm: the splash window of the start, the product name over the
// current start-up text. User-interface thread only.
#include <QWidget>
#include <string>

#include "core/startupservices.h"

class QLabel;

namespace ondo {

// The splash window: the product name and the current start-up text.
class TPreloadForm : public QWidget, public TSplashBase {
 public:
  explicit TPreloadForm(bool stayOnTop);
  void SetText(const std::string& text) override;

 private:
  QLabel* text_ = nullptr;
};

}  // namespace ondo
