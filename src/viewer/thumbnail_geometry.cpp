#include "thumbnail_geometry.h"

namespace kel::viewer {

namespace {

// trunc(ThumbnailBox * a / b) in integers, so no rounding of a quotient can push it over.
int scaledSide(int a, int b)
{
    return static_cast<int>(qint64{ThumbnailBox} * a / b);
}

} // namespace

QSize reducedThumbnailSize(QSize decoded)
{
    const int w = decoded.width();
    const int h = decoded.height();
    if (w <= 0 || h <= 0)
        return {};
    if (w > h && w > ThumbnailBox)
        return {ThumbnailBox, scaledSide(h, w)};
    if (h > ThumbnailBox)
        return {scaledSide(w, h), ThumbnailBox};
    return decoded;
}

QSize thumbnailDisplaySize(QSize picture)
{
    const int w = picture.width();
    const int h = picture.height();
    if (w <= 0 || h <= 0)
        return {0, 0};
    if (w > h)
        return {ThumbnailBox, scaledSide(h, w)};
    return {scaledSide(w, h), ThumbnailBox};
}

QPoint thumbnailSlotPosition(int n)
{
    return {ThumbnailMargin + ThumbnailPitch * (n % ThumbnailColumns), ThumbnailMargin + ThumbnailPitch * (n / ThumbnailColumns)};
}

} // namespace kel::viewer
