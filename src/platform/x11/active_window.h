#pragma once
// Where the active window is: its outer frame, decorations included, in root coordinates.

#include "capture/ports.h"

#include <xcb/xcb.h>

namespace kel::x11 {

class ActiveWindowLocator {
public:
    ActiveWindowLocator(xcb_connection_t* connection, xcb_window_t root);

    // With an EWMH window manager that tracks the active window: the window it names, widened by
    // the frame extents it announces. Without one: the top-level window that holds the input
    // focus. Empty when the root, no window or a vanished window is active.
    ScreenRect activeWindowRect() const;

private:
    bool windowManagerTracksActiveWindow() const;
    ScreenRect clientFrame(xcb_window_t client) const;
    ScreenRect focusedTopLevel() const;

    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_atom_t supportingWmCheck_ = XCB_ATOM_NONE;
    xcb_atom_t supported_ = XCB_ATOM_NONE;
    xcb_atom_t activeWindow_ = XCB_ATOM_NONE;
    xcb_atom_t frameExtents_ = XCB_ATOM_NONE;
};

} // namespace kel::x11
