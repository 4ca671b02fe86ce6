// The one decision of which desktop platform the program serves.
#include "platform_choice.h"

#include <gtest/gtest.h>

namespace kel::app {
namespace {

TEST(PlatformChoice, FollowsQtsPlatformAndTheOverride)
{
    struct Case {
        std::string override;
        std::string qtPlatform;
        bool xwayland;
        DesktopPlatform expected;
    };
    // Each row gives the override word, Qt's platform name and whether Xwayland is in use. An
    // override that names a platform wins over Qt's platform, and xcb under Xwayland counts as
    // Wayland. An override in other letter case counts as unknown and gives None.
    const Case cases[] = {
        {"", "xcb", false, DesktopPlatform::X11},
        {"", "xcb", true, DesktopPlatform::Wayland}, // Xwayland's root reads black: the portal serves
        {"", "wayland", false, DesktopPlatform::Wayland},
        {"", "wayland-egl", false, DesktopPlatform::Wayland},
        {"", "offscreen", false, DesktopPlatform::None},
        {"", "minimal", false, DesktopPlatform::None},
        {"x11", "wayland", false, DesktopPlatform::X11},
        {"wayland", "xcb", false, DesktopPlatform::Wayland},
        {"none", "xcb", false, DesktopPlatform::None},
        {"X11", "xcb", false, DesktopPlatform::None}, // the words are exact
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.override + "/" + c.qtPlatform);
        const PlatformChoice choice = choosePlatform(c.override, c.qtPlatform, c.xwayland);
        EXPECT_EQ(choice.platform, c.expected);
        // whyNone is empty exactly when a platform other than None is chosen.
        EXPECT_EQ(choice.whyNone.empty(), c.expected != DesktopPlatform::None);
    }
}

TEST(PlatformChoice, SaysWhyItChoseNone)
{
    EXPECT_EQ(choosePlatform("", "offscreen", false).whyNone, "Qt's platform 'offscreen' has no screen to capture");
    EXPECT_EQ(choosePlatform("none", "xcb", false).whyNone, "KEL_PLATFORM=none turns capturing off");
    // An unknown override gives None, with a message that lists the accepted words.
    EXPECT_EQ(choosePlatform("x12", "xcb", false).whyNone,
              "KEL_PLATFORM='x12' names no platform (x11, wayland or none)");
}

} // namespace
} // namespace kel::app
