/*
 * Works out which portal back end serves the session and handles what that back end does beyond
 * the portal's interface. It reads GNOME's stored screenshot answer from the permission store,
 * builds the shell command that stores "yes", and creates the pictures folder that KDE's back end
 * writes to. Running bus names are checked first, then XDG_CURRENT_DESKTOP.
 */
#include "wayland/portal_back_end.h"

#include "dbus/bus_call.h"

#include <QDBusArgument>
#include <QDir>
#include <QMap>
#include <QStandardPaths>
#include <QStringList>

#include <chrono>

namespace kel::wayland {

namespace {

const QString StoreService = QStringLiteral("org.freedesktop.impl.portal.PermissionStore");
const QString StorePath = QStringLiteral("/org/freedesktop/impl/portal/PermissionStore");
const QString ScreenshotTable = QStringLiteral("screenshot");
// Limit on the blocking Lookup call to the permission store.
constexpr std::chrono::milliseconds StoreLimit{5000};

} // namespace

PortalBackEnd portalBackEnd(const QDBusConnection& bus)
{
    // GNOME is checked before KDE, so GNOME wins when both back-end names are owned.
    if (dbus::serviceRunning(bus, QStringLiteral("org.freedesktop.impl.portal.desktop.gnome")))
        return PortalBackEnd::Gnome;
    if (dbus::serviceRunning(bus, QStringLiteral("org.freedesktop.impl.portal.desktop.kde")))
        return PortalBackEnd::Kde;
    // Not started yet: the portal chooses its back end by the desktop's name, as here.
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'));
    if (desktops.contains(QStringLiteral("GNOME"), Qt::CaseInsensitive))
        return PortalBackEnd::Gnome;
    if (desktops.contains(QStringLiteral("KDE"), Qt::CaseInsensitive))
        return PortalBackEnd::Kde;
    return PortalBackEnd::Other;
}

ScreenshotPermission gnomeScreenshotPermission(const QDBusConnection& bus)
{
    // Lookup takes a table name and an id, here both "screenshot". A reply that yields no first
    // value is treated as "never asked".
    const auto table = dbus::firstValue(
        dbus::callBlocking(bus,
                           dbus::methodCall(StoreService, StorePath, StoreService, QStringLiteral("Lookup"),
                                            {ScreenshotTable, ScreenshotTable}),
                           StoreLimit));
    if (!table)
        return ScreenshotPermission::NotAsked; // no such table yet: nobody was asked
    QMap<QString, QStringList> byApp;
    // The table's first value maps each app id to its stored answers.
    table->value<QDBusArgument>() >> byApp;
    // The empty app id stands for every program outside a sandbox.
    const auto answer = byApp.constFind(QString());
    if (answer == byApp.constEnd() || answer->isEmpty())
        return ScreenshotPermission::NotAsked;
    // Only the first stored answer decides, and anything other than exactly "yes" counts as
    // Denied.
    return answer->constFirst() == QLatin1String("yes") ? ScreenshotPermission::Allowed : ScreenshotPermission::Denied;
}

QString allowGnomeScreenshotsCommand()
{
    // %1 fills both the destination and the interface prefix of SetPermission. It stores ['yes']
    // under the empty app id, the entry that gnomeScreenshotPermission reads.
    return QStringLiteral("gdbus call --session --dest %1 --object-path %2 --method %1.SetPermission "
                          "screenshot true screenshot '' \"['yes']\"")
        .arg(StoreService, StorePath);
}

void makeKdePicturesFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // An empty location means none is known, so nothing is created; mkpath also succeeds when the
    // folder already exists.
    if (!folder.isEmpty())
        QDir().mkpath(folder);
}

} // namespace kel::wayland
