// On a desktop without KDE's or GNOME's services, the Wayland layer's questions to them find
// nobody and answer "not here": checked on a bus of the test's own, on which nothing runs and
// nothing is started on demand.

#include "hotkeys/hotkey_binding.h"
#include "wayland/kde_global_accel.h"
#include "wayland/kwin_active_window.h"
#include "wayland/kwin_screenshot.h"
#include "wayland/portal_back_end.h"
#include "wayland/portal_request.h"
#include "wayland/portal_shortcuts.h"

#include "support/private_bus.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

int argc = 1;
char name[] = "kel_dbus_unit_tests";
char* argv[] = {name, nullptr};

TEST(AbsentServices, EachAnswersNotHere)
{
    QCoreApplication application(argc, argv);
    const kel::test::PrivateBus empty;
    const QDBusConnection bus = empty.connect(QStringLiteral("program"));
    ASSERT_TRUE(bus.isConnected());
    constexpr std::chrono::seconds Limit{10};

    const struct {
        const char* service;
        std::function<bool()> notHere;
    } cases[] = {
        {"kglobalaccel",
         [&] {
             return !kel::wayland::checkKdeShortcut(bus, {QStringLiteral("kelpictavo"), QStringLiteral("window"), {}},
                                                    {kel::ModAlt, 0x2C});
         }},
        {"permission store",
         [&] { return kel::wayland::gnomeScreenshotPermission(bus) == kel::wayland::ScreenshotPermission::NotAsked; }},
        {"portal",
         [&] {
             return kel::wayland::portalInterfaceVersion(bus, QStringLiteral("org.freedesktop.portal.Screenshot"),
                                                         Limit) == 0;
         }},
        {"portal's global shortcuts", [&] { return !kel::wayland::PortalShortcuts::offered(bus, Limit); }},
        {"KWin's screenshot", [&] { return !kel::wayland::kwinWorkspacePicture(bus, Limit); }},
        {"KWin's scripting", [&] { return !kel::wayland::kwinActiveWindow(bus, Limit); }},
    };
    for (const auto& each : cases)
        EXPECT_TRUE(each.notHere()) << each.service;
}

} // namespace
