#pragma once
// Method calls on the session bus with a time limit.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantList>

#include <chrono>

namespace kel::dbus {

// Sends the call and runs a local event loop (user input held back) until its reply or error
// arrives, at most `limit`: the program's windows keep painting meanwhile. A call left unanswered
// gives QtDBus's NoReply error.
QDBusMessage callWithEventLoop(const QDBusConnection& bus, const QDBusMessage& call, std::chrono::milliseconds limit);
} // namespace kel::dbus
