/*
 * Builds a frameless splash window and pumps events by hand, so that a new text shows while its
 * caller is still busy.
 */
#include "core/widgets/preloadform.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "core/processstate.h"

namespace ondo {

TPreloadForm::TPreloadForm(bool stayOnTop) {
  Qt::WindowFlags flags = Qt::SplashScreen | Qt::FramelessWindowHint;
  if (stayOnTop) flags |= Qt::WindowStaysOnTopHint;
  setWindowFlags(flags);
  setWindowTitle(QString::fromStdString(ProductName()));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QString::fromStdString(ProductName()), this));
  text_ = new QLabel(this);
  layout->addWidget(text_);
  resize(360, 120);
}

void TPreloadForm::SetText(const std::string& text) {
  text_->setText(QString::fromStdString(text));
  // Other queued events are delivered here too, so slots and timers may run before SetText
  // returns.
  QCoreApplication::processEvents();
}

}  // namespace ondo
