#include "desktop_choice.h"

#include "platform_choice.h"

#include "wayland/wayland_desktop.h"
#include "x11/x11_desktop.h"
#include "x11/xwayland.h"

#include "capture/null_desktop.h"

#include <QGuiApplication>

namespace kel::app {

std::unique_ptr<DesktopSession> chooseDesktopSession(DesktopSession::HotKeyCallback onHotKey)
{
    const std::string qtPlatform = QGuiApplication::platformName().toStdString();
    // Asked only on xcb: it needs the X connection.
    const bool xwayland = qtPlatform == "xcb" && x11::serverIsXwayland();
    const PlatformChoice choice =
        choosePlatform(qEnvironmentVariable(PlatformVariable).toStdString(), qtPlatform, xwayland);
    switch (choice.platform) {
    // Qt on xcb in a Wayland session talks to Xwayland, where the X11 layer would save black
    // pictures: the Wayland layer serves there too, as it needs only the session bus.
    case DesktopPlatform::Wayland: return std::make_unique<wayland::WaylandDesktop>(std::move(onHotKey));
    // Without an X connection the X11 layer says why it cannot capture.
    case DesktopPlatform::X11: return std::make_unique<x11::X11Desktop>(std::move(onHotKey));
    case DesktopPlatform::None: break;
    }
    return std::make_unique<NullDesktop>(choice.whyNone);
}

} // namespace kel::app
