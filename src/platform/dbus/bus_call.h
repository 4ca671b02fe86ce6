#pragma once
// Method calls on a bus with a time limit, and what their replies carry.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <chrono>
#include <optional>

namespace kel::dbus {

QDBusMessage methodCall(const QString& service, const QString& path, const QString& interface, const QString& method,
                        const QVariantList& arguments = {});

// Whether the name has an owner on the bus now. Asking it this way never starts the service
// (a call to it would, through D-Bus activation).
bool serviceRunning(const QDBusConnection& bus, const QString& name);

// Whether the name is running, or is one the bus starts on the first call to it.
bool serviceAvailable(const QDBusConnection& bus, const QString& name);

// Whether the message comes from the present owner of the well-known name (false while it has none).
bool sentByOwnerOf(const QDBusConnection& bus, const QDBusMessage& message, const QString& name);

// Sends the call and waits with the thread blocked until its reply or error arrives, at most
// `limit`. A call left unanswered gives QtDBus's NoReply error.
QDBusMessage callBlocking(const QDBusConnection& bus, const QDBusMessage& call, std::chrono::milliseconds limit);

// Sends the call and runs a local event loop (user input held back) until its reply or error
// arrives, at most `limit`: the program's windows keep painting meanwhile. A call left unanswered
// gives QtDBus's NoReply error.
QDBusMessage callWithEventLoop(const QDBusConnection& bus, const QDBusMessage& call, std::chrono::milliseconds limit);

// The reply's first value; nullopt for an error (no reply in time included) or a reply without one.
std::optional<QVariant> firstValue(const QDBusMessage& reply);

// A property of an object (org.freedesktop.DBus.Properties.Get), with the thread blocked for at
// most `limit`; nullopt when the call fails.
std::optional<QVariant> propertyValue(const QDBusConnection& bus, const QString& service, const QString& path,
                                      const QString& interface, const QString& name, std::chrono::milliseconds limit);

} // namespace kel::dbus
