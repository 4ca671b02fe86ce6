#pragma once

#include <QPoint>
#include <QRect>

class QImage;

namespace kel::viewer {

// The rectangle spanned by two corner points, normalised: left and top the smaller coordinates,
// width and height the distances (right and bottom exclusive).
QRect selectionRect(QPoint a, QPoint b);

// Draws the dotted outline of `r` into a 32-bit `image` by inverting every other pixel of the
// outline (exclusive-or), so that drawing the same rectangle again restores every pixel. Parts
// outside the image are left out; a rectangle without width or height draws nothing.
void DrawFocusRect(QImage& image, const QRect& r);

} // namespace kel::viewer
