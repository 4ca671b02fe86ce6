#pragma once
// A dbus-daemon of the test's own that activates nothing: no real service (a desktop portal,
// KWin) can start on it, and nothing reaches the user's session bus. Needs a QCoreApplication.

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>

namespace kel::test {

// Runs the event loop until `done` holds, at most `limit`; false when the time ran out.
bool processEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));

class PrivateBus {
public:
    // Throws std::runtime_error when the daemon does not start.
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // A new connection to the bus, under a name used once per run.
    QDBusConnection connect(const QString& name) const;
    void disconnectAll() const;

private:
    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
    mutable QStringList names_;
};

} // namespace kel::test
