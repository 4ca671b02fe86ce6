#pragma once
// The picture of one capture: 24-bit pixels in blue, green, red order, rows top to bottom,
// each row padded to a multiple of four bytes (the layout of a 24-bit bottom-less DIB).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

namespace kel {

class CaptureBitmap {
public:
    static constexpr int BytesPerPixel = 3;

    // Asks for a picture whose pixels are left as the allocation gives them, for a caller that
    // writes every pixel itself (the row padding is still zero).
    struct Unfilled {};

    // A width × height picture filled with white; throws std::invalid_argument for a negative size.
    CaptureBitmap(int width, int height);
    CaptureBitmap(int width, int height, Unfilled);
    // A copy goes through memcpy: the allocator's per-byte construct took ten times as long, on
    // the thread that hands a capture on to the clipboard.
    CaptureBitmap(const CaptureBitmap& other);
    CaptureBitmap& operator=(const CaptureBitmap& other);
    CaptureBitmap(CaptureBitmap&& other) noexcept = default;
    CaptureBitmap& operator=(CaptureBitmap&& other) noexcept = default;
    ~CaptureBitmap() = default;

    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }
    bool empty() const noexcept { return width_ == 0 || height_ == 0; }
    // Bytes from one row to the next: width × 3 rounded up to a multiple of 4.
    std::size_t stride() const noexcept { return stride_; }

    // The pixels of row y (0 = top), width × 3 bytes without the padding; y must be in 0..height-1.
    std::span<std::uint8_t> row(int y) noexcept;
    std::span<const std::uint8_t> row(int y) const noexcept;
    // Every row with its padding (zero bytes), stride × height bytes.
    std::span<const std::uint8_t> bytes() const noexcept { return pixels_; }
    std::span<std::uint8_t> bytes() noexcept { return pixels_; }

    static std::size_t strideFor(int width) noexcept;

    // Keeps one block of pixels for a width × height picture, its pages already touched, for the
    // next picture of about that size; every picture of at least 1 MiB hands its block back to it
    // when it goes. A fresh block's pages are mapped only as the screen copy first writes them,
    // which made the first capture several times slower than the ones after it; the kept block
    // stays out of child processes, whose fork would otherwise make its pages fault once more.
    // Safe to call on any thread.
    static void keepSpare(int width, int height);

    // Paints the pixels inside the rectangle at (x, y) of width × height white, clipped to the picture.
    void fillWhite(int x, int y, int width, int height) noexcept;
    // Paints the pixels outside the rectangle at (x, y) of width × height white (all of them when
    // it is empty); the rectangle may reach past the picture.
    void fillWhiteOutside(int x, int y, int width, int height) noexcept;

private:
    // Leaves new bytes uninitialised, so a picture that is about to be overwritten is not filled first.
    template <class T>
    struct UninitializedAllocator : std::allocator<T> {
        template <class U>
        struct rebind {
            using other = UninitializedAllocator<U>;
        };
        UninitializedAllocator() = default;
        template <class U>
        UninitializedAllocator(const UninitializedAllocator<U>& /*other*/) noexcept
        {} // NOLINT(google-explicit-constructor)
        template <class U>
        void construct(U* place) noexcept
        {
            ::new (static_cast<void*>(place)) U;
        }
        template <class U, class... Args>
        void construct(U* place, Args&&... args)
        {
            ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
        }
        T* allocate(std::size_t count) { return static_cast<T*>(allocatePixels(count * sizeof(T))); }
        void deallocate(T* place, std::size_t count) noexcept { releasePixels(place, count * sizeof(T)); }
    };

    // The spare block when it fits `bytes`, else a new one.
    static void* allocatePixels(std::size_t bytes);
    // Back to the spare block (or as the spare block, when there is none yet), else freed.
    static void releasePixels(void* pixels, std::size_t bytes) noexcept;

    void zeroPadding() noexcept;

    int width_;
    int height_;
    std::size_t stride_;
    std::vector<std::uint8_t, UninitializedAllocator<std::uint8_t>> pixels_;
};

} // namespace kel
