/*
 * Maps a window's layout rectangle into a picture's pixels, scaling each edge by picture size over
 * layout size and rounding to the nearest pixel.
 */
#include "wayland/window_layout.h"

#include <cmath>

namespace kel::wayland {

ScreenRect windowInPicture(const WindowInLayout& focus, int width, int height)
{
    const ScreenRect& layout = focus.layout;
    if (layout.empty() || width <= 0 || height <= 0)
        return focus.window;
    // Example: with a layout 1280 wide from 0 and a picture 2560 pixels wide, a left edge of 100
    // becomes round(100 * 2560 / 1280) = 200.
    const auto toPixels = [](int at, int origin, int extent, int pixels) {
        return static_cast<int>(std::llround((static_cast<double>(at) - origin) * pixels / extent));
    };
    const ScreenRect& window = focus.window;
    return {toPixels(window.left, layout.left, layout.width(), width),
            toPixels(window.top, layout.top, layout.height(), height),
            toPixels(window.right, layout.left, layout.width(), width),
            toPixels(window.bottom, layout.top, layout.height(), height)};
}

} // namespace kel::wayland
