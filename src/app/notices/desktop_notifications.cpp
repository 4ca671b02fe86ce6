/*
 * Keeps a table of the notifications sent, keyed by a handle of its own, because the server's
 * number for each arrives later in an asynchronous answer. send() records the entry and counts it
 * as awaiting; answered() then fills in the server's number, drops the entry on an error or a zero
 * number, or closes it at once when close() came first. The server's ActionInvoked and
 * NotificationClosed signals are matched against those numbers to run a handler or to forget the
 * entry. waitForAnswers() spins a local event loop on answerArrived until nothing is awaited or
 * the time is up.
 */
#include "notices/desktop_notifications.h"

#include "dbus/bus_call.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>

#include <utility>

namespace kel::app {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// A method call on the server's object; the caller appends the arguments.
QDBusMessage call(const QString& method) { return QDBusMessage::createMethodCall(kService, kPath, kInterface, method); }

} // namespace

DesktopNotifications::DesktopNotifications(QObject* parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Signals are taken from whoever owns the server's name, so another client cannot press our
    // buttons.
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(onActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(onNotificationClosed(uint, uint)));
}

DesktopNotifications::~DesktopNotifications() = default;

bool DesktopNotifications::serverRuns()
{
    // A server that the bus starts on the first notification counts as running.
    return dbus::serviceAvailable(QDBusConnection::sessionBus(), kService);
}

quint64 DesktopNotifications::send(Notification notification)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return 0;
    // Notify takes the actions flattened as key, label, key, label and so on.
    QStringList actions;
    for (const NotificationAction& action : notification.actions)
        actions << action.key << action.label;
    QDBusMessage notify = call(QStringLiteral("Notify"));
    // Notify's arguments in order: application name, 0 as the id to replace (a new notification),
    // icon, summary, body, actions, hints, timeout.
    notify << QCoreApplication::applicationName() << 0U << notification.iconName << notification.summary
           << notification.body << actions << notification.hints << notification.timeoutMs;

    // Handles start at 1 and only grow, so 0 stays free for "no bus". The entry exists before the
    // answer, so close() can already mark it.
    const quint64 handle = nextHandle_++;
    sent_.insert(handle, Sent{0, false, std::move(notification.actions)});
    ++awaiting_;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(notify), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, handle](QDBusPendingCallWatcher* finished) { answered(handle, finished); });
    return handle;
}

void DesktopNotifications::answered(quint64 handle, QDBusPendingCallWatcher* finished)
{
    // The count drops and the signal goes out before the lookup, so waitForAnswers ends even when
    // the entry is gone or the call failed.
    finished->deleteLater();
    --awaiting_;
    emit answerArrived();
    const QDBusPendingReply<uint> reply = *finished;
    const auto it = sent_.find(handle);
    // An entry already forgotten needs nothing more.
    if (it == sent_.end())
        return;
    // An error or a zero number means nothing is shown: the entry is dropped and shown is not
    // emitted.
    if (reply.isError() || reply.value() == 0) {
        sent_.erase(it);
        return;
    }
    it->id = reply.value();
    // close() came before the number: the notification is taken away as soon as it is known.
    if (it->closeWanted) {
        closeOnServer(it->id);
        sent_.erase(it);
        return;
    }
    emit shown(handle);
}

void DesktopNotifications::close(quint64 handle)
{
    const auto it = sent_.find(handle);
    if (it == sent_.end())
        return;
    if (it->id == 0) {
        it->closeWanted = true; // closed as soon as the server says which it is
        return;
    }
    closeOnServer(it->id);
    sent_.erase(it);
}

bool DesktopNotifications::closeAll()
{
    // The keys are copied first because close() erases from sent_. The result is true also when
    // the only entries still await their number.
    const QList<quint64> handles = sent_.keys();
    for (const quint64 handle : handles)
        close(handle);
    return !handles.isEmpty();
}

void DesktopNotifications::waitForAnswers(int limitMs)
{
    if (awaiting_ == 0)
        return;
    QEventLoop loop;
    // The timer caps the wait. Each answer that arrives meanwhile checks the count, and the
    // connection ends with the loop.
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    connect(this, &DesktopNotifications::answerArrived, &loop, [this, &loop] {
        if (awaiting_ == 0)
            loop.quit();
    });
    loop.exec();
}

void DesktopNotifications::closeOnServer(uint id)
{
    QDBusMessage closing = call(QStringLiteral("CloseNotification"));
    closing << id;
    // Sent without watching the reply; the entry is erased by the caller either way.
    QDBusConnection::sessionBus().asyncCall(closing);
}

void DesktopNotifications::onActionInvoked(uint id, const QString& actionKey)
{
    std::function<void()> run;
    // Every entry is searched for the server's number and the action key; the last match found is
    // the one run.
    for (const Sent& notification : std::as_const(sent_))
        if (notification.id == id)
            for (const NotificationAction& action : notification.actions)
                if (action.key == actionKey)
                    run = action.run;
    // Run after the search: a handler may send or close notifications.
    if (run)
        run();
}

void DesktopNotifications::onNotificationClosed(uint id, uint /*reason*/)
{
    // Only the first entry with that number is erased, and the loop returns at once, so the erased
    // iterator is never advanced.
    for (auto it = sent_.begin(); it != sent_.end(); ++it) {
        if (it->id == id) {
            sent_.erase(it);
            return;
        }
    }
}

} // namespace kel::app
