#pragma once
// Which desktop platform the program serves. The decision itself, apart from the layers it
// picks between, so that it can be checked on its own.

#include <string>

namespace kel::app {

enum class DesktopPlatform { X11, Wayland, None };

struct PlatformChoice {
    DesktopPlatform platform = DesktopPlatform::None;
    std::string whyNone; // with None: why the program cannot capture, one sentence without a full stop
    friend bool operator==(const PlatformChoice&, const PlatformChoice&) = default;
};

// The environment variable that overrides the choice, for tests and unusual set-ups: x11,
// wayland or none.
inline constexpr const char* PlatformVariable = "KEL_PLATFORM";

// `override`: the variable's value (empty: not set) decides when set. Otherwise Wayland on Qt's
// wayland platforms and on xcb when the X server is Xwayland (`xwayland`: its root window reads
// black and its key grabs see nothing), X11 on any other X server, None on every other Qt platform.
PlatformChoice choosePlatform(const std::string& override, const std::string& qtPlatform, bool xwayland);

} // namespace kel::app
