/*
 * Wraps QtDBus calls behind small helpers. Method-call messages are built with their arguments.
 * Names are checked through the bus daemon's interface. Calls are sent with either a blocked
 * thread or a local event loop, waiting at most a given limit. propertyValue chains these helpers:
 * it builds a Properties.Get call, sends it blocking, takes the first value of the reply and
 * unwraps the QDBusVariant.
 */
#include "dbus/bus_call.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QEventLoop>

namespace kel::dbus {

namespace {

// QtDBus takes its timeout as an int of milliseconds, so the count is narrowed with static_cast.
int milliseconds(std::chrono::milliseconds limit) { return static_cast<int>(limit.count()); }

} // namespace

QDBusMessage methodCall(const QString& service, const QString& path, const QString& interface, const QString& method,
                        const QVariantList& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    return call;
}

bool serviceRunning(const QDBusConnection& bus, const QString& name)
{
    const QDBusConnectionInterface* names = bus.interface();
    // A bus that is not connected gives false before the daemon is asked. value() waits for the
    // daemon's answer.
    return bus.isConnected() && names != nullptr && names->isServiceRegistered(name).value();
}

bool serviceAvailable(const QDBusConnection& bus, const QString& name)
{
    const QDBusConnectionInterface* names = bus.interface();
    // The list of activatable names is fetched from the daemon only when the name is not already
    // running.
    return serviceRunning(bus, name) || (names != nullptr && names->activatableServiceNames().value().contains(name));
}

bool sentByOwnerOf(const QDBusConnection& bus, const QDBusMessage& message, const QString& name)
{
    const QDBusConnectionInterface* names = bus.interface();
    if (names == nullptr)
        return false;
    // The owner is a unique connection name, and message.service() is the sender's unique name. A
    // name with no owner gives an empty owner and so false.
    const QString owner = names->serviceOwner(name).value();
    return !owner.isEmpty() && message.service() == owner;
}

QDBusMessage callBlocking(const QDBusConnection& bus, const QDBusMessage& call, std::chrono::milliseconds limit)
{
    // QDBus::Block waits without running an event loop, so no other events are handled meanwhile.
    return bus.call(call, QDBus::Block, milliseconds(limit));
}

QDBusMessage callWithEventLoop(const QDBusConnection& bus, const QDBusMessage& call, std::chrono::milliseconds limit)
{
    QDBusPendingCall pending = bus.asyncCall(call, milliseconds(limit));
    // A reply or error that is already there skips the loop entirely.
    if (!pending.isFinished()) {
        // A watcher made after the reply still signals it, from the event loop.
        const QDBusPendingCallWatcher watcher(pending);
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        // Only user input is held back. Timers, painting and other queued slots still run during
        // the wait.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // After the loop the pending call holds either the reply or an error, including the error
    // QtDBus makes when the limit runs out.
    return pending.reply();
}

std::optional<QVariant> firstValue(const QDBusMessage& reply)
{
    // Error replies and replies without arguments both give nullopt.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().constFirst();
}

std::optional<QVariant> propertyValue(const QDBusConnection& bus, const QString& service, const QString& path,
                                      const QString& interface, const QString& name, std::chrono::milliseconds limit)
{
    const auto value =
        firstValue(callBlocking(bus,
                                methodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                           QStringLiteral("Get"), {interface, name}),
                                limit));
    if (!value)
        return std::nullopt;
    // Properties.Get answers with a variant "v", which arrives as a QDBusVariant inside the
    // QVariant. If the first value is not a QDBusVariant, value() gives a default one, and the
    // result is an invalid QVariant rather than nullopt.
    return value->value<QDBusVariant>().variant();
}

} // namespace kel::dbus
