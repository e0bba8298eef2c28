#pragma once
// The picture view of the file preview: one picture, drawn at the top left of
// its box, made smaller to fit (keeping its proportions), never larger.
#include <QImage>
#include <QSize>

#include <functional>
#include <string>

class QPainter;

namespace ondo {

// The size a picture of `natural` size is drawn at in a box of `box`.
QSize FitPictureSize(QSize natural, QSize box);

class TQuickPix {
 public:
  // Called with the file when its decoder fails with an exception (the user
  // is offered to send the file).
  explicit TQuickPix(std::function<void(const std::string& file)> decoderCrashed = {});

  // Drops the old picture and loads `path`; false when it cannot be read.
  bool Load(const std::string& path);
  // Fills the box white, then draws the picture fitted at its top left.
  void Draw(QPainter& painter, int boxWidth, int boxHeight) const;
  void Clear() { picture_ = QImage(); }

  bool HasPicture() const { return !picture_.isNull(); }
  // The picture's pixel size (its natural size); empty without a picture.
  QSize NaturalSize() const { return picture_.size(); }
  // How many times a file was decoded (tests: a second show loads nothing).
  int Loads() const { return loads_; }

 private:
  std::function<void(const std::string&)> decoderCrashed_;
  QImage picture_;
  int loads_ = 0;
};

}  // namespace ondo
