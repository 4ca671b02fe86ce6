#include "desktop_choice.h"

#include "x11/x11_desktop.h"

namespace kel::app {

std::unique_ptr<DesktopSession> chooseDesktopSession(DesktopSession::HotKeyCallback onHotKey)
{
    return std::make_unique<x11::X11Desktop>(std::move(onHotKey));
}

} // namespace kel::app
