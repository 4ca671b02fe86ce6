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

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

int argc = 1;
char name[] = "kel_dbus_unit_tests";
char* argv[] = {name, nullptr};

const QString BusName = QStringLiteral("empty");

// A private dbus-daemon with no service folders, so that no call starts a service.
class EmptyBus {
public:
    EmptyBus()
    {
        QFile config(folder_.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return;
        config.write(QStringLiteral(R"(<busconfig><type>session</type><listen>unix:dir=%1</listen>)"
                                    R"(<auth>EXTERNAL</auth><policy context="default"><allow send_destination="*"/>)"
                                    R"(<allow receive_sender="*"/><allow own="*"/></policy></busconfig>)")
                         .arg(folder_.path())
                         .toUtf8());
        config.close();
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        if (!daemon_.waitForStarted(10000) || !daemon_.waitForReadyRead(10000))
            return;
        const QString address = QString::fromUtf8(daemon_.readLine()).trimmed();
        bus_ = QDBusConnection::connectToBus(address, BusName);
    }
    ~EmptyBus()
    {
        QDBusConnection::disconnectFromBus(BusName);
        daemon_.terminate();
        daemon_.waitForFinished(10000);
    }
    EmptyBus(const EmptyBus&) = delete;
    EmptyBus& operator=(const EmptyBus&) = delete;

    const QDBusConnection& bus() const { return bus_; }

private:
    QTemporaryDir folder_;
    QProcess daemon_;
    QDBusConnection bus_{QString()};
};

TEST(AbsentServices, EachAnswersNotHere)
{
    QCoreApplication application(argc, argv);
    const EmptyBus empty;
    const QDBusConnection& bus = empty.bus();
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
        {"portal", [&] { return kel::wayland::portalInterfaceVersion(bus, QStringLiteral("org.freedesktop.portal.Screenshot"), Limit) == 0; }},
        {"portal's global shortcuts", [&] { return !kel::wayland::PortalShortcuts::offered(bus, Limit); }},
        {"KWin's screenshot", [&] { return !kel::wayland::kwinWorkspacePicture(bus, Limit); }},
        {"KWin's scripting", [&] { return !kel::wayland::kwinActiveWindow(bus, Limit); }},
    };
    for (const auto& each : cases)
        EXPECT_TRUE(each.notHere()) << each.service;
}

} // namespace
