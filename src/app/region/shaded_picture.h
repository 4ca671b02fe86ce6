#pragma once
// The frozen screen dimmed, as the selection shows everything outside the dragged rectangle: made
// once per selection in the windows' own pixel format, so that painting it is a plain copy.

#include "bitmap/capture_bitmap.h"

#include <QImage>

namespace kel::app {

// Writes `frozen` darkened into `shaded` (Format_RGB32), reusing its pixels when the size is the
// same, so that later selections need no fresh memory. Runs on two threads.
void shadePicture(const CaptureBitmap& frozen, QImage& shaded);

// Gives `shaded` the pixels for a picture of `size`, every page already written once, so that
// the first shadePicture of that size finds its memory ready. Safe on any thread.
void reserveShaded(QSize size, QImage& shaded);

} // namespace kel::app
