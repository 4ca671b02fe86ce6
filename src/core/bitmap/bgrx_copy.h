#pragma once
// Moves screen pixels into a capture: the X server hands 32-bit pixels in blue, green, red,
// unused byte order (little-endian TrueColor, depth 24 or 32); the capture keeps three bytes.

#include "bitmap/capture_bitmap.h"
#include "capture/ports.h"

#include <cstddef>
#include <cstdint>

namespace kel {

// A block of 32-bit BGRX pixels owned by someone else.
struct BgrxPixels {
    const std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    std::size_t stride = 0; // bytes from one row to the next, at least width × 4
};

// Copies `source` into `target` with the source's top-left pixel landing on (x, y) of the
// target. What falls outside the target is clipped; target pixels not covered stay as they are.
// Inverted stores 255 - value for every channel. One pass, no intermediate buffer.
void copyBgrx(const BgrxPixels& source, CaptureBitmap& target, int x, int y, PixelCopy mode) noexcept;

// As copyBgrx for pixels whose fourth byte is alpha (not premultiplied): a translucent pixel is
// first laid on white, as parts outside the screen are, then copied.
void copyBgraOnWhite(const BgrxPixels& source, CaptureBitmap& target, int x, int y, PixelCopy mode) noexcept;

// As copyBgraOnWhite for premultiplied alpha, as compositors render their pictures.
void copyPremultipliedBgraOnWhite(const BgrxPixels& source, CaptureBitmap& target, int x, int y,
                                  PixelCopy mode) noexcept;

} // namespace kel
