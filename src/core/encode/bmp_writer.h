#pragma once
// The 24-bit uncompressed Windows BMP of a capture: 14-byte file header ("BM", file size,
// pixel offset 54), 40-byte BITMAPINFOHEADER (width, positive height, 1 plane, 24 bits, no
// compression), no colour table, then the rows bottom-up with the capture's own 4-byte padding.

#include "bitmap/capture_bitmap.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace kel {

inline constexpr std::size_t BmpHeaderSize = 54;

// The two headers. Throws std::length_error for a picture too large for the format's 32-bit sizes.
std::array<std::uint8_t, BmpHeaderSize> bmpHeader(const CaptureBitmap& picture);

// The whole file as pieces in file order: the header, then the picture's rows from the bottom
// up. The rows are views into the picture (whose layout already is the BMP row layout), so the
// file can be written without copying the pixels; `header` must outlive the pieces.
std::vector<std::span<const std::uint8_t>> bmpPieces(const std::array<std::uint8_t, BmpHeaderSize>& header,
                                                     const CaptureBitmap& picture);

} // namespace kel
