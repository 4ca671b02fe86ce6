/*
 * Reads from the connection setup how pixels of the root depth are packed: bits per pixel and row
 * padding from the pixmap format of that depth, byte order from the setup, and colour masks from
 * the root visual.
 */
#include "screen_format.h"

namespace kel::x11 {

bool ScreenFormat::isBgrx() const noexcept
{
    return bitsPerPixel == 32 && leastSignificantFirst && redMask == 0xFF0000u && greenMask == 0x00FF00u &&
           blueMask == 0x0000FFu;
}

std::size_t ScreenFormat::rowBytes(int width) const noexcept
{
    // A zero pad is taken as 32 so that the division below never divides by zero.
    const std::size_t pad = scanlinePad == 0 ? 32 : scanlinePad;
    const std::size_t bits = static_cast<std::size_t>(width) * bitsPerPixel;
    // Rows are padded to a whole multiple of the pad in bits: width 3 at 24 bits per pixel with
    // pad 32 gives 72 bits, rounded up to 96, so 12 bytes.
    return (bits + pad - 1) / pad * pad / 8;
}

ScreenFormat screenFormatOf(const xcb_setup_t* setup, const xcb_screen_t* screen) noexcept
{
    ScreenFormat format;
    format.depth = screen->root_depth;
    format.leastSignificantFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats)) {
        if (formats.data->depth == screen->root_depth) {
            format.bitsPerPixel = formats.data->bits_per_pixel;
            format.scanlinePad = formats.data->scanline_pad;
        }
    }
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == screen->root_visual) {
                format.redMask = visuals.data->red_mask;
                format.greenMask = visuals.data->green_mask;
                format.blueMask = visuals.data->blue_mask;
            }
        }
    }
    return format;
}

} // namespace kel::x11
