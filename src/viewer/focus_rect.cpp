#include "focus_rect.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace kel::viewer {

QRect selectionRect(QPoint a, QPoint b)
{
    const int left = std::min(a.x(), b.x());
    const int top = std::min(a.y(), b.y());
    return {left, top, std::abs(a.x() - b.x()), std::abs(a.y() - b.y())};
}

namespace {

void invertDot(QImage& image, int x, int y)
{
    // Alternate pixels, by their place in the picture, make the outline dotted.
    if (((x + y) & 1) != 0 || x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return;
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    line[x] ^= 0x00FFFFFFu;
}

} // namespace

void DrawFocusRect(QImage& image, const QRect& r)
{
    if (r.width() <= 0 || r.height() <= 0 || image.depth() != 32)
        return;
    // Every outline pixel exactly once: the top and bottom rows whole, the sides between them.
    // Only the part that meets the picture is walked, so a huge rectangle costs no more than its picture.
    const int left = r.left();
    const int right = r.left() + r.width() - 1;
    const int top = r.top();
    const int bottom = r.top() + r.height() - 1;
    const int x0 = std::max(left, 0);
    const int x1 = std::min(right, image.width() - 1);
    for (int x = x0; x <= x1; ++x) {
        invertDot(image, x, top);
        if (bottom != top)
            invertDot(image, x, bottom);
    }
    const int y0 = std::max(top + 1, 0);
    const int y1 = std::min(bottom - 1, image.height() - 1);
    for (int y = y0; y <= y1; ++y) {
        invertDot(image, left, y);
        if (right != left)
            invertDot(image, right, y);
    }
}

} // namespace kel::viewer
