#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Picture files made on the spot for the viewer's tests.
namespace kel::viewer::test {

// A picture of `size` with a pattern that differs from pixel to pixel (`seed` varies it).
QImage patternImage(QSize size, int seed = 0, QImage::Format format = QImage::Format_RGB32);

// `image` encoded as `format`.
QByteArray encodePicture(const QImage& image, const char* format);
// Writes `image` to folder/name in `format` ("jpeg", "png", "bmp", "ico"); returns the path.
QString writePicture(const QString& folder, const QString& name, const QImage& image, const char* format);
// Writes raw bytes to folder/name; returns the path.
QString writeBytes(const QString& folder, const QString& name, const QByteArray& bytes);

// A 2 x 1 GIF with a four-colour global table (red, blue, green, black) and background index 2.
// Its first pixel uses index 0, made transparent; the second is blue. With `frames` > 1 the same
// frame repeats, making it animated.
QByteArray tinyGif(int frames = 1);

// A file of `format` whose header claims a picture of `width` x `height` but holds no such picture.
QByteArray hugeClaimJpeg(int width, int height);
QByteArray hugeClaimPng(int width, int height);
QByteArray hugeClaimBmp(int width, int height);
QByteArray hugeClaimGif(int width, int height);

// A valid 8-bit RGB PNG of `width` x `height` pixels all of colour `rgb`, compressed as it is made
// row by row (8000 x 8000 pixels take about 200 KB and never the 190 MB of their pixels).
QByteArray plainColourPng(int width, int height, QRgb rgb);
// A `totalBytes` long PNG of 8 x 8 pixels whose text chunk, before the picture data, claims
// `claimedBytes` of which the file holds only what fits.
QByteArray lyingTextChunkPng(int totalBytes, quint32 claimedBytes);

} // namespace kel::viewer::test
