/*
 * Computes thumbnail sizes and slot corners. reducedThumbnailSize shrinks only a long side that is
 * above the box, while thumbnailDisplaySize always scales the long side to the box. Both truncate
 * the short side through scaledSide, and a square goes by the height branch.
 */
#include "thumbnail_geometry.h"

namespace kel::viewer {

namespace {

// trunc(box * a / b) in integers, so no rounding of a quotient can push it over.
int scaledSide(int box, int a, int b) { return static_cast<int>(qint64{box} * a / b); }

} // namespace

QSize reducedThumbnailSize(QSize decoded, int box)
{
    const int w = decoded.width();
    const int h = decoded.height();
    if (w <= 0 || h <= 0)
        return {};
    // Example: 400 x 150 with a box of 100 gives 100 x trunc(100 * 150 / 400) = 100 x 37.
    if (w > h && w > box)
        return {box, scaledSide(box, h, w)};
    if (h > box)
        return {scaledSide(box, w, h), box};
    return decoded;
}

QSize thumbnailDisplaySize(QSize picture, int box)
{
    const int w = picture.width();
    const int h = picture.height();
    if (w <= 0 || h <= 0)
        return {0, 0};
    if (w > h)
        return {box, scaledSide(box, h, w)};
    return {scaledSide(box, w, h), box};
}

QPoint thumbnailSlotPosition(int n)
{
    // Slot 3 is column 1, row 1, so its corner is (10 + 120, 10 + 120) = (130, 130).
    return {ThumbnailMargin + ThumbnailPitch * (n % ThumbnailColumns),
            ThumbnailMargin + ThumbnailPitch * (n / ThumbnailColumns)};
}

} // namespace kel::viewer
