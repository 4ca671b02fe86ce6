#pragma once
// A picture of the screen as the desktop hands it over. A PNG file (what the portals write) is
// decoded row by row straight into the capture, with no whole picture in between; any other
// picture is decoded by Qt first.

#include "bitmap/capture_bitmap.h"
#include "capture/ports.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

namespace kel {
class PngRows;
}

namespace kel::wayland {

class ScreenPicture {
public:
    ScreenPicture();
    // A picture already decoded, in any format.
    explicit ScreenPicture(QImage decoded);
    // The bytes of a picture file, its header read; `name` names it in messages. Throws
    // std::runtime_error for bytes that are no picture, or one too large for a capture.
    ScreenPicture(QByteArray file, const QString& name);
    ~ScreenPicture();
    ScreenPicture(ScreenPicture&&) noexcept;
    ScreenPicture& operator=(ScreenPicture&&) noexcept;

    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }

    // Copies the picture from (sourceX, sourceY) over the target, each translucent pixel laid on
    // white; target pixels the picture does not reach are painted white. Throws
    // std::runtime_error for a damaged file. A file is decoded once: call this or toImage once.
    void copyTo(CaptureBitmap& target, int sourceX, int sourceY, PixelCopy mode);
    // The whole picture, Format_RGB32 or Format_ARGB32 (blue, green, red, alpha bytes in memory).
    QImage toImage();

private:
    [[noreturn]] void damaged(const char* what) const;

    QString name_;
    QByteArray file_;
    std::unique_ptr<PngRows> rows_; // while a PNG file is not decoded yet
    QImage image_;                  // Format_RGB32, Format_ARGB32 or its premultiplied form otherwise
    int width_ = 0;
    int height_ = 0;
};

} // namespace kel::wayland
