#include "region/shaded_picture.h"

#include <sys/mman.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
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

// The shaded picture's pixels live in a mapping of their own that child processes do not get: a
// fork (a helper program, the Wayland clipboard's wl-copy) would otherwise mark every page
// copy-on-write, and the next selection would take a fault on each page it writes.
struct MappedPixels {
    void* data = nullptr;
    std::size_t size = 0;
};

void unmapPixels(void* info)
{
    const std::unique_ptr<MappedPixels> pixels(static_cast<MappedPixels*>(info));
    ::munmap(pixels->data, pixels->size);
}

QImage mappedImage(int width, int height)
{
    const auto stride = static_cast<std::size_t>(width) * 4;
    const std::size_t size = stride * static_cast<std::size_t>(height);
    void* data =
        size == 0 ? MAP_FAILED : ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED)
        return QImage(width, height, QImage::Format_RGB32);
    (void)::madvise(data, size, MADV_DONTFORK);
    auto pixels = std::make_unique<MappedPixels>(MappedPixels{data, size});
    // Owned by the image from here on, freed by unmapPixels.
    return QImage(static_cast<uchar*>(data), width, height, static_cast<qsizetype>(stride), QImage::Format_RGB32,
                  unmapPixels, pixels.release());
}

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

void reserveShaded(QSize size, QImage& shaded)
{
    if (shaded.size() == size && shaded.format() == QImage::Format_RGB32)
        return;
    shaded = mappedImage(size.width(), size.height());
    // Written once: on some virtual machines a page costs its first access even when the kernel
    // has mapped it already.
    if (!shaded.isNull())
        std::memset(shaded.bits(), 0, static_cast<std::size_t>(shaded.sizeInBytes()));
}

void shadePicture(const CaptureBitmap& frozen, QImage& shaded)
{
    if (shaded.width() != frozen.width() || shaded.height() != frozen.height() ||
        shaded.format() != QImage::Format_RGB32)
        shaded = mappedImage(frozen.width(), frozen.height());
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
