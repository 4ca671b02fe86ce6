#pragma once
// Which desktop session the program serves: chosen from the platform Qt runs on.

#include "capture/desktop_session.h"

#include <memory>

namespace kel::app {

// Needs the QGuiApplication. Wayland on Qt's wayland platform and on xcb under Xwayland, X11 on
// other X servers; a session that cannot capture elsewhere (it says why through
// DesktopSession::whyNot).
std::unique_ptr<DesktopSession> chooseDesktopSession(DesktopSession::HotKeyCallback onHotKey);

} // namespace kel::app
