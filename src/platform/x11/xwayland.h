#pragma once
// Whether the X server is Xwayland, the server a Wayland compositor runs for X11 programs.

namespace kel::x11 {

// True on Qt's xcb platform when the server is Xwayland (QT_QPA_PLATFORM=xcb in a Wayland
// session, or Qt without its wayland plugin). There the root window reads black and keys reach
// an X11 program only while one of its windows has focus: the X11 layer cannot serve.
bool serverIsXwayland();

} // namespace kel::x11
