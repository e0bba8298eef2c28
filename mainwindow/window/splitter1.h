#pragma once
// The preview splitter: a QSplitter whose handle carries the show/hide
// picture in its middle. A double click on the handle asks for the other
// split direction; a click on the picture leaves click state 2, which the
// window's idle pass carries out (collapsing or restoring the preview) and
// sets back to 0. User-interface thread.
#include <QSplitter>
#include <QSplitterHandle>
#include <functional>

namespace ondo {

class TPreviewSplitterHandle : public QSplitterHandle {
 public:
  TPreviewSplitterHandle(Qt::Orientation orientation, QSplitter* parent);
  // The middle picture's rectangle (handle coordinates).
  QRect PictureRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class TPreviewSplitter : public QSplitter {
 public:
  explicit TPreviewSplitter(QWidget* parent);

  // 0 none, 2 a picture click waits for the idle pass.
  int ClickState() const { return clickState_; }
  void SetClickState(int state) { clickState_ = state; }
  void SetDoubleClickHandler(std::function<void()> handler) { doubleClick_ = std::move(handler); }
  // Whether the picture shows "hide the preview" (else "show it").
  bool PreviewShownPicture() const { return previewShown_; }
  void SetPreviewShownPicture(bool shown);

  void DoubleClicked() {
    if (doubleClick_) doubleClick_();
  }

 protected:
  QSplitterHandle* createHandle() override;

 private:
  std::function<void()> doubleClick_;
  int clickState_ = 0;
  bool previewShown_ = true;
};

}  // namespace ondo
