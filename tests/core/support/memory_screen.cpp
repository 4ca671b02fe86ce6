#include "support/memory_screen.h"

#include <algorithm>
#include <stdexcept>

namespace kel::test {

MemoryScreen::MemoryScreen(int width, int height, std::vector<std::uint8_t> pixels)
    : width_(width),
      height_(height),
      pixels_(std::move(pixels))
{
    if (width < 0 || height < 0 ||
        pixels_.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        throw std::invalid_argument("MemoryScreen: pixel count does not match the size");
}

BgrxPixels MemoryScreen::pixels() const noexcept
{
    return {pixels_.data(), width_, height_, static_cast<std::size_t>(width_) * 4};
}

void MemoryScreen::copyTo(CaptureBitmap& target, int sourceX, int sourceY, PixelCopy mode)
{
    // The screen's origin lands at minus the source point in the target; long long keeps
    // -INT_MIN from overflowing before the copy clips it away.
    const long long x = -static_cast<long long>(sourceX);
    const long long y = -static_cast<long long>(sourceY);
    if (x > target.width() || y > target.height() || x < -static_cast<long long>(width_) ||
        y < -static_cast<long long>(height_))
        return;
    copyBgrx(pixels(), target, static_cast<int>(x), static_cast<int>(y), mode);
}

void MemoryScreen::copyOver(CaptureBitmap& target, int sourceX, int sourceY, PixelCopy mode)
{
    // The screen lands at minus the source point. A screen that lies wholly off the bitmap only
    // needs to stay off it, so the corner is clamped to a range that fits an int.
    const auto corner = [](int source, int screenSize, int targetSize) {
        return static_cast<int>(std::clamp(-static_cast<long long>(source), -static_cast<long long>(screenSize) - 1,
                                           static_cast<long long>(targetSize) + 1));
    };
    target.fillWhiteOutside(corner(sourceX, width_, target.width()), corner(sourceY, height_, target.height()), width_,
                            height_);
    copyTo(target, sourceX, sourceY, mode);
}

} // namespace kel::test
