#pragma once
// The desktop session of the platform the program serves (see platform_choice.h): the one place
// that builds the X11, Wayland or null session.

#include "capture/desktop_session.h"

#include <memory>

namespace kel::app {

// Needs the QGuiApplication. The session says through whyNot() why it cannot capture, and
// through hostDrawsTrayMenu() how the tray shows its menu.
std::unique_ptr<DesktopSession> chooseDesktopSession(DesktopSession::HotKeyCallback onHotKey);

} // namespace kel::app
