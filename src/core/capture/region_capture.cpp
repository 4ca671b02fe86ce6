/*
 * Turns a drag into a rectangle and cuts that rectangle out of a frozen screen picture. Region
 * captures grab the whole desktop plain, let the picker choose on it, and crop with the requested
 * inversion. Other kinds go straight to the wrapped grabber.
 */
#include "capture/region_capture.h"

#include <algorithm>
#include <cstring>

namespace kel {

ScreenRect draggedRect(PicturePoint from, PicturePoint to) noexcept
{
    return {std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x), std::max(from.y, to.y)};
}

std::optional<CaptureBitmap> cropPicture(const CaptureBitmap& frozen, const ScreenRect& rect, PixelCopy mode)
{
    // Clipped to the picture: rect {-10,5,50,40} on a 30×30 picture becomes {0,5,30,30}, which is
    // 30×25 pixels.
    const ScreenRect part{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, frozen.width()),
                          std::min(rect.bottom, frozen.height())};
    if (part.empty())
        return std::nullopt;
    // Unfilled is enough because every row is written whole below.
    CaptureBitmap picture(part.width(), part.height(), CaptureBitmap::Unfilled{});
    // The byte offset of the clipped left edge inside each source row, and the number of bytes
    // copied per row.
    const std::size_t offset = static_cast<std::size_t>(part.left) * CaptureBitmap::BytesPerPixel;
    const std::size_t count = static_cast<std::size_t>(part.width()) * CaptureBitmap::BytesPerPixel;
    for (int y = 0; y < part.height(); ++y) {
        const std::uint8_t* source = frozen.row(part.top + y).data() + offset;
        std::uint8_t* target = picture.row(y).data();
        if (mode == PixelCopy::Plain)
            std::memcpy(target, source, count);
        else
            std::transform(source, source + count, target,
                           [](std::uint8_t value) { return static_cast<std::uint8_t>(255 - value); });
    }
    return picture;
}

GrabResult RegionGrabber::grab(CaptureKind kind, PixelCopy mode)
{
    if (kind != CaptureKind::Region)
        return screen_.grab(kind, mode);
    // The user sees the screen as it is; only the cut is inverted.
    GrabResult grabbed = screen_.grab(CaptureKind::Desktop, PixelCopy::Plain);
    const CaptureBitmap* frozen = std::get_if<CaptureBitmap>(&grabbed);
    // No screen or no window passes through unchanged.
    if (frozen == nullptr)
        return grabbed;
    const std::optional<ScreenRect> chosen = picker_.pick(*frozen);
    if (!chosen)
        return NoPicture::Cancelled;
    std::optional<CaptureBitmap> cut = cropPicture(*frozen, *chosen, mode);
    if (!cut)
        return NoPicture::Cancelled; // a rectangle without area takes nothing
    return std::move(*cut);
}

} // namespace kel
