#pragma once
// The notification-area icon and its menu PopupMenu1, and the messages the program tells from it.

#include <QElapsedTimer>
#include <QIcon>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>
#include <QTimer>

#include <memory>

class QDBusServiceWatcher;
class QMenu;

namespace kel::app {

class DesktopNotifications;
class MenuActions;
class StatusNotifierHostWatch;
class StatusNotifierItem;

class TrayIcon final : public QObject {
    Q_OBJECT
public:
    // `hostDrawsMenu` (DesktopSession::hostDrawsTrayMenu, true in a Wayland session): the icon is a
    // StatusNotifierItem of our own whose host always draws the menu; otherwise Qt's icon, whose
    // menu the host draws only where it is a StatusNotifier host.
    TrayIcon(const QIcon& icon, const MenuActions& actions, bool hostDrawsMenu = false, QObject* parent = nullptr);
    ~TrayIcon() override;

    // Puts the icon into the tray. With no tray host the program runs on without it and shows
    // the icon when a host appears (and again after a host restarts).
    void MakeTrayIcon();
    // Takes the icon out of the tray.
    void remove();
    // The icon's tool tip: "Kel Pictavo", and what the user must know while hot keys are not in force.
    void setToolTip(const QString& text);
    // A message for the user: a balloon at the icon of an embedded tray, else a desktop
    // notification. While neither the icon has its place nor a notification server runs, the
    // latest message waits and is told as soon as one of them is there.
    void notify(const QString& message);
    // Takes a message that is on screen away (before a capture); true when one was there.
    bool withdrawMessage();

    QMenu* PopupMenu1() const { return menu_.get(); }
    // The icon on X11; none on Wayland.
    QSystemTrayIcon* icon() const { return icon_.get(); }
    // The icon on Wayland, once the desktop's tray runs; none on X11.
    StatusNotifierItem* item() const { return item_.get(); }

signals:
    // The long hint of the menu item under the pointer, empty when it has none.
    void hintChanged(const QString& hint);
    // The menu is about to open.
    void menuOpening();
    // A message has reached the screen.
    void told(const QString& message);

private:
    void makeIcon();
    void showIcon();
    void hostAppeared();
    void TaskTrayEvent(QSystemTrayIcon::ActivationReason reason);
    // Tells the waiting message where it can be told now; keeps it waiting otherwise.
    void tellPending();
    bool iconPlaced() const;
    bool iconShown() const;

    std::unique_ptr<QMenu> menu_;
    QIcon image_;
    QString toolTip_;
    QString pendingMessage_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    std::unique_ptr<StatusNotifierItem> item_;
    // On Wayland, the wait for the desktop's tray to start.
    std::unique_ptr<StatusNotifierHostWatch> hostWatch_;
    std::unique_ptr<DesktopNotifications> notifications_;
    std::unique_ptr<QDBusServiceWatcher> serverWatch_;
    QTimer waitForPlace_;          // polls while a message waits for the icon or a server
    QElapsedTimer waitingSince_;   // how long the icon of an embedded tray has been without a place
    QElapsedTimer balloonShownAt_; // the balloon on screen, until its time runs out
    quint64 notification_ = 0;     // the notification on screen, 0 for none
    bool wanted_ = false;
    bool hostShowsMenu_ = false;
    bool wayland_ = false;
};

} // namespace kel::app
