#pragma once
// Uncompressed pixels in one of two layouts: 8-bit palette indices, or 24-bit blue, green, red.
// Rows run top to bottom and are padded to a multiple of four bytes, as in a device-independent
// bitmap, so a capture's pixels can be handed over as they are.

#include "images/graphic.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace kel::pdf {

struct PaletteColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const PaletteColor&, const PaletteColor&) = default;
};

class BitmapPicture final : public Graphic {
public:
    enum class PixelFormat { Indexed8, Bgr24 };

    BitmapPicture() = default; // empty
    // Throws std::invalid_argument for a negative size or a pixel buffer shorter than
    // height × stride(format, width). The palette may hold any number of colours; an image
    // creator decides what it can use.
    static BitmapPicture Indexed8(int width, int height, std::vector<PaletteColor> palette,
                                  std::vector<std::uint8_t> pixels);
    static BitmapPicture Bgr24(int width, int height, std::vector<std::uint8_t> pixels);

    static std::size_t StrideFor(PixelFormat format, int width) noexcept;

    int Width() const noexcept override { return width_; }
    int Height() const noexcept override { return height_; }
    bool Empty() const noexcept override { return width_ == 0 || height_ == 0; }
    std::unique_ptr<Graphic> Clone() const override;

    PixelFormat Format() const noexcept { return format_; }
    std::size_t Stride() const noexcept { return StrideFor(format_, width_); }
    std::span<const PaletteColor> Palette() const noexcept { return palette_; }
    std::span<const std::uint8_t> Row(int y) const noexcept; // y from 0 (top) to height - 1

private:
    BitmapPicture(PixelFormat format, int width, int height, std::vector<PaletteColor> palette,
                  std::vector<std::uint8_t> pixels);

    PixelFormat format_ = PixelFormat::Bgr24;
    int width_ = 0;
    int height_ = 0;
    std::vector<PaletteColor> palette_;
    std::vector<std::uint8_t> pixels_;
};

} // namespace kel::pdf
