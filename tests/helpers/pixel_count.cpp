// Counts the pixels of a picture inside a rectangle whose colour is within
// a tolerance of a colour:
//   pixel_count <picture> <left> <top> <right> <bottom> <rrggbb> [<tolerance>]
// Prints the count; exit code 1 when the picture cannot be read.
#include <QColor>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc < 7) return 1;
  const QImage image(QString::fromLocal8Bit(argv[1]));
  if (image.isNull()) return 1;
  const int left = std::atoi(argv[2]), top = std::atoi(argv[3]);
  const int right = std::min(std::atoi(argv[4]), image.width() - 1);
  const int bottom = std::min(std::atoi(argv[5]), image.height() - 1);
  const QColor wanted(QString("#") + argv[6]);
  const int tolerance = argc > 7 ? std::atoi(argv[7]) : 8;
  long count = 0;
  for (int y = std::max(0, top); y <= bottom; ++y) {
    for (int x = std::max(0, left); x <= right; ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (std::abs(pixel.red() - wanted.red()) <= tolerance && std::abs(pixel.green() - wanted.green()) <= tolerance &&
          std::abs(pixel.blue() - wanted.blue()) <= tolerance)
        ++count;
    }
  }
  std::printf("%ld\n", count);
  return 0;
}
