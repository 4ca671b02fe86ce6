/*
 * Makes one portal request and waits for its Response signal. It predicts the request path from
 * the unique bus name and a fresh token, subscribes a heap-held ResponseCatcher there, sends the
 * call, and runs a local event loop until the answer arrives, the timer fires, or the call itself
 * fails. If the method's reply names a different path, the subscription moves there. Afterwards
 * the catcher is unsubscribed and the request closed; with a late handler, the catcher is instead
 * kept until an answer or the end of `patience`.
 */
#include "wayland/portal_request.h"

#include "dbus/bus_call.h"

#include <QCoreApplication>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QTimer>

#include <memory>
#include <stdexcept>

#include <unistd.h>

namespace kel::wayland {

namespace {

const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");

std::runtime_error portalFailure(const QString& what)
{
    return std::runtime_error(("the desktop portal " + what).toStdString());
}

bool connectResponse(const QDBusConnection& bus, const QString& path, ResponseCatcher& catcher)
{
    // connect() is non-const, so it runs on a copy of the handle, which refers to the same
    // connection.
    QDBusConnection connection(bus);
    return connection.connect(QString(), path, RequestInterface, QStringLiteral("Response"), &catcher,
                              SLOT(onResponse(uint, QVariantMap)));
}

void disconnectResponse(const QDBusConnection& bus, const QString& path, ResponseCatcher& catcher)
{
    QDBusConnection connection(bus);
    connection.disconnect(QString(), path, RequestInterface, QStringLiteral("Response"), &catcher,
                          SLOT(onResponse(uint, QVariantMap)));
}

} // namespace

void ResponseCatcher::onResponse(uint response, const QVariantMap& results)
{
    // The subscription has no service name, so the sender is checked against the portal name's
    // current owner; only the first answer counts.
    if (answered || !calledFromDBus() || !dbus::sentByOwnerOf(bus_, message(), PortalService))
        return;
    answered = true;
    answer = {response, results};
    emit arrived();
}

QString newHandleToken()
{
    // The process id plus a per-process counter keeps tokens distinct, e.g. kelpictavo_1234_1,
    // then kelpictavo_1234_2.
    static unsigned counter = 0;
    return QStringLiteral("kelpictavo_%1_%2").arg(::getpid()).arg(++counter);
}

QString requestPath(const QDBusConnection& bus, const QString& token)
{
    QString sender = bus.baseService();
    // Example: unique name ":1.42" becomes "1_42", giving
    // /org/freedesktop/portal/desktop/request/1_42/<token>.
    sender.remove(0, sender.startsWith(QLatin1Char(':')) ? 1 : 0).replace(QLatin1Char('.'), QLatin1Char('_'));
    return PortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

PortalAnswer callPortal(const QDBusConnection& bus, const PortalCall& call, std::chrono::milliseconds limit,
                        const LateAnswer& late, std::chrono::milliseconds patience)
{
    if (!bus.isConnected())
        throw portalFailure(QStringLiteral("cannot be reached: there is no session bus"));
    const QString token = newHandleToken();
    QString path = requestPath(bus, token);
    // On the heap: it may outlive this call, waiting for a late answer.
    auto owned = std::make_unique<ResponseCatcher>(bus);
    ResponseCatcher& catcher = *owned;
    // The subscription is made before the call is sent, so an answer that comes at once still
    // reaches the catcher.
    if (!connectResponse(bus, path, catcher))
        throw portalFailure(QStringLiteral("cannot be reached: the answer cannot be subscribed to"));

    QDBusMessage message = QDBusMessage::createMethodCall(PortalService, PortalPath, call.interface, call.method);
    QVariantMap options = call.options;
    options.insert(QStringLiteral("handle_token"), token);
    // The options map, carrying handle_token, always goes last, after call.arguments.
    message.setArguments(QVariantList(call.arguments) << options);

    QEventLoop loop;
    QTimer limitTimer;
    limitTimer.setSingleShot(true);
    QObject::connect(&limitTimer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&catcher, &ResponseCatcher::arrived, &loop, &QEventLoop::quit);
    QString callError;
    bool timedOut = false;
    // Lets the code after the loop tell a timeout apart from a loop ended some other way.
    QObject::connect(&limitTimer, &QTimer::timeout, &loop, [&timedOut] { timedOut = true; });
    // The same limit serves as the D-Bus call timeout; its NoReply error counts as a timeout too.
    QDBusPendingCallWatcher watcher(bus.asyncCall(message, static_cast<int>(limit.count())));
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, [&] {
        const QDBusPendingReply<QDBusObjectPath> reply = watcher;
        if (reply.isError() && reply.error().type() == QDBusError::NoReply) {
            timedOut = true;
            loop.quit();
        } else if (reply.isError()) {
            // Falls back to the error name when the error has no message.
            const QString detail = reply.error().message().isEmpty() ? reply.error().name() : reply.error().message();
            callError = reply.error().type() == QDBusError::ServiceUnknown
                            ? QStringLiteral("is not running (%1)").arg(detail)
                            : QStringLiteral("refused %1: %2").arg(call.method, detail);
            loop.quit();
        } else if (const QString handle = reply.value().path(); handle != path && !catcher.answered) {
            // Portals older than version 0.9 choose the path themselves.
            disconnectResponse(bus, path, catcher);
            // The new path is kept for the later disconnect and Close.
            path = handle;
            connectResponse(bus, path, catcher);
        }
    });
    limitTimer.start(limit);
    // If the answer is already in, there is no wait.
    if (!catcher.answered)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The finished lambda captures locals by reference, so after this point it must no longer be
    // reached from the loop.
    QObject::disconnect(&watcher, nullptr, &loop, nullptr);

    // Answered, failed, or no late handler: the request ends here and the catcher is freed
    // together with `owned`.
    if (catcher.answered || !callError.isEmpty() || !late) {
        disconnectResponse(bus, path, catcher);
        if (catcher.answered)
            return catcher.answer;
        if (!callError.isEmpty())
            throw portalFailure(callError);
        // Timed out, or the program is ending: the portal may drop the request.
        bus.send(QDBusMessage::createMethodCall(PortalService, path, RequestInterface, QStringLiteral("Close")));
    } else {
        // Left to finish: the catcher lives on until the answer or the end of `patience`.
        ResponseCatcher* waiting = owned.release();
        const auto stop = [bus, path, waiting] {
            disconnectResponse(bus, path, *waiting);
            waiting->deleteLater();
        };
        // The catcher is the context, so this connection ends when the catcher is deleted.
        QObject::connect(waiting, &ResponseCatcher::arrived, waiting, [waiting, late, stop] {
            late(waiting->answer);
            stop();
        });
        // Bound to the catcher, this timer is dropped if the catcher is deleted after an earlier
        // answer.
        QTimer::singleShot(patience, waiting, stop);
    }
    // No answer, no call error and no timeout means the loop was ended from outside, which is
    // reported as the program ending.
    if (!timedOut)
        throw portalFailure(QStringLiteral("request %1 was abandoned: the program is ending").arg(call.method));
    // Example: a limit of 2500 ms reads "within 2.5 s".
    throw portalFailure(QStringLiteral("did not answer %1 within %2 s")
                            .arg(call.method)
                            .arg(static_cast<double>(limit.count()) / 1000.0));
}

uint portalInterfaceVersion(const QDBusConnection& bus, const QString& interface, std::chrono::milliseconds limit)
{
    if (!bus.isConnected())
        return 0;
    const auto version =
        dbus::propertyValue(bus, PortalService, PortalPath, interface, QStringLiteral("version"), limit);
    // toUInt() also gives 0 for a value that is not a number.
    return version ? version->toUInt() : 0;
}

} // namespace kel::wayland
