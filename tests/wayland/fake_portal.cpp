// A desktop portal that will not take the screen, in place of the real one on the test's bus:
//   kel_fake_portal refuse   answers every Screenshot request with response 2
//   kel_fake_portal silent   takes the request and never answers
// Waits in the bus's queue for the portal's name (the test then ends the real portal, which a
// client could otherwise start again at once), prints "ready" once it owns it; ends on SIGTERM.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QObject>
#include <QTimer>
#include <QVariantMap>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

class FakeScreenshot final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
    Q_PROPERTY(uint version READ version CONSTANT)
public:
    explicit FakeScreenshot(bool answer) : answer_(answer) {}
    uint version() const { return 2; }

public slots:
    QDBusObjectPath Screenshot(const QString&, const QVariantMap& options, const QDBusMessage& call)
    {
        QString sender = call.service().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                 .arg(sender, options.value(QStringLiteral("handle_token")).toString());
        std::printf("screenshot asked\n");
        std::fflush(stdout);
        if (answer_) {
            QTimer::singleShot(20, this, [path] {
                QDBusMessage response = QDBusMessage::createSignal(
                    path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
                response << 2u << QVariantMap();
                QDBusConnection::sessionBus().send(response);
            });
        }
        return QDBusObjectPath(path);
    }

private:
    bool answer_;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 2 || (std::strcmp(argv[1], "refuse") != 0 && std::strcmp(argv[1], "silent") != 0)) {
        std::fprintf(stderr, "usage: kel_fake_portal refuse|silent\n");
        return 2;
    }
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    FakeScreenshot screenshot(std::strcmp(argv[1], "refuse") == 0);
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString name = QStringLiteral("org.freedesktop.portal.Desktop");
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &screenshot,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties)) {
        std::fprintf(stderr, "kel_fake_portal: cannot offer the portal's object\n");
        return 1;
    }
    const auto ready = [] {
        std::printf("ready\n");
        std::fflush(stdout);
    };
    QObject::connect(bus.interface(), &QDBusConnectionInterface::serviceRegistered, &application,
                     [&](const QString& registered) {
                         if (registered == name)
                             ready();
                     });
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
        name, QDBusConnectionInterface::QueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        std::fprintf(stderr, "kel_fake_portal: cannot ask for the portal's name\n");
        return 1;
    }
    if (reply.value() == QDBusConnectionInterface::ServiceRegistered)
        ready();
    return QCoreApplication::exec();
}

#include "fake_portal.moc"
