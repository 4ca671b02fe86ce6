#include "dbus/bus_call.h"

#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>

namespace kel::dbus {

QDBusMessage callWithEventLoop(const QDBusConnection& bus, const QDBusMessage& call, std::chrono::milliseconds limit)
{
    QDBusPendingCall pending = bus.asyncCall(call, static_cast<int>(limit.count()));
    if (!pending.isFinished()) {
        // A watcher made after the reply still signals it, from the event loop.
        const QDBusPendingCallWatcher watcher(pending);
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return pending.reply();
}

} // namespace kel::dbus
