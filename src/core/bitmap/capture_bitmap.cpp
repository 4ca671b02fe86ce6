#include "bitmap/capture_bitmap.h"

#include <cstring>
#include <stdexcept>

namespace kel {

std::size_t CaptureBitmap::strideFor(int width) noexcept
{
    return (static_cast<std::size_t>(width) * BytesPerPixel + 3) & ~static_cast<std::size_t>(3);
}

namespace {

int checkedSize(int value)
{
    if (value < 0)
        throw std::invalid_argument("CaptureBitmap: negative size");
    return value;
}

} // namespace

CaptureBitmap::CaptureBitmap(int width, int height)
    : width_(checkedSize(width)),
      height_(checkedSize(height)),
      stride_(strideFor(width)),
      pixels_(stride_ * static_cast<std::size_t>(height), std::uint8_t{0xFF})
{
    // Row padding stays zero so that files and hashes of the same picture are identical.
    const std::size_t used = static_cast<std::size_t>(width_) * BytesPerPixel;
    if (used != stride_) {
        for (int y = 0; y < height_; ++y)
            std::memset(pixels_.data() + static_cast<std::size_t>(y) * stride_ + used, 0, stride_ - used);
    }
}

std::span<std::uint8_t> CaptureBitmap::row(int y) noexcept
{
    return {pixels_.data() + static_cast<std::size_t>(y) * stride_, static_cast<std::size_t>(width_) * BytesPerPixel};
}

std::span<const std::uint8_t> CaptureBitmap::row(int y) const noexcept
{
    return {pixels_.data() + static_cast<std::size_t>(y) * stride_, static_cast<std::size_t>(width_) * BytesPerPixel};
}

} // namespace kel
