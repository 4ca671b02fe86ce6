#include "commands/open_location.h"

#include "dbus/bus_call.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include <stdexcept>
#include <string>

namespace kel::app {

namespace {

// How long `gio open` may take to hand the location over; it returns once the program started.
constexpr int kGioLimitMs = 5000;

std::runtime_error cannotOpen(const QString& path, const QString& why)
{
    return std::runtime_error(QStringLiteral("Cannot open %1: %2").arg(path, why).toStdString());
}

void openWithGio(const QString& gio, const QString& path)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(gio, {QStringLiteral("open"), QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)});
    if (!process.waitForFinished(kGioLimitMs)) {
        if (process.state() == QProcess::NotRunning)
            throw cannotOpen(path, process.errorString());
        return; // still busy handing over: the program it starts is on its way
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw cannotOpen(path, QString::fromLocal8Bit(process.readAll()).trimmed());
}

} // namespace

void openLocation(const QString& path)
{
    // Qt hands the URL to xdg-open; without it, Qt may pick a web browser or nothing and still
    // report success, so the desktop's own opener comes next.
    if (!QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) {
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            return;
        throw cannotOpen(path, QStringLiteral("xdg-open failed"));
    }
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        throw cannotOpen(path, QStringLiteral("neither xdg-open (package xdg-utils) nor gio is installed"));
    openWithGio(gio, path);
}

void showInFolder(const QString& file)
{
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (dbus::serviceAvailable(bus, service)) {
        QDBusMessage show = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
                                                           service, QStringLiteral("ShowItems"));
        show << QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)} << QString();
        bus.asyncCall(show);
        return;
    }
    openLocation(QFileInfo(file).absolutePath());
}

void openSaveFolder(const std::string& folder) { openLocation(QString::fromStdString(folder)); }

} // namespace kel::app
