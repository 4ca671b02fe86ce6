#pragma once
// A Qt view of a capture's pixels without copying them.

#include "bitmap/capture_bitmap.h"

#include <QImage>

namespace kel::app {

// Wraps the capture's blue-green-red rows (stride padded to four bytes) as a QImage that borrows
// the pixels: valid only while `picture` lives and is not changed. A null image for an empty capture.
QImage viewOf(const CaptureBitmap& picture);

} // namespace kel::app
