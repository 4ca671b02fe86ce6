#include "png_decode.h"

#include "picture_file.h"

#include "png/png_rows.h"

#include <cstdint>

namespace kel::viewer {

// Decodes a PNG through PngRows into a 32-bit QImage, turning a PngError into a PictureError.
QImage decodePng(const QByteArray& data, const std::stop_token& stop)
{
    try {
        PngRows rows({reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())});
        // Checked in 64 bits before allocating: 16384 x 16384 is 2^28 pixels and is refused.
        if (qint64{rows.width()} * rows.height() > MaxPicturePixels)
            throw PictureError("the PNG picture is too large");
        QImage picture(static_cast<int>(rows.width()), static_cast<int>(rows.height()),
                       rows.hasAlpha() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (picture.isNull())
            throw PictureError("not enough memory for the PNG picture");
        // Rows go straight into the image at its stride; a false result is reported as a cancelled
        // decode.
        if (!rows.readAll(picture.bits(), static_cast<std::size_t>(picture.bytesPerLine()), stop))
            throw DecodeCancelled();
        return picture;
    } catch (const PngError& failure) {
        throw PictureError(failure.what());
    }
}

} // namespace kel::viewer
