#pragma once
// PNG encoding of a capture for the clipboard, where the time a paste waits matters more than the
// last few per cent of size: every row filtered against its left neighbour, zlib's run-length mode.
// On screen content that takes about half the time of adaptive filtering at zlib's fastest level
// for a file a few per cent larger. Red, green, blue, 8 bits each, not interlaced.

#include "bitmap/capture_bitmap.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace kel {

// A picture libpng refused to encode; what() is libpng's own message.
class PngEncodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The picture as a PNG file. Throws PngEncodeError (for example for an empty picture) and
// std::bad_alloc.
std::vector<std::uint8_t> encodePng(const CaptureBitmap& picture);

} // namespace kel
