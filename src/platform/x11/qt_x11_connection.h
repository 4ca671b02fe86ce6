#pragma once
// Qt's own connection to the X server, when the program runs on the xcb platform.

#include <xcb/xcb.h>

namespace kel::x11 {

struct QtX11Connection {
    xcb_connection_t* connection = nullptr;
    const xcb_screen_t* screen = nullptr; // the screen named by DISPLAY
};

// Empty (null connection) before QGuiApplication exists, on another platform plugin such as
// offscreen, or when the connection has failed.
QtX11Connection qtX11Connection() noexcept;

} // namespace kel::x11
