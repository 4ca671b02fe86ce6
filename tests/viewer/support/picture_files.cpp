#include "support/picture_files.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <array>
#include <stdexcept>

namespace kel::viewer::test {

QImage patternImage(QSize size, int seed, QImage::Format format)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb((x * 7 + seed) & 0xFF, (y * 13 + seed * 3) & 0xFF, ((x ^ y) * 5 + seed) & 0xFF);
    }
    return image.convertToFormat(format);
}

QString writeBytes(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file " + path.toStdString());
    return path;
}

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

} // namespace

QByteArray tinyGif(int frames)
{
    QByteArray gif("GIF89a");
    putLe16(gif, 2);
    putLe16(gif, 1);
    gif.append(static_cast<char>(0x81));  // global table of 4 entries
    gif.append(static_cast<char>(2));     // background: green
    gif.append(static_cast<char>(0));
    gif.append(QByteArray::fromHex("ff0000" "0000ff" "00ff00" "000000"));
    if (frames > 1)
        gif.append(QByteArray::fromHex("21ff0b") + "NETSCAPE2.0" + QByteArray::fromHex("0301000000"));
    for (int i = 0; i < frames; ++i) {
        gif.append(QByteArray::fromHex("21f904" "01" "0a00" "00" "00"));  // transparent index 0, 100 ms
        gif.append(QByteArray::fromHex("2c" "0000" "0000" "0200" "0100" "00"));
        // LZW, minimum code size 2: clear, 0, 1, end.
        gif.append(QByteArray::fromHex("02" "02" "440a" "00"));
    }
    gif.append(static_cast<char>(0x3B));
    return gif;
}

QByteArray hugeClaimJpeg(int width, int height)
{
    QByteArray small = encodePicture(patternImage(QSize(16, 16)), "jpeg");
    // Patch the frame header's height and width.
    const qsizetype sof = small.indexOf(QByteArray::fromHex("ffc0"));
    if (sof < 0)
        throw std::runtime_error("no SOF0 in test JPEG");
    small[sof + 5] = static_cast<char>((height >> 8) & 0xFF);
    small[sof + 6] = static_cast<char>(height & 0xFF);
    small[sof + 7] = static_cast<char>((width >> 8) & 0xFF);
    small[sof + 8] = static_cast<char>(width & 0xFF);
    return small;
}

QByteArray hugeClaimPng(int width, int height)
{
    QByteArray png = QByteArray::fromHex("89504e470d0a1a0a");
    QByteArray ihdr("IHDR");
    putBe32(ihdr, static_cast<quint32>(width));
    putBe32(ihdr, static_cast<quint32>(height));
    ihdr.append(QByteArray::fromHex("0806000000"));  // 8 bits, RGBA
    putBe32(png, 13);
    png.append(ihdr);
    putBe32(png, crc32(ihdr));
    QByteArray iend("IEND");
    putBe32(png, 0);
    png.append(iend);
    putBe32(png, crc32(iend));
    return png;
}

QByteArray hugeClaimBmp(int width, int height)
{
    QByteArray bmp("BM");
    const auto le32 = [&bmp](quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    le32(54 + 64);  // file size (a lie, as the rest)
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
