#include "tray/status_notifier_host.h"

#include "dbus/bus_call.h"

#include <QDBusConnection>

#include <chrono>

namespace kel::app {

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
constexpr std::chrono::milliseconds kReplyLimit{2000};

} // namespace

StatusNotifierHostWatch::StatusNotifierHostWatch(QObject* parent)
    : QObject(parent),
      watcher_(kWatcherService, QDBusConnection::sessionBus(), QDBusServiceWatcher::WatchForRegistration)
{
    // The watcher and its host often come up in one process, the watcher's name first; the host
    // then announces itself with a signal of the watcher.
    connect(&watcher_, &QDBusServiceWatcher::serviceRegistered, this, &StatusNotifierHostWatch::check);
    QDBusConnection::sessionBus().connect(QString(), kWatcherPath, kWatcherService,
                                          QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(check()));
}

bool StatusNotifierHostWatch::hostRegistered()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!dbus::serviceRunning(bus, kWatcherService))
        return false;
    const auto registered = dbus::propertyValue(bus, kWatcherService, kWatcherPath, kWatcherService,
                                                QStringLiteral("IsStatusNotifierHostRegistered"), kReplyLimit);
    return registered && registered->toBool();
}

void StatusNotifierHostWatch::check()
{
    if (appeared_ || !hostRegistered())
        return;
    appeared_ = true;
    emit hostAppeared();
}

} // namespace kel::app
