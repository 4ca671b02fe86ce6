// PNG pictures are decoded apart from Qt's reader: the pixels are those Qt's reader and a
// conversion to 32 bits give, and a decode given up half way says nothing on stderr.
#include "picture_file.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <stop_token>

#include <unistd.h>

using namespace kel::viewer;

namespace {

// Encodes with Qt's PNG writer into memory; a failed save is marked by the EXPECT, and whatever
// bytes were written are still returned.
QByteArray pngOf(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, "PNG"));
    return bytes;
}

// A gradient with a transparent corner, in `format`.
QImage sample(QImage::Format format)
{
    // 37×23 pixels: red x*7 reaches 252 and green y*11 reaches 242, so no channel passes 255;
    // alpha is 0 in the 5×5 top-left corner and 255 - x elsewhere.
    QImage argb(37, 23, QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            argb.setPixel(x, y, qRgba(x * 7, y * 11, (x * y) % 256, x < 5 && y < 5 ? 0 : 255 - x));
    // Formats with fewer bits or no alpha lose some of this, but both decoders then read the same
    // file, so the comparison still holds.
    return argb.convertToFormat(format);
}

// What the process writes on stderr while it lives.
class StderrCapture {
public:
    // Keeps a copy of the real stderr descriptor, flushes stderr so that text buffered earlier
    // stays out of the capture, then points descriptor 2 at the temporary file.
    StderrCapture() : FSaved(::dup(STDERR_FILENO))
    {
        EXPECT_TRUE(FFile.open());
        std::fflush(stderr);
        ::dup2(FFile.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { restore(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    QByteArray text()
    {
        // stderr is put back before reading, so everything flushed is in the file and later output
        // goes to the original descriptor again.
        restore();
        FFile.seek(0);
        return FFile.readAll();
    }

private:
    void restore()
    {
        // FSaved is -1 after the first restore, so the destructor does nothing once text() has
        // run.
        if (FSaved < 0)
            return;
        std::fflush(stderr);
        ::dup2(FSaved, STDERR_FILENO);
        ::close(FSaved);
        FSaved = -1;
    }

    QTemporaryFile FFile;
    int FSaved;
};

} // namespace

TEST(PngDecode, PixelsAsQtsReaderGivesThemIn32Bits)
{
    for (const QImage::Format format :
         {QImage::Format_Mono, QImage::Format_Indexed8, QImage::Format_Grayscale8, QImage::Format_Grayscale16,
          QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGBA64, QImage::Format_RGBX64}) {
        const QByteArray png = pngOf(sample(format));
        QImage byQt = QImage::fromData(png, "PNG");
        ASSERT_FALSE(byQt.isNull()) << format;
        // Qt's reader may return the file's own format; converting by alpha to ARGB32 or RGB32
        // gives the 32-bit form that the decoder's result is compared with.
        byQt = byQt.convertToFormat(byQt.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        const QImage decoded = PictureDecoder(png, PictureKind::Png).read();
        ASSERT_EQ(decoded.size(), byQt.size()) << format;
        EXPECT_EQ(decoded.format(), byQt.format()) << format;
        for (int y = 0; y < decoded.height(); ++y)
            for (int x = 0; x < decoded.width(); ++x)
                ASSERT_EQ(decoded.pixel(x, y), byQt.pixel(x, y)) << "format " << format << " at " << x << "," << y;
    }
}

TEST(PngDecode, CancelledDecodeSaysNothing)
{
    const QByteArray png = pngOf(sample(QImage::Format_RGB32).scaled(800, 600));
    std::stop_source cancel;
    PictureDecoder decoder(png, PictureKind::Png, cancel.get_token());
    ASSERT_EQ(decoder.size(), QSize(800, 600));
    // The size is already known from the header, so the stop comes between the header and the
    // pixels, and read() must throw DecodeCancelled.
    cancel.request_stop(); // nobody wants the picture any more
    StderrCapture stderrText;
    EXPECT_THROW(decoder.read(), DecodeCancelled);
    EXPECT_EQ(stderrText.text(), QByteArray());
}

TEST(PngDecode, BrokenPictureDataIsAnError)
{
    QByteArray png = pngOf(sample(QImage::Format_RGB32));
    const qsizetype data = png.indexOf("IDAT") + 4;
    // XORs up to 38 bytes starting 2 past the start of the IDAT data, leaving the two-byte zlib
    // header and at least the last 16 bytes of the file as they were.
    for (qsizetype i = data + 2; i < data + 40 && i < png.size() - 16; ++i)
        png[i] = static_cast<char>(png[i] ^ 0x5a);
    StderrCapture stderrText;
    EXPECT_THROW(PictureDecoder(png, PictureKind::Png).read(), PictureError);
    // The failure reaches the caller only as the exception; nothing is written to stderr.
    EXPECT_EQ(stderrText.text(), QByteArray());
}
