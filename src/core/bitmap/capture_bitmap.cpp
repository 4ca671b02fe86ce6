#include "bitmap/capture_bitmap.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>

#include <sys/mman.h>

namespace kel {

std::size_t CaptureBitmap::strideFor(int width) noexcept
{
    return (static_cast<std::size_t>(width) * BytesPerPixel + 3) & ~static_cast<std::size_t>(3);
}

namespace {

// Pictures below this size come and go with the heap as they are.
constexpr std::size_t SpareMinimum = std::size_t{1} << 20;

// The one kept block. Never destroyed: pictures in static storage may go after it.
struct SpareBlock {
    std::mutex lock;
    void* block = nullptr;
    std::size_t size = 0;
    bool lent = false;
    bool mapped = false; // a mapping of its own (mapBlock), else from the heap
};

// A block in a mapping of its own that child processes do not get: a fork marks every page of
// the parent copy-on-write, and each one the next capture wrote would cost a fault again.
void* mapBlock(std::size_t bytes)
{
    void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    (void)::madvise(block, bytes, MADV_DONTFORK);
    return block;
}

void freeSpare(const SpareBlock& spare) noexcept
{
    if (spare.mapped)
        ::munmap(spare.block, spare.size);
    else
        ::operator delete(spare.block);
}

SpareBlock& spareBlock()
{
    static SpareBlock& spare = *new SpareBlock;
    return spare;
}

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
    zeroPadding();
}

CaptureBitmap::CaptureBitmap(int width, int height, Unfilled)
    : width_(checkedSize(width)),
      height_(checkedSize(height)),
      stride_(strideFor(width)),
      pixels_(stride_ * static_cast<std::size_t>(height))
{
    zeroPadding();
}

CaptureBitmap::CaptureBitmap(const CaptureBitmap& other)
    : width_(other.width_),
      height_(other.height_),
      stride_(other.stride_),
      pixels_(other.pixels_.size())
{
    if (!pixels_.empty()) // an empty picture's vector may hold no block at all
        std::memcpy(pixels_.data(), other.pixels_.data(), pixels_.size());
}

CaptureBitmap& CaptureBitmap::operator=(const CaptureBitmap& other)
{
    if (this != &other)
        *this = CaptureBitmap(other);
    return *this;
}

void* CaptureBitmap::allocatePixels(std::size_t bytes)
{
    if (bytes >= SpareMinimum) {
        SpareBlock& spare = spareBlock();
        const std::lock_guard guard(spare.lock);
        // A picture much smaller than the block leaves it for the next whole screen.
        if (spare.block != nullptr && !spare.lent && bytes <= spare.size && bytes >= spare.size / 4) {
            spare.lent = true;
            return spare.block;
        }
    }
    return ::operator new(bytes);
}

void CaptureBitmap::releasePixels(void* pixels, std::size_t bytes) noexcept
{
    if (bytes >= SpareMinimum) {
        SpareBlock& spare = spareBlock();
        const std::lock_guard guard(spare.lock);
        if (pixels == spare.block) {
            spare.lent = false;
            return;
        }
        if (!spare.lent && bytes > spare.size) {
            freeSpare(spare);
            spare.block = pixels;
            spare.size = bytes;
            spare.mapped = false;
            return;
        }
    }
    ::operator delete(pixels);
}

void CaptureBitmap::keepSpare(int width, int height)
{
    const std::size_t bytes = strideFor(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0));
    if (bytes < SpareMinimum)
        return;
    SpareBlock& spare = spareBlock();
    {
        const std::lock_guard guard(spare.lock);
        if (spare.lent || (spare.block != nullptr && spare.size >= bytes))
            return;
    }
    // Outside the lock, which a capture meanwhile may need: maps every page now, not during the
    // first capture.
    void* block = mapBlock(bytes);
    std::memset(block, 0xFF, bytes);
    const std::lock_guard guard(spare.lock);
    if (spare.lent || (spare.block != nullptr && spare.size >= bytes)) {
        ::munmap(block, bytes);
        return;
    }
    freeSpare(spare);
    spare.block = block;
    spare.size = bytes;
    spare.mapped = true;
}

void CaptureBitmap::zeroPadding() noexcept
{
    // Row padding stays zero so that files and hashes of the same picture are identical.
    const std::size_t used = static_cast<std::size_t>(width_) * BytesPerPixel;
    if (used != stride_) {
        for (int y = 0; y < height_; ++y)
            std::memset(pixels_.data() + static_cast<std::size_t>(y) * stride_ + used, 0, stride_ - used);
    }
}

void CaptureBitmap::fillWhite(int x, int y, int width, int height) noexcept
{
    const auto left = std::clamp<long long>(x, 0, width_);
    const auto right = std::clamp<long long>(static_cast<long long>(x) + std::max(width, 0), left, width_);
    const auto top = std::clamp<long long>(y, 0, height_);
    const auto bottom = std::clamp<long long>(static_cast<long long>(y) + std::max(height, 0), top, height_);
    for (long long row = top; row < bottom; ++row)
        std::memset(pixels_.data() + static_cast<std::size_t>(row) * stride_ +
                        static_cast<std::size_t>(left) * BytesPerPixel,
                    0xFF, static_cast<std::size_t>(right - left) * BytesPerPixel);
}

void CaptureBitmap::fillWhiteOutside(int x, int y, int width, int height) noexcept
{
    // The rectangle clipped to the picture, in long long so that no sum overflows.
    const auto left = std::clamp<long long>(x, 0, width_);
    const auto right = std::clamp<long long>(static_cast<long long>(x) + std::max(width, 0), left, width_);
    auto top = std::clamp<long long>(y, 0, height_);
    auto bottom = std::clamp<long long>(static_cast<long long>(y) + std::max(height, 0), top, height_);
    if (left == right) {
        top = bottom = 0; // nothing kept: every row is painted
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * BytesPerPixel;
    for (long long row = 0; row < height_; ++row) {
        std::uint8_t* start = pixels_.data() + static_cast<std::size_t>(row) * stride_;
        if (row < top || row >= bottom) {
            std::memset(start, 0xFF, rowBytes);
            continue;
        }
        std::memset(start, 0xFF, static_cast<std::size_t>(left) * BytesPerPixel);
        std::memset(start + static_cast<std::size_t>(right) * BytesPerPixel, 0xFF,
                    rowBytes - static_cast<std::size_t>(right) * BytesPerPixel);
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
