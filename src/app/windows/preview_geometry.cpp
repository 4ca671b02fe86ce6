/*
 * Finds the size at which the preview draws a capture inside its picture box.
 */
#include "windows/preview_geometry.h"

#include <algorithm>

namespace kel::app {

QSize previewPictureSize(QSize picture, QSize box)
{
    if (picture.isEmpty())
        return {0, 0};
    if (picture.width() <= box.width() && picture.height() <= box.height())
        return picture;
    QSize fitted = picture.scaled(box, Qt::KeepAspectRatio);
    // Rounding can give 0: a 1000×1 picture in a 100×100 box scales to 100×0, which becomes 100×1.
    return {std::max(fitted.width(), 1), std::max(fitted.height(), 1)};
}

} // namespace kel::app
