/*
 * Chooses the page orientation and places the picture on the page using the printer's metrics. The
 * margins are one centimetre, the area inside them is what the picture fits into, and the
 * picture's corner is moved into printable-area coordinates. printRect then truncates the result
 * to integers.
 */
#include "print/print_layout.h"

namespace kel {

PageOrientation printOrientation(int width, int height) noexcept
{
    return width < height ? PageOrientation::Portrait : PageOrientation::Landscape;
}

PrintGeometry printGeometry(int width, int height, const PrinterMetrics& metrics, bool half) noexcept
{
    PrintGeometry g;
    // 50/127 inch is one centimetre; at 600 dpi the margin is 30000/127, about 236.2 pixels.
    g.marginX = metrics.dpiX * 50 / 127;
    g.marginY = metrics.dpiY * 50 / 127;
    g.areaW = metrics.paperWidth - 2 * g.marginX;
    g.areaH = metrics.paperHeight - 2 * g.marginY;
    g.originX = g.marginX - metrics.offsetX;
    g.originY = g.marginY - metrics.offsetY;

    const long double w = width;
    const long double h = height;
    // Comparing proportions picks the limiting side: for an area of 4000×6000 and a picture of
    // 800×600, 0.667 < 1.333, so the width limits and the result is 4000×3000.
    if (g.areaW / g.areaH >= w / h) {
        g.destH = g.areaH;
        g.destW = w * g.areaH / h;
    } else {
        g.destW = g.areaW;
        g.destH = h * g.areaW / w;
    }
    if (half) {
        g.destW /= 2;
        g.destH /= 2;
    }
    return g;
}

PrintRect printRect(const PrintGeometry& geometry) noexcept
{
    // Conversion to int truncates toward zero: a negative origin of -63.8 becomes -63.
    return {static_cast<int>(geometry.originX), static_cast<int>(geometry.originY), static_cast<int>(geometry.destW),
            static_cast<int>(geometry.destH)};
}

} // namespace kel
