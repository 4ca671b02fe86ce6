/*
 * Turns what the desktop hands over into pixels for a capture. A PNG file keeps a PngRows reader
 * and is decoded only when copyTo or toImage runs. Any other file, or an already decoded QImage,
 * is held as a QImage in one of the three layouts the copies read. Either call moves the PNG
 * reader out, so only one of them decodes a file.
 */
#include "wayland/screen_picture.h"

#include "bitmap/bgrx_copy.h"

#include "png/png_rows.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace kel::wayland {

namespace {

// Screens of 8192 x 8192 pixels and more are refused, as Qt's reader refuses them.
constexpr long long MaxPixels = 1LL << 26;

std::span<const std::uint8_t> bytesOf(const QByteArray& file)
{
    return {reinterpret_cast<const std::uint8_t*>(file.constData()), static_cast<std::size_t>(file.size())};
}

// The layouts the copy reads as they are. A compositor's premultiplied picture (KWin's) is laid
// on white straight from its premultiplied values, without a pass that takes the alpha out first.
QImage plain(QImage picture)
{
    // Any other format is converted, to ARGB32 when it has alpha and to RGB32 otherwise, so
    // copyFor meets only these three.
    const QImage::Format format = picture.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        picture.convertTo(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return picture;
}

using Copy = void (*)(const BgrxPixels&, CaptureBitmap&, int, int, PixelCopy) noexcept;

// After plain(), RGB32 is the only format that reaches the default branch.
Copy copyFor(QImage::Format format)
{
    switch (format) {
    case QImage::Format_ARGB32: return copyBgraOnWhite;
    case QImage::Format_ARGB32_Premultiplied: return copyPremultipliedBgraOnWhite;
    default: return copyBgrx;
    }
}

} // namespace

ScreenPicture::ScreenPicture() = default;

// width_ and height_ are read from image_, which is declared before them and so is already
// converted here.
ScreenPicture::ScreenPicture(QImage decoded)
    : image_(plain(std::move(decoded))),
      width_(image_.width()),
      height_(image_.height())
{}

ScreenPicture::ScreenPicture(QByteArray file, const QString& name) : name_(name), file_(std::move(file))
{
    // For a PNG the file and its reader are kept. No row is decoded before copyTo or toImage.
    if (looksLikePng(bytesOf(file_))) {
        try {
            rows_ = std::make_unique<PngRows>(bytesOf(file_));
        } catch (const PngError& failure) {
            // damaged never returns, so rows_ is set whenever the size check below runs.
            damaged(failure.what());
        }
        // Computed in long long: 10000 x 7000 = 70,000,000 exceeds MaxPixels (67,108,864) and
        // throws.
        if (static_cast<long long>(rows_->width()) * rows_->height() > MaxPixels)
            damaged("it is too large");
        width_ = static_cast<int>(rows_->width());
        height_ = static_cast<int>(rows_->height());
        return;
    }
    QBuffer buffer(&file_);
    QImageReader reader(&buffer);
    // The pixels stay as stored, and no orientation tag is applied.
    reader.setAutoTransform(false);
    image_ = reader.read();
    if (image_.isNull())
        damaged(reader.errorString().toUtf8().constData());
    image_ = plain(std::move(image_));
    // From here the decoded image holds the pixels, so the file's bytes are let go.
    file_.clear();
    width_ = image_.width();
    height_ = image_.height();
}

ScreenPicture::~ScreenPicture() = default;
ScreenPicture::ScreenPicture(ScreenPicture&&) noexcept = default;
ScreenPicture& ScreenPicture::operator=(ScreenPicture&&) noexcept = default;

void ScreenPicture::damaged(const char* what) const
{
    throw std::runtime_error(QStringLiteral("the desktop portal's picture %1 cannot be read: %2")
                                 .arg(name_, QString::fromUtf8(what))
                                 .toStdString());
}

void ScreenPicture::copyTo(CaptureBitmap& target, int sourceX, int sourceY, PixelCopy mode)
{
    // The picture's origin lands at minus the source point; long long keeps -INT_MIN from
    // overflowing before the copy clips it.
    const long long x = -static_cast<long long>(sourceX);
    const long long y = -static_cast<long long>(sourceY);
    // The picture covers x to x + width_ and y to y + height_, and it reaches the target when that
    // overlaps the target's area. Example: sourceX = 100 and sourceY = 50 give x = -100 and y =
    // -50, and a 1920 x 1080 picture then reaches any target.
    const bool reaches = x < target.width() && y < target.height() && x > -static_cast<long long>(width_) &&
                         y > -static_cast<long long>(height_);
    if (!reaches) {
        target.fillWhite(0, 0, target.width(), target.height());
        return;
    }
    target.fillWhiteOutside(static_cast<int>(x), static_cast<int>(y), width_, height_);
    // A decoded image, or a PNG read in more than one pass, is copied whole. For a PNG, toImage
    // decodes it and drops the reader.
    if (!rows_ || rows_->passes() > 1) {
        const QImage whole = rows_ ? toImage() : image_;
        const BgrxPixels pixels{whole.constBits(), whole.width(), whole.height(),
                                static_cast<std::size_t>(whole.bytesPerLine())};
        copyFor(whole.format())(pixels, target, static_cast<int>(x), static_cast<int>(y), mode);
        return;
    }
    // Row by row: only rows down to the target's last one are decoded.
    const std::unique_ptr<PngRows> rows = std::move(rows_);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width_) * 4);
    // Rows below the target's bottom are never read. With the example above and a 300-row target,
    // last = min(1080, 300 + 50) = 350: rows 0 to 349 are decoded, and the first 50 land above the
    // target, where the copy clips them.
    const long long last = std::min<long long>(height_, static_cast<long long>(target.height()) - y);
    try {
        for (long long at = 0; at < last; ++at) {
            rows->readRow(row.data());
            copyBgraOnWhite({row.data(), width_, 1, row.size()}, target, static_cast<int>(x), static_cast<int>(y + at),
                            mode);
        }
    } catch (const PngError& failure) {
        damaged(failure.what());
    }
    file_.clear();
}

QImage ScreenPicture::toImage()
{
    if (rows_) {
        const std::unique_ptr<PngRows> rows = std::move(rows_);
        QImage picture(width_, height_, rows->hasAlpha() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        // A QImage is null when its pixels cannot be allocated, and that is reported as bad_alloc.
        if (picture.isNull())
            throw std::bad_alloc();
        try {
            rows->readAll(picture.bits(), static_cast<std::size_t>(picture.bytesPerLine()));
        } catch (const PngError& failure) {
            damaged(failure.what());
        }
        file_.clear();
        image_ = std::move(picture);
    }
    // Only a QImage given to the constructor can be premultiplied. It is converted here, so the
    // result is always RGB32 or ARGB32.
    if (image_.format() == QImage::Format_ARGB32_Premultiplied)
        image_.convertTo(QImage::Format_ARGB32);
    return image_;
}

} // namespace kel::wayland
