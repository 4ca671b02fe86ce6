/*
 * Holds uncompressed pixels with rows padded to four bytes. The two factories pick the layout, the
 * private constructor checks the size and buffer length, and Row hands out one padded row at a
 * time.
 */
#include "images/bitmap_picture.h"

#include <stdexcept>
#include <utility>

namespace kel::pdf {

BitmapPicture::BitmapPicture(PixelFormat format, int width, int height, std::vector<PaletteColor> palette,
                             std::vector<std::uint8_t> pixels)
    : format_(format),
      width_(width),
      height_(height),
      palette_(std::move(palette)),
      pixels_(std::move(pixels))
{
    if (width < 0 || height < 0) {
        throw std::invalid_argument("BitmapPicture --negative size.");
    }
    // A longer buffer is accepted and its extra bytes are never read. A Bgr24 picture 5 wide and 2
    // high needs 16 × 2 = 32 bytes.
    if (pixels_.size() < StrideFor(format, width) * static_cast<std::size_t>(height)) {
        throw std::invalid_argument("BitmapPicture --pixel data too short.");
    }
}

BitmapPicture BitmapPicture::Indexed8(int width, int height, std::vector<PaletteColor> palette,
                                      std::vector<std::uint8_t> pixels)
{
    return BitmapPicture(PixelFormat::Indexed8, width, height, std::move(palette), std::move(pixels));
}

BitmapPicture BitmapPicture::Bgr24(int width, int height, std::vector<std::uint8_t> pixels)
{
    return BitmapPicture(PixelFormat::Bgr24, width, height, {}, std::move(pixels));
}

std::size_t BitmapPicture::StrideFor(PixelFormat format, int width) noexcept
{
    const std::size_t bytesPerPixel = format == PixelFormat::Indexed8 ? 1 : 3;
    // Rounds up to a multiple of four. Bgr24 width 5 gives 15 bytes, and (15 + 3) / 4 * 4 = 16.
    // Indexed8 width 5 gives 8.
    return (static_cast<std::size_t>(width) * bytesPerPixel + 3) / 4 * 4;
}

// The copy duplicates both the palette and the pixel vectors.
std::unique_ptr<Graphic> BitmapPicture::Clone() const { return std::make_unique<BitmapPicture>(*this); }

std::span<const std::uint8_t> BitmapPicture::Row(int y) const noexcept
{
    const std::size_t rowStride = Stride();
    // The span covers the full stride, padding included. Callers take only the first width ×
    // bytes-per-pixel bytes.
    return std::span<const std::uint8_t>(pixels_).subspan(static_cast<std::size_t>(y) * rowStride, rowStride);
}

} // namespace kel::pdf
