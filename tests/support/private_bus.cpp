/*
 * Starts a dbus-daemon on a configuration it writes into a fresh temporary folder, then reads the
 * address the daemon prints as its first line of output. connect() opens connections to that
 * address under names made distinct by a counter shared by every bus in the process, and records
 * each name. disconnectAll() and the destructor close every recorded connection, and the
 * destructor does so before it terminates the daemon. processEventsUntil polls a condition while
 * running the Qt event loop, which lets the daemon's output arrive.
 */
#include "support/private_bus.h"

#include <QCoreApplication>
#include <QFile>

#include <stdexcept>
#include <thread>

namespace kel::test {

bool processEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        // Each pass handles events for at most 20 ms and then sleeps 2 ms; the deadline is checked
        // only between passes, so a call can run a little past `limit`.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

PrivateBus::PrivateBus()
{
    QFile config(folder_.filePath(QStringLiteral("bus.conf")));
    if (!config.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the bus's configuration");
    config.write(QStringLiteral("<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                                "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>")
                     .arg(folder_.path())
                     .toUtf8());
    config.close();
    daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                                                  QStringLiteral("--config-file=") + config.fileName()});
    // Waits for either a line on standard output or the daemon's exit; a daemon that exited leaves
    // readLine with nothing, so the empty address below reports its stderr.
    if (!processEventsUntil([this] { return daemon_.canReadLine() || daemon_.state() == QProcess::NotRunning; }))
        throw std::runtime_error("dbus-daemon gave no address");
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    if (address_.isEmpty())
        throw std::runtime_error("dbus-daemon did not start: " + daemon_.readAllStandardError().toStdString());
}

PrivateBus::~PrivateBus()
{
    disconnectAll();
    daemon_.terminate();
    daemon_.waitForFinished(5000);
}

QDBusConnection PrivateBus::connect(const QString& name) const
{
    // Each connection's name once per run: a name left behind would mean its old connection.
    static int count = 0;
    // For example, connect("a") twice gives "a-1" and then "a-2", and a second bus goes on
    // counting from where the first stopped.
    names_.push_back(QStringLiteral("%1-%2").arg(name).arg(++count));
    return QDBusConnection::connectToBus(address_, names_.back());
}

void PrivateBus::disconnectAll() const
{
    for (const QString& name : names_)
        QDBusConnection::disconnectFromBus(name);
    names_.clear();
}

} // namespace kel::test
