#include "region/shaded_picture.h"

#include <array>
#include <cstdint>
#include <thread>

namespace kel::app {

namespace {

// Black at 96 of 255 laid over every pixel.
constexpr int ShadeAlpha = 96;

constexpr std::array<std::uint32_t, 256> darkened(int shift)
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t value = 0; value < 256; ++value)
        table[value] = (value * (255 - ShadeAlpha) + 127) / 255 << shift;
    return table;
}

// One table per channel, each already in its place in the 0xffRRGGBB word.
constexpr std::array<std::uint32_t, 256> Blue = darkened(0);
constexpr std::array<std::uint32_t, 256> Green = darkened(8);
constexpr std::array<std::uint32_t, 256> Red = darkened(16);

void shadeRows(const CaptureBitmap& frozen, std::uint8_t* pixels, qsizetype stride, int first, int last)
{
    for (int y = first; y < last; ++y) {
        const std::uint8_t* source = frozen.row(y).data();
        auto* target = reinterpret_cast<std::uint32_t*>(pixels + y * stride);
        for (int x = 0; x < frozen.width(); ++x, source += CaptureBitmap::BytesPerPixel)
            target[x] = 0xff000000u | Red[source[2]] | Green[source[1]] | Blue[source[0]];
    }
}

} // namespace

void shadePicture(const CaptureBitmap& frozen, QImage& shaded)
{
    if (shaded.width() != frozen.width() || shaded.height() != frozen.height() ||
        shaded.format() != QImage::Format_RGB32)
        shaded = QImage(frozen.width(), frozen.height(), QImage::Format_RGB32);
    if (shaded.isNull())
        return;
    // Detached once here; the two threads then only write their own rows.
    std::uint8_t* pixels = shaded.bits();
    const qsizetype stride = shaded.bytesPerLine();
    const int middle = frozen.height() / 2;
    std::jthread lower([&] { shadeRows(frozen, pixels, stride, middle, frozen.height()); });
    shadeRows(frozen, pixels, stride, 0, middle);
}

} // namespace kel::app
