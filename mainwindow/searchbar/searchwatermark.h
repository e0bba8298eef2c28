#pragma once
// The search box's watermark: outside the portal edition the edit part of
// the box is painted white with the graphics module's "WatermarkImage" at
// its right end (3 pixels from the right edge, top 0); the picture is made
// again only when the box's size changes. User-interface thread.
#include <QImage>
#include <QSize>

class QComboBox;

namespace ondo {

// The background of a box of that size with the picture at its right end.
QImage SearchWatermarkImage(QSize size, const QImage& picture);
// Nothing in the portal edition or without the picture.
void InstallSearchWatermark(QComboBox* box, int edition);

}  // namespace ondo
