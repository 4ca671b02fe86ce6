#pragma once
// The notification-area icon and its menu PopupMenu1.

#include <QIcon>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>

#include <memory>

class QMenu;

namespace kel::app {

class MenuActions;
class StatusNotifierHostWatch;

class TrayIcon final : public QObject {
    Q_OBJECT
public:
    TrayIcon(const QIcon& icon, const MenuActions& actions, QObject* parent = nullptr);
    ~TrayIcon() override;

    // Puts the icon into the tray. With no tray host the program runs on without it and shows
    // the icon when a host appears (and again after a host restarts).
    void MakeTrayIcon();
    // Takes the icon out of the tray.
    void remove();
    // The icon's tool tip: "Kel Pictavo", and what the user must know while hot keys are not in force.
    void setToolTip(const QString& text);
    // A message from the icon (the desktop's notification service where one runs).
    void notify(const QString& message);

    QMenu* PopupMenu1() const { return menu_.get(); }
    // None on Wayland until the desktop's tray runs.
    QSystemTrayIcon* icon() const { return icon_.get(); }

signals:
    // The long hint of the menu item under the pointer, empty when it has none.
    void hintChanged(const QString& hint);
    // The menu is about to open.
    void menuOpening();

private:
    void makeIcon();
    void hostAppeared();
    void TaskTrayEvent(QSystemTrayIcon::ActivationReason reason);

    std::unique_ptr<QMenu> menu_;
    QIcon image_;
    QString toolTip_;
    QString pendingMessage_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    // On Wayland, the wait for the desktop's tray to start.
    std::unique_ptr<StatusNotifierHostWatch> hostWatch_;
    bool wanted_ = false;
    bool hostShowsMenu_ = false;
};

} // namespace kel::app
