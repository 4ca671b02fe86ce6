#pragma once
// How the preview's picture box shows a capture.

#include <QSize>

namespace kel::app {

// A picture larger than the box (in either direction) is scaled down to fit, keeping its aspect
// ratio; one that fits is shown at its own size. Never returns a side below 1 for a non-empty picture.
QSize previewPictureSize(QSize picture, QSize box);

} // namespace kel::app
