#pragma once
// A screen whose pixels are held in memory as 32-bit BGRX rows: the source for tests and
// benchmarks.

#include "bitmap/bgrx_copy.h"
#include "capture/ports.h"

#include <cstdint>
#include <vector>

namespace kel::test {

class MemoryScreen : public ScreenSource {
public:
    // `pixels` holds width × height pixels, width × 4 bytes a row, top row first.
    MemoryScreen(int width, int height, std::vector<std::uint8_t> pixels);

    bool available() override { return available_; }
    ScreenRect desktopRect() override { return {0, 0, width_, height_}; }
    ScreenRect activeWindowRect() override { return activeWindow_; }
    void copyTo(CaptureBitmap& target, int sourceX, int sourceY, PixelCopy mode) override;
    // Paints white only what the screen does not cover.
    void copyOver(CaptureBitmap& target, int sourceX, int sourceY, PixelCopy mode) override;

    void setAvailable(bool available) noexcept { available_ = available; }
    void setActiveWindow(const ScreenRect& rect) noexcept { activeWindow_ = rect; }
    BgrxPixels pixels() const noexcept;

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
    bool available_ = true;
    ScreenRect activeWindow_;
};

} // namespace kel::test
