/*
 * Decodes one picture file for the thumbnail list at a size matched to the screen's pixel ratio.
 * JPEG and bitmap files are decoded straight to their reduced size. Other kinds are checked
 * against the pixel limit, and a GIF is marked animated when it holds more than one image; the
 * picture is then decoded at the size it is drawn. Each read runs while a memory reservation is
 * held, sized by the decoder for the chosen output.
 */
#include "thumbnail_loader.h"

#include "picture_file.h"
#include "thumbnail_geometry.h"

#include <algorithm>

namespace kel::viewer {

namespace {

qint64 pixelsOf(QSize size) { return qint64{size.width()} * size.height(); }

[[noreturn]] void tooLarge(const QString& path, QSize size)
{
    throw PictureError(QStringLiteral("%1 --picture too large (%2 x %3 pixels).")
                           .arg(path)
                           .arg(size.width())
                           .arg(size.height())
                           .toStdString());
}

} // namespace

int thumbnailBoxPixels(qreal pixelRatio)
{
    constexpr qreal MostPixelsPerUnit = 4;
    // The ratio is held between 1 and 4 before rounding: a ratio of 1.5 gives a box of 150 pixels,
    // and a ratio of 6 gives 400.
    return qRound(ThumbnailBox * std::clamp(pixelRatio, qreal{1}, MostPixelsPerUnit));
}

LoadedThumbnail loadThumbnail(const QString& path, PictureKind kind, qreal pixelRatio, const std::stop_token& stop)
{
    const int box = thumbnailBoxPixels(pixelRatio);
    PictureDecoder decoder(readPictureFile(path), kind, stop);
    const QSize natural = decoder.size();
    LoadedThumbnail thumbnail{path, {}, false};

    if (kind == PictureKind::Jpeg || kind == PictureKind::Bmp) {
        const QSize reduced = reducedThumbnailSize(natural, box);
        // The limit is checked on the natural size, even when the read itself is reduced.
        if (pixelsOf(natural) > MaxPicturePixels)
            tooLarge(path, natural);
        if (reduced == natural) {
            const MemoryBudget::Reservation held = reserveDecodeMemory(decoder.memoryNeeded(), stop);
            thumbnail.picture = decoder.read();
        } else {
            const QSize decoded = reduced.expandedTo(QSize(1, 1)); // it must still decode to be listed
            const MemoryBudget::Reservation held = reserveDecodeMemory(decoder.memoryNeeded(decoded), stop);
            QImage picture = decoder.read(decoded);
            // When a side truncated to 0, the decoded picture is dropped and the thumbnail stays
            // null.
            if (!reduced.isEmpty())
                thumbnail.picture = std::move(picture);
        }
        return thumbnail;
    }

    if (pixelsOf(natural) > MaxPicturePixels)
        tooLarge(path, natural);
    if (kind == PictureKind::Gif)
        thumbnail.animated = decoder.imageCount() > 1;
    // Drawn scaled with its aspect kept: reducing it now to that size shows the same and holds less.
    const QSize shown = thumbnailDisplaySize(natural, box);
    // Enlargement is never decoded. A 50 x 30 picture in a 100 box has a shown width of 100, so it
    // is read at natural size; because the aspect is kept, comparing widths alone is enough.
    const bool reduce = shown.width() < natural.width() || shown.isEmpty();
    const MemoryBudget::Reservation held =
        reserveDecodeMemory(decoder.memoryNeeded(reduce ? shown.expandedTo(QSize(1, 1)) : QSize()), stop);
    // An empty shown size is still decoded at 1 x 1 and its result dropped, as in the JPEG branch.
    if (shown.width() < natural.width() && !shown.isEmpty())
        thumbnail.picture = decoder.read(shown);
    else if (shown.isEmpty())
        decoder.read(shown.expandedTo(QSize(1, 1)));
    else
        thumbnail.picture = decoder.read();
    return thumbnail;
}

} // namespace kel::viewer
