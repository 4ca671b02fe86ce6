#include "x11_screen_source.h"

#include "bitmap/bgrx_copy.h"
#include "xcb_reply.h"

#include <xcb/xcb_image.h>

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

namespace kel::x11 {

namespace {

// GetImage replies stay below this size, so a 4K screen does not need one 33 MB reply.
constexpr std::size_t StripBytes = std::size_t{4} << 20;
// Shared-memory grabs go in bands of about this size through a few slots of the segment, used in
// turn: while the server fills one slot, this thread packs the one before. A segment of a few
// bands rather than the whole screen has few pages for the server to map on its first write.
constexpr std::size_t ShmBandBytes = std::size_t{1} << 20;
constexpr int ShmSlots = 2;

int shmBandRows(std::size_t rowBytes) noexcept
{
    return static_cast<int>(std::max<std::size_t>(1, ShmBandBytes / std::max<std::size_t>(rowBytes, 1)));
}

struct ImageDeleter {
    void operator()(xcb_image_t* image) const noexcept { xcb_image_destroy(image); }
};

// Scales one colour channel of a pixel to 0…255 whatever the mask's width.
std::uint8_t channel(std::uint32_t pixel, std::uint32_t mask) noexcept
{
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const std::uint32_t maximum = mask >> shift;
    return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255u / maximum);
}

} // namespace

X11ScreenSource::X11ScreenSource(xcb_connection_t* connection, const xcb_screen_t* screen)
    : connection_(connection),
      root_(screen->root),
      format_(screenFormatOf(xcb_get_setup(connection), screen)),
      activeWindow_(connection, screen->root),
      shmUsable_(format_.isBgrx() && shmAvailable(connection))
{}

X11ScreenSource::~X11ScreenSource()
{
    // The warm-up touches the segment: it ends before the segment goes.
    warmUp_ = {};
}

bool X11ScreenSource::available() { return xcb_connection_has_error(connection_) == 0; }

ScreenRect X11ScreenSource::desktopRect() { return screenSize(); }

ScreenRect X11ScreenSource::activeWindowRect() { return activeWindow_.activeWindowRect(); }

ScreenRect X11ScreenSource::screenSize() const
{
    // Asked each time: the root grows and shrinks with the monitors (RandR).
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, root_), nullptr));
    if (!geometry)
        return {};
    return {0, 0, geometry->width, geometry->height};
}

void X11ScreenSource::prepare()
{
    const ScreenRect screen = screenSize();
    const ShmSegment* segment = shmUsable_ ? segmentFor(screen) : nullptr;
    if (segment != nullptr) {
        // The server maps the segment's pages on its first write into them, which cost the first
        // capture more than the rest of it: one read into each slot now, its answer not awaited.
        const std::size_t rowBytes = format_.rowBytes(screen.width());
        const int rows = std::min(shmBandRows(rowBytes), screen.height());
        for (int slot = 0; slot < ShmSlots; ++slot)
            xcb_discard_reply(
                connection_,
                xcb_shm_get_image(connection_, root_, 0, 0, static_cast<std::uint16_t>(screen.width()),
                                  static_cast<std::uint16_t>(rows), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment->id(),
                                  static_cast<std::uint32_t>(rowBytes * static_cast<std::size_t>(rows * slot)))
                    .sequence);
        xcb_flush(connection_);
    }
    // Mapping the pages of this side's buffers takes a while on some machines: it is done beside
    // the start, not in its way. A capture before it ends just maps what it needs itself.
    warmUp_ = std::jthread([segment, screen] {
        if (segment != nullptr)
            segment->mapPages();
        CaptureBitmap::keepSpare(screen.width(), screen.height());
    });
}

const ShmSegment* X11ScreenSource::segmentFor(const ScreenRect& screen)
{
    if (segment_ && segmentScreen_ == screen)
        return segment_.get();
    warmUp_ = {}; // it may still be touching the old segment
    segment_.reset();
    const std::size_t rowBytes = format_.rowBytes(screen.width());
    const int bandRows = std::min(shmBandRows(rowBytes), std::max(screen.height(), 1));
    segment_ = ShmSegment::create(connection_, rowBytes * static_cast<std::size_t>(bandRows) * ShmSlots);
    if (!segment_) {
        shmUsable_ = false;
        return nullptr;
    }
    segmentScreen_ = screen;
    return segment_.get();
}

void X11ScreenSource::copyTo(CaptureBitmap& target, int sourceX, int sourceY, PixelCopy mode)
{
    copyScreen(target, sourceX, sourceY, mode, false);
}

void X11ScreenSource::copyOver(CaptureBitmap& target, int sourceX, int sourceY, PixelCopy mode)
{
    copyScreen(target, sourceX, sourceY, mode, true);
}

void X11ScreenSource::copyScreen(CaptureBitmap& target, int sourceX, int sourceY, PixelCopy mode, bool paintRest)
{
    const ScreenRect screen = screenSize();
    // The screen part that the bitmap covers; the rest of the bitmap is (or stays) white.
    const long long left = std::max<long long>(sourceX, 0);
    const long long top = std::max<long long>(sourceY, 0);
    const long long right = std::min<long long>(static_cast<long long>(sourceX) + target.width(), screen.right);
    const long long bottom = std::min<long long>(static_cast<long long>(sourceY) + target.height(), screen.bottom);
    if (left >= right || top >= bottom) {
        if (paintRest)
            target.fillWhiteOutside(0, 0, 0, 0);
        return;
    }
    const Area area{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                    static_cast<int>(bottom - top)};
    const int targetX = static_cast<int>(left - sourceX);
    const int targetY = static_cast<int>(top - sourceY);
    if (paintRest)
        target.fillWhiteOutside(targetX, targetY, area.width, area.height);

    int copied = 0;
    if (!format_.isBgrx()) {
        copied = copyAnyFormat(area, target, targetX, targetY, mode);
    } else if (const ShmSegment* segment = shmUsable_ ? segmentFor(screen) : nullptr;
               segment != nullptr && copyThroughShm(*segment, area, target, targetX, targetY, mode)) {
        copied = area.height;
    } else {
        copied = copyThroughGetImage(area, target, targetX, targetY, mode);
    }
    if (paintRest && copied < area.height)
        target.fillWhite(targetX, targetY + copied, area.width, area.height - copied);
}

bool X11ScreenSource::copyThroughShm(const ShmSegment& segment, const Area& area, CaptureBitmap& target, int targetX,
                                     int targetY, PixelCopy mode)
{
    // Band after band through the slots in turn. A slot is asked for again only once its band is
    // packed; the server answers in order, so it never writes over a band not yet read.
    const std::size_t rowBytes = format_.rowBytes(area.width);
    // As many rows as a slot holds: an area narrower than the screen goes in taller bands.
    const int bandRows = static_cast<int>(
        std::clamp<std::size_t>(segment.size() / ShmSlots / rowBytes, 1, static_cast<std::size_t>(area.height)));
    const std::size_t slotBytes = rowBytes * static_cast<std::size_t>(bandRows);
    const int bands = (area.height + bandRows - 1) / bandRows;
    std::array<xcb_shm_get_image_cookie_t, ShmSlots> pending{};
    const auto ask = [&](int band) {
        const int row = band * bandRows;
        const int rows = std::min(bandRows, area.height - row);
        pending[static_cast<std::size_t>(band % ShmSlots)] = xcb_shm_get_image(
            connection_, root_, static_cast<std::int16_t>(area.x), static_cast<std::int16_t>(area.y + row),
            static_cast<std::uint16_t>(area.width), static_cast<std::uint16_t>(rows), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
            segment.id(), static_cast<std::uint32_t>(slotBytes * static_cast<std::size_t>(band % ShmSlots)));
    };
    int asked = 0;
    for (; asked < std::min(bands, ShmSlots); ++asked)
        ask(asked);
    xcb_flush(connection_);
    bool complete = true;
    for (int band = 0; band < asked; ++band) {
        const int row = band * bandRows;
        const int rows = std::min(bandRows, area.height - row);
        XcbReply<xcb_shm_get_image_reply_t> reply(
            xcb_shm_get_image_reply(connection_, pending[static_cast<std::size_t>(band % ShmSlots)], nullptr));
        if (!reply || !complete) {
            complete = false; // the bands already asked for are still collected
            continue;
        }
        const BgrxPixels pixels{segment.data() + slotBytes * static_cast<std::size_t>(band % ShmSlots), area.width,
                                rows, rowBytes};
        copyBgrx(pixels, target, targetX, targetY + row, mode);
        if (asked < bands) {
            ask(asked++);
            xcb_flush(connection_);
        }
    }
    if (!complete) {
        // Something between us and the server broke the shared path; GetImage still works.
        warmUp_ = {};
        segment_.reset();
        shmUsable_ = false;
    }
    return complete;
}

int X11ScreenSource::copyThroughGetImage(const Area& area, CaptureBitmap& target, int targetX, int targetY,
                                         PixelCopy mode)
{
    const std::size_t rowBytes = format_.rowBytes(area.width);
    const int stripRows = static_cast<int>(std::max<std::size_t>(1, StripBytes / rowBytes));
    for (int row = 0; row < area.height; row += stripRows) {
        const int rows = std::min(stripRows, area.height - row);
        auto cookie = xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<std::int16_t>(area.x),
                                    static_cast<std::int16_t>(area.y + row), static_cast<std::uint16_t>(area.width),
                                    static_cast<std::uint16_t>(rows), ~0u);
        XcbReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(connection_, cookie, nullptr));
        if (!reply)
            return row;
        if (static_cast<std::size_t>(xcb_get_image_data_length(reply.get())) <
            rowBytes * static_cast<std::size_t>(rows))
            return row;
        const BgrxPixels pixels{xcb_get_image_data(reply.get()), area.width, rows, rowBytes};
        copyBgrx(pixels, target, targetX, targetY + row, mode);
    }
    return area.height;
}

int X11ScreenSource::copyAnyFormat(const Area& area, CaptureBitmap& target, int targetX, int targetY, PixelCopy mode)
{
    // Rare layouts (16-bit, big-endian servers): pixel by pixel through xcb-image.
    const std::size_t rowBytes = format_.rowBytes(area.width);
    const int stripRows = static_cast<int>(std::max<std::size_t>(1, StripBytes / std::max<std::size_t>(rowBytes, 1)));
    const std::uint8_t flip = mode == PixelCopy::Inverted ? 0xFF : 0x00;
    for (int row = 0; row < area.height; row += stripRows) {
        const int rows = std::min(stripRows, area.height - row);
        std::unique_ptr<xcb_image_t, ImageDeleter> image(xcb_image_get(
            connection_, root_, static_cast<std::int16_t>(area.x), static_cast<std::int16_t>(area.y + row),
            static_cast<std::uint16_t>(area.width), static_cast<std::uint16_t>(rows), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP));
        if (!image)
            return row;
        for (int y = 0; y < rows; ++y) {
            std::uint8_t* out = target.row(targetY + row + y).data() + static_cast<std::size_t>(targetX) * 3;
            for (int x = 0; x < area.width; ++x, out += 3) {
                const std::uint32_t pixel =
                    xcb_image_get_pixel(image.get(), static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
                out[0] = static_cast<std::uint8_t>(channel(pixel, format_.blueMask) ^ flip);
                out[1] = static_cast<std::uint8_t>(channel(pixel, format_.greenMask) ^ flip);
                out[2] = static_cast<std::uint8_t>(channel(pixel, format_.redMask) ^ flip);
            }
        }
    }
    return area.height;
}

} // namespace kel::x11
