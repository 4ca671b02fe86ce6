#pragma once
// One call of a desktop-portal method that answers later through a Request object's Response
// signal. The signal is subscribed on the predicted request path before the call, so an answer
// that comes at once is not lost; the wait has a time limit and runs a local event loop.

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <utility>

namespace kel::wayland {

inline const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

struct PortalCall {
    QString interface;
    QString method;
    QVariantList arguments; // those before the options
    QVariantMap options;    // handle_token is added
};

// The portal's answer: response 0 is success, 1 cancelled by the user, 2 anything else.
struct PortalAnswer {
    uint response = 2;
    QVariantMap results;
};

// What to do with an answer that comes after the wait for it ended (a file the portal wrote for
// the request, say, to be removed).
using LateAnswer = std::function<void(const PortalAnswer&)>;

// Calls the method and waits for its Response. Throws std::runtime_error when the portal is
// missing, refuses the call, or does not answer within `limit`. The request is then closed;
// with `late`, it is left to finish instead and its answer, if it comes within `patience`, goes to
// `late` (a loaded desktop finishes what it started even when told to close it).
PortalAnswer callPortal(const QDBusConnection& bus, const PortalCall& call, std::chrono::milliseconds limit,
                        const LateAnswer& late = {}, std::chrono::milliseconds patience = std::chrono::minutes(5));

// A handle token of this process, never used twice.
QString newHandleToken();

// The object path the portal gives to a request made by `bus` with `token`.
QString requestPath(const QDBusConnection& bus, const QString& token);

// A portal interface's version property; 0 when the portal does not offer the interface.
uint portalInterfaceVersion(const QDBusConnection& bus, const QString& interface, std::chrono::milliseconds limit);

// Receives one Response signal (QtDBus delivers signals to slots only). It listens to any sender
// and checks itself that the signal comes from the portal: QtDBus learns of a new owner of the
// portal's name (one that D-Bus has just started) too late to match its first signal.
class ResponseCatcher final : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    explicit ResponseCatcher(QDBusConnection bus) : bus_(std::move(bus)) {}
    bool answered = false;
    PortalAnswer answer;
signals:
    void arrived();
public slots:
    void onResponse(uint response, const QVariantMap& results);

private:
    QDBusConnection bus_;
};

} // namespace kel::wayland
