#include "desktop_choice.h"

#include "wayland/wayland_desktop.h"
#include "x11/x11_desktop.h"

#include <QGuiApplication>

namespace kel::app {

std::unique_ptr<DesktopSession> chooseDesktopSession(DesktopSession::HotKeyCallback onHotKey)
{
    // Qt's Wayland plugins are all named wayland…; on any platform other than Wayland the X11
    // layer decides, and without an X connection it says why it cannot capture.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return std::make_unique<wayland::WaylandDesktop>(std::move(onHotKey));
    return std::make_unique<x11::X11Desktop>(std::move(onHotKey));
}

} // namespace kel::app
