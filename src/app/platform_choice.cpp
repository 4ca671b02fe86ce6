/*
 * Decides from the override, Qt's platform name and the Xwayland flag alone, touching nothing
 * else.
 */
#include "platform_choice.h"

namespace kel::app {

PlatformChoice choosePlatform(const std::string& override, const std::string& qtPlatform, bool xwayland)
{
    // Any set value decides, even an unknown one: KEL_PLATFORM=foo gives None with a reason that
    // names 'foo'.
    if (!override.empty()) {
        if (override == "x11")
            return {DesktopPlatform::X11, {}};
        if (override == "wayland")
            return {DesktopPlatform::Wayland, {}};
        if (override == "none")
            return {DesktopPlatform::None, std::string(PlatformVariable) + "=none turns capturing off"};
        return {DesktopPlatform::None,
                std::string(PlatformVariable) + "='" + override + "' names no platform (x11, wayland or none)"};
    }
    // Qt's Wayland plugins are all named wayland….
    if (qtPlatform.starts_with("wayland") || (qtPlatform == "xcb" && xwayland))
        return {DesktopPlatform::Wayland, {}};
    // Only a plain X server reaches this point; any other platform, such as "offscreen", falls
    // through to None.
    if (qtPlatform == "xcb")
        return {DesktopPlatform::X11, {}};
    return {DesktopPlatform::None, "Qt's platform '" + qtPlatform + "' has no screen to capture"};
}

} // namespace kel::app
