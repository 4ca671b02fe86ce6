#pragma once

#include "picture_kind.h"

#include <QImage>
#include <QString>

#include <stop_token>

namespace kel::viewer {

// One picture file made ready for its thumbnail.
struct LoadedThumbnail {
    QString path;
    // The picture the thumbnail draws, never larger than its display size. Null when a reduced
    // side truncated to 0: the thumbnail is then shown empty but keeps its slot.
    QImage picture;
    // A GIF with more than one frame: the thumbnail plays it.
    bool animated = false;
};

// Decodes `path` for the thumbnail list; safe to call from any thread. JPEG and bitmap files above
// 100 pixels on a side are reduced while decoding (a JPEG never decoded at full size); GIF, PNG and
// icon files are decoded and reduced to the size they are drawn at. With a `pixelRatio` above 1 (a
// screen with more pixels per unit) the sizes are counted in the screen's pixels, so the thumbnail
// is drawn sharp: 100 units are 100 x pixelRatio pixels. Throws PictureError (DecodeCancelled
// once `stop` is asked to stop).
LoadedThumbnail loadThumbnail(const QString& path, PictureKind kind, qreal pixelRatio = 1,
                              const std::stop_token& stop = {});

// The thumbnail box in the pixels of a screen of `pixelRatio`.
int thumbnailBoxPixels(qreal pixelRatio);

} // namespace kel::viewer
