#include "tray/status_notifier_host.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

namespace kel::app {

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
constexpr int kReplyLimitMs = 2000;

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
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kWatcherService))
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        kWatcherService, kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kWatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusReply<QDBusVariant> reply = bus.call(get, QDBus::Block, kReplyLimitMs);
    return reply.isValid() && reply.value().variant().toBool();
}

void StatusNotifierHostWatch::check()
{
    if (appeared_ || !hostRegistered())
        return;
    appeared_ = true;
    emit hostAppeared();
}

} // namespace kel::app
