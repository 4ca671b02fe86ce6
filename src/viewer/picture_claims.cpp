#include "picture_claims.h"

#include "picture_file.h"

#include <QString>

#include <cstdint>
#include <limits>
#include <string_view>

namespace kel::viewer {

namespace {

using Bytes = std::string_view;

std::uint32_t bigEndian32(Bytes b, std::size_t at)
{
    return (std::uint32_t{static_cast<unsigned char>(b[at])} << 24) |
           (std::uint32_t{static_cast<unsigned char>(b[at + 1])} << 16) |
           (std::uint32_t{static_cast<unsigned char>(b[at + 2])} << 8) |
           std::uint32_t{static_cast<unsigned char>(b[at + 3])};
}

std::uint32_t littleEndian32(Bytes b, std::size_t at)
{
    return std::uint32_t{static_cast<unsigned char>(b[at])} |
           (std::uint32_t{static_cast<unsigned char>(b[at + 1])} << 8) |
           (std::uint32_t{static_cast<unsigned char>(b[at + 2])} << 16) |
           (std::uint32_t{static_cast<unsigned char>(b[at + 3])} << 24);
}

std::uint16_t littleEndian16(Bytes b, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

[[noreturn]] void refuse(const QString& problem) { throw PictureError(problem.toStdString()); }

constexpr Bytes PngSignature{"\x89PNG\r\n\x1a\n", 8};

// Every chunk up to IEND must lie inside `png`: libpng allocates a chunk's claimed length before it
// reads it, so one lying length would cost that much memory and the time to fill it.
void checkPngChunks(Bytes png)
{
    if (!png.starts_with(PngSignature))
        return;
    std::size_t at = PngSignature.size();
    while (png.size() - at >= 8) {
        const std::uint64_t length = bigEndian32(png, at);
        const Bytes type = png.substr(at + 4, 4);
        // Length, type, data and CRC.
        if (length > 0x7FFFFFFFu || length + 12 > png.size() - at)
            refuse(QStringLiteral("damaged PNG file: a chunk claims %1 bytes where the file holds %2.")
                       .arg(length)
                       .arg(png.size() - at));
        at += static_cast<std::size_t>(length) + 12;
        if (type == "IEND")
            return;
    }
}

// Uncompressed rows are read as the header sizes them: the file must hold them all.
void checkBitmapRows(Bytes bmp)
{
    constexpr std::size_t FileHeader = 14;
    if (bmp.size() < FileHeader + 4 || !bmp.starts_with("BM"))
        return;
    const std::uint32_t dataOffset = littleEndian32(bmp, 10);
    const std::uint32_t infoSize = littleEndian32(bmp, FileHeader);
    std::int64_t width = 0;
    std::int64_t height = 0;
    unsigned bitCount = 0;
    std::uint32_t compression = 0;
    if (infoSize == 12 && bmp.size() >= FileHeader + 12) { // the old core header: never compressed
        width = littleEndian16(bmp, 18);
        height = littleEndian16(bmp, 20);
        bitCount = littleEndian16(bmp, 24);
    } else if (infoSize >= 40 && bmp.size() >= FileHeader + 40) {
        width = static_cast<std::int32_t>(littleEndian32(bmp, 18));
        height = static_cast<std::int32_t>(littleEndian32(bmp, 22));
        bitCount = littleEndian16(bmp, 28);
        compression = littleEndian32(bmp, 30);
    } else {
        return;
    }
    constexpr std::uint32_t Plain = 0;
    constexpr std::uint32_t BitFields = 3;
    constexpr std::uint32_t AlphaBitFields = 6;
    if (compression != Plain && compression != BitFields && compression != AlphaBitFields)
        return; // run-length data has no fixed size
    width = width < 0 ? -width : width;
    height = height < 0 ? -height : height;
    const std::int64_t rowBytes = (width * bitCount + 31) / 32 * 4; // below 2^45
    // Both sides reach 2^31: a product that would not fit is more than any file holds.
    constexpr std::int64_t Most = std::numeric_limits<std::int64_t>::max();
    const std::int64_t needed =
        height != 0 && rowBytes > (Most - dataOffset) / height ? Most : std::int64_t{dataOffset} + rowBytes * height;
    if (needed > static_cast<std::int64_t>(bmp.size()))
        refuse(QStringLiteral("damaged bitmap file: its %1 x %2 pixels need %3 bytes where the file holds %4.")
                   .arg(width)
                   .arg(height)
                   .arg(needed)
                   .arg(bmp.size()));
}

// Each image of the directory lies inside the file; a PNG among them is checked like a PNG file.
void checkIconImages(Bytes ico)
{
    constexpr std::size_t Header = 6;
    constexpr std::size_t Entry = 16;
    if (ico.size() < Header || littleEndian16(ico, 0) != 0 || littleEndian16(ico, 2) != 1)
        return;
    const std::size_t count = littleEndian16(ico, 4);
    if (Header + count * Entry > ico.size())
        refuse(QStringLiteral("damaged icon file: its directory of %1 images is longer than the file.").arg(count));
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = Header + i * Entry;
        const std::uint64_t size = littleEndian32(ico, entry + 8);
        const std::uint64_t offset = littleEndian32(ico, entry + 12);
        if (offset > ico.size() || size > ico.size() - offset)
            refuse(QStringLiteral("damaged icon file: image %1 lies beyond the end of the file.").arg(i + 1));
        checkPngChunks(ico.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(size)));
    }
}

} // namespace

QSize gifScreenSize(const QByteArray& gif)
{
    const Bytes b(gif.constData(), static_cast<std::size_t>(gif.size()));
    if (b.size() < 10 || !(b.starts_with("GIF87a") || b.starts_with("GIF89a")))
        return {};
    return {littleEndian16(b, 6), littleEndian16(b, 8)};
}

std::optional<JpegFrame> jpegFrameOf(const QByteArray& jpeg)
{
    const Bytes b(jpeg.constData(), static_cast<std::size_t>(jpeg.size()));
    if (!b.starts_with("\xFF\xD8"))
        return std::nullopt;
    std::size_t at = 2;
    while (b.size() - at >= 4) {
        if (static_cast<unsigned char>(b[at]) != 0xFF)
            return std::nullopt;
        const auto marker = static_cast<unsigned char>(b[at + 1]);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) // the scan data begins (or the file ends) before any frame
            return std::nullopt;
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) { // restart markers and TEM stand alone
            at += 2;
            continue;
        }
        const std::size_t length = (static_cast<std::size_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
                                   static_cast<unsigned char>(b[at + 3]);
        if (length < 2 || length > b.size() - at - 2) // the segment does not fit in what is left
            return std::nullopt;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 8 || b.size() - at < 10)
                return std::nullopt;
            JpegFrame info;
            // Baseline and extended sequential frames decode row by row; the others keep every coefficient.
            info.wholeImageBuffer = marker != 0xC0 && marker != 0xC1;
            info.components = static_cast<unsigned char>(b[at + 9]);
            return info;
        }
        at += 2 + length;
    }
    return std::nullopt;
}

void checkPictureClaims(const QByteArray& data, PictureKind kind)
{
    const Bytes bytes(data.constData(), static_cast<std::size_t>(data.size()));
    switch (kind) {
    case PictureKind::Png: checkPngChunks(bytes); break;
    case PictureKind::Bmp: checkBitmapRows(bytes); break;
    case PictureKind::Ico: checkIconImages(bytes); break;
    case PictureKind::Gif: {
        // Blocks are at most 255 bytes long; the canvas is what the decoder trusts.
        const QSize screen = gifScreenSize(data);
        if (qint64{screen.width()} * screen.height() > MaxPicturePixels)
            refuse(QStringLiteral("picture too large (%1 x %2 pixels).").arg(screen.width()).arg(screen.height()));
        break;
    }
    case PictureKind::Jpeg: // segments are at most 64 KiB; the frame's size is held to the pixel budget
        break;
    }
}

} // namespace kel::viewer
