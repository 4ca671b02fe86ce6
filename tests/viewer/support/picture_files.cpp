/*
 * Builds picture files for the viewer's tests: ordinary ones through Qt's encoders, and
 * hand-assembled ones that no encoder would write. encodePicture and writeBytes are the two ends;
 * writePicture chains them, and tests pass the bytes from the hand-built makers to writeBytes. The
 * PNG makers share putBe32, crc32 and putChunk for chunk framing. plainColourPng and
 * lyingTextChunkPng start from pngHeader, while hugeClaimPng frames its chunks itself.
 * hugeClaimJpeg and hugeClaimGif patch the output of encodePicture and tinyGif, so they depend on
 * those layouts. Failures throw std::runtime_error.
 */
#include "support/picture_files.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <zlib.h>

#include <array>
#include <stdexcept>

namespace kel::viewer::test {

// Pixel values come from the coordinates and the seed, each masked to 0–255. At x = 1, y = 0, seed
// 0 the pixel is red 7, green 0, blue 5.
QImage patternImage(QSize size, int seed, QImage::Format format)
{
    // Drawn in ARGB32 so each scan line can be written as QRgb values. The final conversion gives
    // the caller's format.
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb((x * 7 + seed) & 0xFF, (y * 13 + seed * 3) & 0xFF, ((x ^ y) * 5 + seed) & 0xFF);
    }
    return image.convertToFormat(format);
}

// Throws unless the whole of bytes is written. Opening WriteOnly replaces any file of that name.
QString writeBytes(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file " + path.toStdString());
    return path;
}

// The QBuffer collects the encoder's output in bytes. An unknown format or a failed encoding
// throws.
QByteArray encodePicture(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        throw std::runtime_error(std::string("cannot encode test picture as ") + format);
    return bytes;
}

QString writePicture(const QString& folder, const QString& name, const QImage& image, const char* format)
{
    return writeBytes(folder, name, encodePicture(image, format));
}

namespace {

void putLe16(QByteArray& out, int value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

void putBe32(QByteArray& out, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(static_cast<char>((value >> shift) & 0xFF));
}

// Computes CRC-32 one bit at a time. 0u - (crc & 1u) is all ones only when the low bit is set, so
// the polynomial is XORed in only then.
quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= static_cast<unsigned char>(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The length counts only data. The CRC covers the four-letter type and the data, but not the
// length.
void putChunk(QByteArray& png, const char* type, const QByteArray& data)
{
    putBe32(png, static_cast<quint32>(data.size()));
    const QByteArray typed = QByteArray(type) + data;
    png.append(typed);
    putBe32(png, crc32(typed));
}

// Signature plus an IHDR with bit depth 8 and zero compression, filter and interlace bytes: 33
// bytes in all (8 + 4 + 4 + 13 + 4).
QByteArray pngHeader(int width, int height, char colourType)
{
    QByteArray ihdr;
    putBe32(ihdr, static_cast<quint32>(width));
    putBe32(ihdr, static_cast<quint32>(height));
    ihdr.append('\x08').append(colourType).append('\0').append('\0').append('\0');
    QByteArray png = QByteArray::fromHex("89504e470d0a1a0a");
    putChunk(png, "IHDR", ihdr);
    return png;
}

} // namespace

// The whole picture never exists at once. The first row and one shared row for all later rows are
// fed to zlib in turn. For width 8000 each row is 1 + 3 × 8000 = 24001 bytes.
QByteArray plainColourPng(int width, int height, QRgb rgb)
{
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("deflateInit failed");
    // The first row names its pixels; every later row repeats the one above (filter "up", all zeros).
    QByteArray first(1 + qsizetype{3} * width, '\0');
    for (int x = 0; x < width; ++x) {
        first[1 + 3 * x] = static_cast<char>(qRed(rgb));
        first[2 + 3 * x] = static_cast<char>(qGreen(rgb));
        first[3 + 3 * x] = static_cast<char>(qBlue(rgb));
    }
    QByteArray later(first.size(), '\0');
    later[0] = '\x02';
    QByteArray compressed;
    std::array<unsigned char, 1 << 16> out{};
    // Runs height + 1 times. The extra pass feeds no input and asks Z_FINISH to flush the stream.
    for (int y = 0; y <= height; ++y) {
        const bool last = y == height;
        QByteArray& row = y == 0 ? first : later;
        stream.next_in = last ? nullptr : reinterpret_cast<Bytef*>(row.data());
        stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
        int result = Z_OK;
        // A completely filled output buffer means more output may be pending. At the finish, the
        // loop also keeps going until Z_STREAM_END.
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            result = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(reinterpret_cast<const char*>(out.data()),
                              static_cast<qsizetype>(out.size() - stream.avail_out));
        } while (stream.avail_out == 0 || (last && result != Z_STREAM_END));
    }
    deflateEnd(&stream);
    QByteArray png = pngHeader(width, height, '\x02');
    putChunk(png, "IDAT", compressed);
    putChunk(png, "IEND", {});
    return png;
}

// No CRC, IDAT or IEND follow the padding. Header and chunk start already take 49 bytes, so a
// totalBytes below 49 still yields 49 bytes.
QByteArray lyingTextChunkPng(int totalBytes, quint32 claimedBytes)
{
    QByteArray png = pngHeader(8, 8, '\x02');
    putBe32(png, claimedBytes);
    png.append("tEXt");
    png.append("Comment");
    png.append('\0');
    if (png.size() < totalBytes)
        png.append(QByteArray(totalBytes - png.size(), 'x'));
    return png;
}

QByteArray tinyGif(int frames)
{
    QByteArray gif("GIF89a");
    putLe16(gif, 2);
    putLe16(gif, 1);
    gif.append(static_cast<char>(0x81)); // global table of 4 entries
    gif.append(static_cast<char>(2));    // background: green
    gif.append(static_cast<char>(0));
    gif.append(QByteArray::fromHex("ff0000"
                                   "0000ff"
                                   "00ff00"
                                   "000000"));
    // The NETSCAPE2.0 extension is written only when more than one frame follows.
    if (frames > 1)
        gif.append(QByteArray::fromHex("21ff0b") + "NETSCAPE2.0" + QByteArray::fromHex("0301000000"));
    for (int i = 0; i < frames; ++i) {
        // clang-format off
        gif.append(QByteArray::fromHex("21f904" "01" "0a00" "00" "00"));  // transparent index 0, 100 ms
        gif.append(QByteArray::fromHex("2c" "0000" "0000" "0200" "0100" "00"));
        // clang-format on
        // LZW, minimum code size 2: clear, 0, 1, end.
        gif.append(QByteArray::fromHex("02"
                                       "02"
                                       "440a"
                                       "00"));
    }
    gif.append(static_cast<char>(0x3B));
    return gif;
}

// Only the size in the first SOF0 header changes; the scan data still belongs to a 16 × 16
// picture.
QByteArray hugeClaimJpeg(int width, int height)
{
    QByteArray small = encodePicture(patternImage(QSize(16, 16)), "jpeg");
    // Patch the frame header's height and width.
    const qsizetype sof = small.indexOf(QByteArray::fromHex("ffc0"));
    if (sof < 0)
        throw std::runtime_error("no SOF0 in test JPEG");
    // After the two marker bytes come a two-byte length and a precision byte. So the big-endian
    // height sits at offsets 5–6 and the width at 7–8.
    small[sof + 5] = static_cast<char>((height >> 8) & 0xFF);
    small[sof + 6] = static_cast<char>(height & 0xFF);
    small[sof + 7] = static_cast<char>((width >> 8) & 0xFF);
    small[sof + 8] = static_cast<char>(width & 0xFF);
    return small;
}

// There is no IDAT at all. Only the IHDR describes width × height RGBA pixels, e.g. 100000 ×
// 100000 × 4 bytes.
QByteArray hugeClaimPng(int width, int height)
{
    QByteArray png = QByteArray::fromHex("89504e470d0a1a0a");
    QByteArray ihdr("IHDR");
    putBe32(ihdr, static_cast<quint32>(width));
    putBe32(ihdr, static_cast<quint32>(height));
    ihdr.append(QByteArray::fromHex("0806000000")); // 8 bits, RGBA
    putBe32(png, 13);
    png.append(ihdr);
    putBe32(png, crc32(ihdr));
    QByteArray iend("IEND");
    putBe32(png, 0);
    png.append(iend);
    putBe32(png, crc32(iend));
    return png;
}

// 54 bytes of headers (14 for the file, 40 for the info block), then just 64 bytes of pixels.
QByteArray hugeClaimBmp(int width, int height)
{
    QByteArray bmp("BM");
    const auto le32 = [&bmp](quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    le32(54 + 64); // file size (a lie, as the rest)
    le32(0);
    le32(54);
    le32(40);
    le32(static_cast<quint32>(width));
    le32(static_cast<quint32>(height));
    putLe16(bmp, 1);
    putLe16(bmp, 24);
    le32(0);
    le32(0);
    le32(2835);
    le32(2835);
    le32(0);
    le32(0);
    bmp.append(QByteArray(64, '\x7f'));
    return bmp;
}

// Only the logical screen size in bytes 6 to 9 changes, little-endian. The frames keep the data
// tinyGif wrote.
QByteArray hugeClaimGif(int width, int height)
{
    QByteArray gif = tinyGif();
    gif[6] = static_cast<char>(width & 0xFF);
    gif[7] = static_cast<char>((width >> 8) & 0xFF);
    gif[8] = static_cast<char>(height & 0xFF);
    gif[9] = static_cast<char>((height >> 8) & 0xFF);
    return gif;
}

} // namespace kel::viewer::test
