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

} // namespace kel::viewer::test
