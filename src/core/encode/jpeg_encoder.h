#pragma once
// JPEG encoding of a capture: libjpeg defaults, quality 80 with baseline-range tables, three
// colour components, sequential, rows top to bottom. The bytes equal `cjpeg -quality 80` of the
// same pixels, and the same bytes become the picture of a PDF page unchanged.

#include "bitmap/capture_bitmap.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace kel {

inline constexpr int CaptureJpegQuality = 80;

// A failure reported by libjpeg; what() is libjpeg's own message.
class JpegError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Encodes the picture as a JFIF file. Throws JpegError (for example for an empty picture) and
// std::bad_alloc.
std::vector<std::uint8_t> encodeJpeg(const CaptureBitmap& picture);

} // namespace kel
