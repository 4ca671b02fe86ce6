#pragma once
// Desktop notifications through org.freedesktop.Notifications on the session bus: send one with
// actions and hints, close it, and run an action's handler when the person picks it. Nothing
// blocks: the server's answers arrive in the event loop, and without a server nothing is shown.

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <vector>

class QDBusPendingCallWatcher;

namespace kel::app {

struct NotificationAction {
    QString key;   // "default" is the action of a click on the notification itself
    QString label; // the button's text
    std::function<void()> run;
};

struct Notification {
    QString summary;
    QString body;
    QString iconName;                        // an icon of the theme, or empty
    std::vector<NotificationAction> actions; // in the order the buttons should show
    QVariantMap hints;                       // "urgency", "image-path", "x-kde-urls", ...
    int timeoutMs = -1;                      // -1: the server decides
};

class DesktopNotifications final : public QObject {
    Q_OBJECT
public:
    explicit DesktopNotifications(QObject* parent = nullptr);
    ~DesktopNotifications() override;
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    // A notification server owns its name on the session bus, or the bus starts one on demand.
    static bool serverRuns();

    // Sends the notification and gives a handle for close(); 0 when there is no session bus.
    quint64 send(Notification notification);
    // Takes the notification away (once the server has said its number, if it has not yet).
    void close(quint64 handle);
    // Takes away every notification of ours that is still shown; true when there was one.
    bool closeAll();
    // Runs the event loop until the server has answered every notification sent, at most
    // `limitMs`: for a program about to end.
    void waitForAnswers(int limitMs);

signals:
    // The server named the notification: it is on its way to the screen.
    void shown(quint64 handle);
    // The server answered one notification.
    void answerArrived();

private slots:
    void onActionInvoked(uint id, const QString& actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    struct Sent {
        uint id = 0; // the server's number, 0 until its answer arrives
        bool closeWanted = false;
        std::vector<NotificationAction> actions;
    };
    void answered(quint64 handle, QDBusPendingCallWatcher* call);
    void closeOnServer(uint id);

    QHash<quint64, Sent> sent_;
    quint64 nextHandle_ = 1;
    int awaiting_ = 0; // notifications the server has not answered yet
};

} // namespace kel::app
