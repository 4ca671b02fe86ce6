#pragma once
// A window placed in a picture of the whole desktop, as the compositor reports it.

#include "capture/ports.h"

namespace kel::wayland {

// A window's rectangle (borders and title bar included) and the layout's bounding box (all
// outputs), both in the compositor's logical coordinates. An empty window: none has focus.
struct WindowInLayout {
    ScreenRect window;
    ScreenRect layout;
    friend bool operator==(const WindowInLayout&, const WindowInLayout&) = default;
};

// The window's rectangle in a picture of the whole layout, width x height pixels. Such a picture
// (grim's, which the portal's wlr back end takes; KWin's) starts at the layout's top-left corner,
// which may lie left of or above 0,0, and is drawn at the largest output scale.
ScreenRect windowInPicture(const WindowInLayout& focus, int width, int height);

} // namespace kel::wayland
