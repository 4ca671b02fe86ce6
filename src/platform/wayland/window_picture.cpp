/*
 * Strips a window picture's translucent shadow in two steps: opaqueBounds finds the box around
 * every fully opaque pixel, windowWithoutShadow crops to it, and laidOnWhite blends whatever
 * translucency remains over white and relabels the result as opaque RGB32. laidOnWhite also serves
 * alone for pictures that keep their full extent.
 */
#include "wayland/window_picture.h"

#include <QRect>
#include <QRgb>

#include <algorithm>

namespace kel::wayland {

namespace {

QRect opaqueBounds(const QImage& picture)
{
    // Left starts past the last column and right, top and bottom at -1, so the first row with an
    // opaque pixel sets all four; top still -1 after the loop marks a picture with no opaque
    // pixel.
    int left = picture.width();
    int right = -1;
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        int first = -1;
        int last = -1;
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(row[x]) == 255) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        if (first < 0)
            continue;
        top = top < 0 ? y : top;
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (top < 0)
        return picture.rect();
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

QImage laidOnWhite(QImage picture)
{
    if (!picture.hasAlphaChannel())
        return picture;
    picture.convertTo(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int alpha = qAlpha(row[x]);
            if (alpha == 255)
                continue;
            // Source-over on white with rounding: alpha 128 on a red of 0 gives (0 + 255 * 127 +
            // 127) / 255 = 127.
            const auto over = [alpha](int channel) { return (channel * alpha + 255 * (255 - alpha) + 127) / 255; };
            row[x] = qRgb(over(qRed(row[x])), over(qGreen(row[x])), over(qBlue(row[x])));
        }
    }
    // Each pixel's alpha byte is 255 by now, so the bytes are relabelled without a conversion
    // pass.
    picture.reinterpretAsFormat(QImage::Format_RGB32);
    return picture;
}

QImage windowWithoutShadow(const QImage& picture)
{
    if (!picture.hasAlphaChannel())
        return picture;
    // Converted first so that opaqueBounds can read every row as 32-bit QRgb values.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    return laidOnWhite(argb.copy(opaqueBounds(argb)));
}

} // namespace kel::wayland
