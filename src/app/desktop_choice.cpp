#include "desktop_choice.h"

#include "wayland/wayland_desktop.h"
#include "x11/x11_desktop.h"
#include "x11/xwayland.h"

#include <QGuiApplication>

namespace kel::app {

std::unique_ptr<DesktopSession> chooseDesktopSession(DesktopSession::HotKeyCallback onHotKey)
{
    // Qt's Wayland plugins are all named wayland…. Qt on xcb in a Wayland session talks to Xwayland,
    // where the X11 layer would save black pictures: the Wayland layer serves there too, as it
    // needs only the session bus. On any other platform the X11 layer decides, and without an X
    // connection it says why it cannot capture.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) || x11::serverIsXwayland())
        return std::make_unique<wayland::WaylandDesktop>(std::move(onHotKey));
    return std::make_unique<x11::X11Desktop>(std::move(onHotKey));
}

} // namespace kel::app
