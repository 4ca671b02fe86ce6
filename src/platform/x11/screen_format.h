#pragma once
// How the root window's pixels are laid out in the images the X server sends.

#include <xcb/xcb.h>

#include <cstdint>

namespace kel::x11 {

struct ScreenFormat {
    std::uint8_t depth = 0;
    std::uint8_t bitsPerPixel = 0;
    std::uint8_t scanlinePad = 0;
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    bool leastSignificantFirst = true;

    // 32-bit little-endian TrueColor, blue in the lowest byte: the common case, copied row by row.
    bool isBgrx() const noexcept;
    // Bytes from one image row to the next for an image `width` pixels wide.
    std::size_t rowBytes(int width) const noexcept;
};

ScreenFormat screenFormatOf(const xcb_setup_t* setup, const xcb_screen_t* screen) noexcept;

} // namespace kel::x11
